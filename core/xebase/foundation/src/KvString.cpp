/*
 * Wraps a CString, takes a null pointer as empty text, and adds bounded formatting and a message
 * box. Copies and assignments hand over just the text.
 */
#include "xebase/foundation/KvString.h"

#include <cstdarg>
#include <cstdio>

#include "support/xecommon.h"
#include "user/winuser.h"

KvString::KvString() = default;
KvString::KvString(const char* text) : m_string(text ? text : "") {}
KvString::KvString(const CString& text) : m_string(text) {}
KvString::KvString(const KvString& other) = default;
KvString::~KvString() = default;

KvString& KvString::operator=(const char* text) {
  m_string = text ? text : "";
  return *this;
}

KvString& KvString::operator=(const CString& text) {
  m_string = text;
  return *this;
}

KvString& KvString::operator=(const KvString& other) = default;

// Formats into a local buffer first, so an argument may point at this string's own text. Returns
// the length kept; a null format gives an empty string and 0.
int KvString::printf(const char* format, ...) {
  char buffer[PRINTF_BUFFER] = "";
  int n = 0;
  if (format) {
    va_list args;
    va_start(args, format);
    n = std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
  }
  // A negative result means a failed conversion. A result of PRINTF_BUFFER or more is the length
  // the full text would have had, so it is lowered to what the buffer holds.
  if (n < 0) {
    buffer[0] = '\0';
    n = 0;
  } else if (n >= PRINTF_BUFFER) {
    writeDebugLog(DBG_ERROR, "[KVSTRING] printf: %d characters cut to %d.\r\n", n,
                  PRINTF_BUFFER - 1);
    n = PRINTF_BUFFER - 1;
  }
  m_string = buffer;
  return n;
}

int KvString::MessageBoxA(UINT type, const char* caption) const {
  return ::MessageBoxA(nullptr, m_string, caption, type);
}
