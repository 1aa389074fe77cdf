// A string value with printf-style formatting, used wherever the library
// composes trace, log and message texts.
#pragma once

#include "afx/afx.h"

class KvString {
 public:
  // Size of the formatting buffer of printf, terminator included.
  static constexpr int PRINTF_BUFFER = 512;

  KvString();
  KvString(const char* text);
  KvString(const CString& text);
  KvString(const KvString& other);
  ~KvString();

  KvString& operator=(const char* text);
  KvString& operator=(const CString& text);
  KvString& operator=(const KvString& other);

  // Formats into a 512-byte buffer and assigns the result; answers the number
  // of characters kept. A longer result is cut at 511 characters (and the cut
  // traced), never written past the buffer.
  int printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // Shows the string in a message box without owner window; answers the button.
  int MessageBoxA(UINT type, const char* caption) const;

  operator const char*() const { return m_string; }
  const CString& getString() const { return m_string; }
  int getLength() const { return m_string.GetLength(); }
  bool isEmpty() const { return m_string.IsEmpty() != 0; }

 private:
  CString m_string;
};
