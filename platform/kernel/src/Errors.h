// Setting GetLastError from host errors.
#pragma once

#include <string>

#include "kernel/windef.h"

namespace vlm {

// The Windows code for a host errno (ENOENT answers ERROR_FILE_NOT_FOUND).
DWORD winErrorFromErrno(int err);
// Sets the last error from errno and answers `result` (for one-line returns).
template <typename T>
T failErrno(T result, int err);
// Sets the last error and answers `result`.
template <typename T>
T fail(T result, DWORD code);

// The error for a failed operation on a host path: ENOENT/ENOTDIR answer
// ERROR_FILE_NOT_FOUND when the parent directory exists, else
// ERROR_PATH_NOT_FOUND; other errors map as winErrorFromErrno.
DWORD pathError(const std::string& host, int err);

void setLastError(DWORD code);

template <typename T>
T fail(T result, DWORD code) {
  setLastError(code);
  return result;
}
template <typename T>
T failErrno(T result, int err) {
  setLastError(winErrorFromErrno(err));
  return result;
}

}  // namespace vlm
