// Environment variables. Names compare ignoring case, as on the original; the
// exact name wins when both forms exist.
#include <stdlib.h>
#include <string.h>

#include <string>

#include "CaseFold.h"
#include "Errors.h"
#include "kernel/winbase.h"
#include "Paths.h"

extern char** environ;

using namespace vlm;

namespace {

// The variable's value, or false when it is not set.
bool lookup(const std::string& name, std::string& value) {
  if (const char* v = ::getenv(name.c_str())) {
    value = v;
    return true;
  }
  for (char** e = environ; e && *e; ++e) {
    const char* eq = strchr(*e, '=');
    if (eq && equalsNoCase(std::string(*e, size_t(eq - *e)), name)) {
      value = eq + 1;
      return true;
    }
  }
  return false;
}

}  // namespace

extern "C" DWORD GetEnvironmentVariableA(LPCSTR lpName, LPSTR lpBuffer, DWORD nSize) {
  std::string value;
  if (!lpName || !lookup(lpName, value)) return fail(DWORD(0), ERROR_ENVVAR_NOT_FOUND);
  setLastError(ERROR_SUCCESS);
  return copyOut(value, lpBuffer, nSize);
}

extern "C" BOOL SetEnvironmentVariableA(LPCSTR lpName, LPCSTR lpValue) {
  if (!lpName || !*lpName || strchr(lpName, '=')) return fail(FALSE, ERROR_INVALID_PARAMETER);
  int r = lpValue ? ::setenv(lpName, lpValue, 1) : ::unsetenv(lpName);
  return r == 0 ? TRUE : failErrno(FALSE, errno);
}

extern "C" DWORD ExpandEnvironmentStringsA(LPCSTR lpSrc, LPSTR lpDst, DWORD nSize) {
  if (!lpSrc) return fail(DWORD(0), ERROR_INVALID_PARAMETER);
  std::string src = lpSrc, out;
  size_t i = 0;
  while (i < src.size()) {
    size_t close = std::string::npos;
    if (src[i] == '%') close = src.find('%', i + 1);
    std::string value;
    if (close != std::string::npos && close > i + 1 && lookup(src.substr(i + 1, close - i - 1), value)) {
      out += value;
      i = close + 1;
    } else {
      out += src[i++];
    }
  }
  // The count includes the terminating NUL, whether it fitted or not.
  if (lpDst && out.size() + 1 <= nSize) memcpy(lpDst, out.c_str(), out.size() + 1);
  return DWORD(out.size() + 1);
}
