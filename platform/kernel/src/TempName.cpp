// GetTempFileNameA: "<prefix><hex>.TMP" names, created empty when unique is 0.
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include "Errors.h"
#include "kernel/winbase.h"
#include "Paths.h"

using namespace vlm;

namespace {

// Joins directory, prefix and number, adding a backslash only when the directory lacks a
// separator: "C:\TEMP", "VELMORA" and 0x1A2B give "C:\TEMP\VEL1A2B.TMP".
std::string formName(const std::string& dir, LPCSTR prefix, UINT unique) {
  std::string name = dir;
  if (!name.empty() && name.back() != '\\' && name.back() != '/') name += '\\';
  if (prefix) name.append(prefix, strnlen(prefix, 3));
  char hex[16];
  snprintf(hex, sizeof hex, "%X.TMP", unique & 0xFFFF);
  return name + hex;
}

}  // namespace

extern "C" UINT GetTempFileNameA(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique,
                                 LPSTR lpTempFileName) {
  std::string host;
  if (!lpTempFileName || !mapPath(lpPathName, host)) return 0;
  if (!isDirectory(host)) return fail(UINT(0), ERROR_DIRECTORY);
  std::string dir = lpPathName;
  if (uUnique != 0) {
    std::string name = formName(dir, lpPrefixString, uUnique);
    // A name of MAX_PATH characters would leave no room for the terminating null in a MAX_PATH
    // buffer.
    if (name.size() >= MAX_PATH) return fail(UINT(0), ERROR_BUFFER_OVERFLOW);
    strcpy(lpTempFileName, name.c_str());
    return uUnique & 0xFFFF;
  }
  // Start from the clock and walk the 16-bit space until a name is free.
  UINT start = (GetTickCount() ^ (GetCurrentProcessId() << 4)) & 0xFFFF;
  for (UINT i = 0; i < 0xFFFF; ++i) {
    // The modulo and the +1 keep the number within 1 to 0xFFFF, so 0, the failure answer, is never
    // handed out; start 0xFFFF with i 0 gives 1.
    UINT number = ((start + i) % 0xFFFF) + 1;
    std::string name = formName(dir, lpPrefixString, number);
    if (name.size() >= MAX_PATH) return fail(UINT(0), ERROR_BUFFER_OVERFLOW);
    // CREATE_NEW tests and claims the name in one step, so two processes cannot both get it.
    HANDLE h = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      CloseHandle(h);
      strcpy(lpTempFileName, name.c_str());
      setLastError(ERROR_SUCCESS);
      return number;
    }
    // Only a taken name is worth another number; other errors end the walk with CreateFileA's code
    // left in place.
    if (GetLastError() != ERROR_FILE_EXISTS) return 0;
  }
  return fail(UINT(0), ERROR_FILE_EXISTS);
}
