// GetLastError is per thread; host errors map to the original's codes.
#include "Errors.h"

#include <errno.h>
#include <sys/stat.h>

#include "kernel/winbase.h"

namespace {
// Both the exported calls and vlm::setLastError write this one variable, so a failure in one
// thread never disturbs another's code.
thread_local DWORD lastError = ERROR_SUCCESS;
}

extern "C" DWORD GetLastError(void) { return lastError; }
extern "C" void SetLastError(DWORD dwErrCode) { lastError = dwErrCode; }

namespace vlm {

void setLastError(DWORD code) { lastError = code; }

// Several errno values share one code, so the mapping cannot be reversed. Values without a case
// answer ERROR_GEN_FAILURE, never success.
DWORD winErrorFromErrno(int err) {
  switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EEXIST: return ERROR_FILE_EXISTS;
    case EROFS: return ERROR_WRITE_PROTECT;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case EBUSY: return ERROR_BUSY;
    case EAGAIN: return ERROR_LOCK_VIOLATION;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ELOOP: return ERROR_CANT_RESOLVE_FILENAME;
    case EPIPE: return ERROR_BROKEN_PIPE;
    case ENOEXEC: return ERROR_BAD_EXE_FORMAT;
    case EFBIG: return ERROR_DISK_FULL;
    case EIO: return ERROR_GEN_FAILURE;
    default: return ERROR_GEN_FAILURE;
  }
}

// With err ENOENT and host "/d/a/b.txt", the parent is "/d/a": if that is a directory the answer
// is ERROR_FILE_NOT_FOUND, otherwise ERROR_PATH_NOT_FOUND.
DWORD pathError(const std::string& host, int err) {
  if (err != ENOENT && err != ENOTDIR) return winErrorFromErrno(err);
  // Trailing slashes go first, or "/d/a/" would give "/d/a" as its own parent instead of "/d".
  std::string parent = host;
  while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
  auto slash = parent.rfind('/');
  parent = slash == std::string::npos || slash == 0 ? std::string("/") : parent.substr(0, slash);
  struct stat st;
  // S_ISDIR matters for ENOTDIR: a plain file in the parent's place exists, yet is no valid path.
  if (::stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return ERROR_FILE_NOT_FOUND;
  return ERROR_PATH_NOT_FOUND;
}

}  // namespace vlm
