/*
 * Holds an owned byte array and converts it to and from hexadecimal text. Both ways of filling it
 * free the old bytes and reset to empty first, so input that yields no bytes leaves an empty
 * buffer, not the previous content.
 */
#include "xebase/foundation/KvHexBuffer.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// A digit's value: its number for 0-9, else the upper-cased letter's code
// less 55 (so A and a are 10); anything that is no hex digit is 0.
BYTE digitValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<BYTE>(c - '0');
  char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper >= 'A' && upper <= 'F') return static_cast<BYTE>(upper - 55);
  return 0;
}

}  // namespace

KvHexBuffer::KvHexBuffer() = default;

KvHexBuffer::KvHexBuffer(const char* hexText) { fromHex(hexText); }

KvHexBuffer::KvHexBuffer(const BYTE* data, DWORD length) { assign(data, length); }

KvHexBuffer::~KvHexBuffer() { delete[] m_data; }

// The data must not point into this buffer, because the old bytes are freed before the copy.
void KvHexBuffer::assign(const BYTE* data, DWORD length) {
  delete[] m_data;
  m_data = nullptr;
  m_length = 0;
  if (!data || length == 0) return;
  m_data = new BYTE[length];
  std::memcpy(m_data, data, length);
  m_length = length;
}

CString KvHexBuffer::toHex() const {
  CString text;
  char pair[3];
  for (DWORD i = 0; i < m_length; ++i) {
    std::snprintf(pair, sizeof(pair), "%02X", static_cast<unsigned>(m_data[i]));
    text += pair;
  }
  return text;
}

void KvHexBuffer::fromHex(const char* hexText) {
  delete[] m_data;
  m_data = nullptr;
  m_length = 0;
  DWORD digits = hexText ? static_cast<DWORD>(std::strlen(hexText)) : 0;
  if (digits < 2) return;
  // Two digits make one byte, and an odd last digit is dropped: "3FA" gives the single byte 3 * 16
  // + 15 = 63.
  m_length = digits / 2;
  m_data = new BYTE[m_length];
  for (DWORD i = 0; i < m_length; ++i)
    m_data[i] = static_cast<BYTE>(digitValue(hexText[2 * i]) << 4 | digitValue(hexText[2 * i + 1]));
}

// The caller receives its own copy and frees it with delete[]. Both outputs are reset first, so an
// empty buffer yields null and 0.
void KvHexBuffer::copyOut(BYTE** data, DWORD* length) const {
  if (data) *data = nullptr;
  if (length) *length = 0;
  if (!m_length || !data) return;
  *data = new BYTE[m_length];
  std::memcpy(*data, m_data, m_length);
  if (length) *length = m_length;
}

// Puts the length in hex before the bytes: "AB" becomes "02" plus "4142". Two digits hold lengths
// up to 255; a longer text gets a wider count.
CString KvHexBuffer::countedHex(const CString& text) {
  if (text.IsEmpty()) return CString();
  CString counted;
  counted.Format("%02x", static_cast<unsigned>(text.GetLength()));
  KvHexBuffer bytes(reinterpret_cast<const BYTE*>(static_cast<const char*>(text)),
                    static_cast<DWORD>(text.GetLength()));
  return counted + bytes.toHex();
}
