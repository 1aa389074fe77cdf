// The current directory, full path names and the desktop's fixed directories.
#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Errors.h"
#include "kernel/desktop.h"
#include "kernel/winbase.h"
#include "Paths.h"

using namespace vlm;

namespace {

// A directory of the desktop's C: drive, created on demand.
std::string driveDirectory(const char* windows) {
  // The mkdir result is ignored, so a directory that already exists is no error. Only the last
  // component is made; its parent must exist.
  std::string host = hostPath(windows);
  ::mkdir(host.c_str(), 0777);
  // Answers the Windows form, which is what callers copy out, not the host path.
  return windows;
}

}  // namespace

extern "C" DWORD GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer) {
  return copyOut(windowsPath(hostCurrentDirectory()), lpBuffer, nBufferLength);
}

extern "C" BOOL SetCurrentDirectoryA(LPCSTR lpPathName) {
  std::string host;
  if (!mapPath(lpPathName, host)) return FALSE;
  if (::chdir(host.c_str()) != 0) {
    // A path that exists but cannot be entered for these errors is not a directory; a missing one
    // goes to pathError.
    if (errno == ENOENT || errno == ENOTDIR) return fail(FALSE, exists(host) ? ERROR_DIRECTORY : pathError(host, errno));
    return failErrno(FALSE, errno);
  }
  return TRUE;
}

extern "C" DWORD GetFullPathNameA(LPCSTR lpFileName, DWORD nBufferLength, LPSTR lpBuffer,
                                  LPSTR* lpFilePart) {
  WindowsPath wp;
  if (!lpFileName || !parseWindowsPath(lpFileName, wp)) return fail(DWORD(0), ERROR_INVALID_NAME);
  std::string full = wp.text();
  size_t len = strlen(lpFileName);
  bool endsWithSeparator = len > 0 && (lpFileName[len - 1] == '\\' || lpFileName[len - 1] == '/');
  // Keeps the separator the caller typed, without doubling the one a root such as "C:\" already
  // ends in.
  if (endsWithSeparator && full.back() != '\\') full += '\\';
  DWORD r = copyOut(full, lpBuffer, nBufferLength);
  // For "C:\data\a.txt" the last separator is at 7, so the file part is lpBuffer + 8; "C:\data\"
  // has none and gives null.
  if (lpFilePart && r < nBufferLength) {
    size_t slash = full.find_last_of('\\');
    *lpFilePart = (slash + 1 < full.size()) ? lpBuffer + slash + 1 : nullptr;
  }
  return r;
}

extern "C" DWORD GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer) {
  return copyOut(driveDirectory("C:\\TEMP") + "\\", lpBuffer, nBufferLength);
}

extern "C" UINT GetWindowsDirectoryA(LPSTR lpBuffer, UINT uSize) {
  return copyOut(driveDirectory("C:\\WINDOWS"), lpBuffer, uSize);
}

extern "C" UINT GetSystemDirectoryA(LPSTR lpBuffer, UINT uSize) {
  // The parent comes first, because mkdir makes one level at a time.
  driveDirectory("C:\\WINDOWS");
  return copyOut(driveDirectory("C:\\WINDOWS\\SYSTEM32"), lpBuffer, uSize);
}
