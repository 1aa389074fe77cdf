// A byte block and its text form: each byte as two upper-case hex digits.
#pragma once

#include "afx/afx.h"

class KvHexBuffer {
 public:
  KvHexBuffer();
  // Reads the hex text (see fromHex).
  explicit KvHexBuffer(const char* hexText);
  // A copy of `length` bytes.
  KvHexBuffer(const BYTE* data, DWORD length);
  ~KvHexBuffer();
  KvHexBuffer(const KvHexBuffer&) = delete;
  KvHexBuffer& operator=(const KvHexBuffer&) = delete;

  const BYTE* getData() const { return m_data; }
  DWORD getLength() const { return m_length; }

  // Two upper-case digits per byte, no separators.
  CString toHex() const;
  // Half the text's length in bytes (an odd last digit is ignored); the
  // first digit of a pair is the high four bits. A character that is no hex
  // digit counts as 0.
  void fromHex(const char* hexText);
  // A new block (delete[] by the caller) with a copy of the data and its
  // length; null and 0 when empty.
  void copyOut(BYTE** data, DWORD* length) const;

  // The text's length in bytes as "%02x" (lower case), then its bytes in
  // hex; "" for no text.
  static CString countedHex(const CString& text);

 private:
  void assign(const BYTE* data, DWORD length);

  BYTE* m_data = nullptr;
  DWORD m_length = 0;
};
