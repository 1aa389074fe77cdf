// Operations on files and directories by name.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "Errors.h"
#include "FileFaults.h"
#include "FileTime.h"
#include "kernel/winbase.h"
#include "Paths.h"
#include "ShareMode.h"

using namespace vlm;

namespace {

// Flushes the directory entry itself, since a rename changes directories rather than file
// contents. Failure is ignored: the rename has already happened.
void syncDirectoryOf(const std::string& host) {
  int fd = ::open(hostDirName(host).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// Copies the contents through the kernel's own opens, so the source's and
// the target's share modes apply as to any other open.
bool copyContents(LPCSTR from, LPCSTR to, bool failIfExists) {
  HANDLE in = CreateFileA(from, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (in == INVALID_HANDLE_VALUE) return false;
  // Share mode 0 keeps other opens off the target while it is incomplete.
  HANDLE out = CreateFileA(to, GENERIC_WRITE, 0, nullptr, failIfExists ? CREATE_NEW : CREATE_ALWAYS, 0, nullptr);
  if (out == INVALID_HANDLE_VALUE) {
    // Saved because CloseHandle may replace the last error.
    DWORD err = GetLastError();
    CloseHandle(in);
    return fail(false, err);
  }
  std::vector<char> buf(1 << 16);
  bool ok = true;
  DWORD n = 0;
  // Ends on a failed read or write, or at the end of the file, where ReadFile succeeds with n = 0.
  // WriteFile reports a short write as failure, so `written` needs no check.
  while (ok && (ok = ReadFile(in, buf.data(), DWORD(buf.size()), &n, nullptr)) && n > 0) {
    DWORD written = 0;
    ok = WriteFile(out, buf.data(), n, &written, nullptr);
  }
  FILETIME write;
  // Must follow the last write, which would otherwise set the target's time anew.
  if (ok && GetFileTime(in, nullptr, nullptr, &write)) SetFileTime(out, nullptr, nullptr, &write);
  DWORD err = GetLastError();
  CloseHandle(in);
  CloseHandle(out);
  return ok ? true : fail(false, err);
}

}  // namespace

extern "C" BOOL DeleteFileA(LPCSTR lpFileName) {
  std::string host;
  if (!mapPath(lpFileName, host)) return FALSE;
  struct stat st;
  // lstat looks at a symbolic link itself, which is also what unlink removes, so the link's target
  // is left alone.
  if (::lstat(host.c_str(), &st) != 0) return fail(FALSE, pathError(host, errno));
  if (S_ISDIR(st.st_mode)) return fail(FALSE, ERROR_ACCESS_DENIED);
  // Only regular files have their mode tested; a link is judged by its directory alone.
  if ((S_ISREG(st.st_mode) && readOnlyMode(st.st_mode)) || parentReadOnly(host))
    return fail(FALSE, ERROR_ACCESS_DENIED);
  DWORD shared = deleteAllowed(host);
  if (shared != ERROR_SUCCESS) return fail(FALSE, shared);
  if (::unlink(host.c_str()) != 0) return fail(FALSE, pathError(host, errno));
  return TRUE;
}

extern "C" BOOL MoveFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags) {
  std::string from, to;
  if (!mapPath(lpExistingFileName, from)) return FALSE;
  if (!lpNewFileName) return fail(FALSE, ERROR_NOT_SUPPORTED);  // no delayed delete
  if (!mapPath(lpNewFileName, to)) return FALSE;
  struct stat src, dst;
  if (::lstat(from.c_str(), &src) != 0) return fail(FALSE, pathError(from, errno));
  if (parentReadOnly(from) || parentReadOnly(to)) return fail(FALSE, ERROR_ACCESS_DENIED);
  // Share modes are asked only for regular files; directories and links move without that check.
  DWORD shared = S_ISREG(src.st_mode) ? deleteAllowed(from) : ERROR_SUCCESS;
  if (shared != ERROR_SUCCESS) return fail(FALSE, shared);

  // Both names are offered, so a rule can match the source or the target. Nothing has changed on
  // disk yet.
  if (injectedFault(FileCall::Rename, from, to)) return FALSE;
  bool targetExists = ::lstat(to.c_str(), &dst) == 0;
  // Device and inode together identify a file, so this also holds when the two names differ.
  bool sameFile = targetExists && src.st_dev == dst.st_dev && src.st_ino == dst.st_ino;
  if (sameFile) {
    // A change of case only: rename to the name as given.
    std::string given = lpNewFileName;
    auto cut = given.find_last_of("\\/");
    // Joins the target's host directory with the last component as typed: "C:\data\README.txt"
    // gives "README.txt" there. This case needs no MOVEFILE_REPLACE_EXISTING.
    to = joinHost(hostDirName(to), cut == std::string::npos ? given : given.substr(cut + 1));
    if (::rename(from.c_str(), to.c_str()) != 0) return fail(FALSE, pathError(to, errno));
    return TRUE;
  }
  if (targetExists) {
    if (!(dwFlags & MOVEFILE_REPLACE_EXISTING)) return fail(FALSE, ERROR_ALREADY_EXISTS);
    if (S_ISDIR(dst.st_mode) || readOnlyMode(dst.st_mode)) return fail(FALSE, ERROR_ACCESS_DENIED);
    DWORD targetShared = deleteAllowed(to);
    if (targetShared != ERROR_SUCCESS) return fail(FALSE, targetShared);
  }
  // rename() replaces atomically; without REPLACE_EXISTING a target that
  // appears meanwhile must not be overwritten.
  int r = (dwFlags & MOVEFILE_REPLACE_EXISTING)
              ? ::rename(from.c_str(), to.c_str())
              : ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
  if (r != 0) {
    int err = errno;
    // Covers a target that appeared after the lstat, and answers the same code as the earlier
    // check.
    if (err == EEXIST) return fail(FALSE, ERROR_ALREADY_EXISTS);
    // rename cannot cross file systems. With MOVEFILE_COPY_ALLOWED a regular file is copied
    // instead, and the source is unlinked only once the copy has succeeded.
    if (err == EXDEV && (dwFlags & MOVEFILE_COPY_ALLOWED) && S_ISREG(src.st_mode)) {
      if (!copyContents(lpExistingFileName, lpNewFileName, !(dwFlags & MOVEFILE_REPLACE_EXISTING)))
        return FALSE;
      // The mode is set after copying, since CreateFileA refuses to open an existing read-only
      // file for writing.
      if (readOnlyMode(src.st_mode)) ::chmod(to.c_str(), src.st_mode & 07777);
      ::unlink(from.c_str());
    } else {
      return fail(FALSE, err == EXDEV ? ERROR_NOT_SAME_DEVICE : pathError(to, err));
    }
  }
  if (dwFlags & MOVEFILE_WRITE_THROUGH) {
    syncDirectoryOf(to);
    // The old name's removal is recorded in the source's directory, which needs its own flush when
    // it differs.
    if (hostDirName(to) != hostDirName(from)) syncDirectoryOf(from);
  }
  return TRUE;
}

extern "C" BOOL MoveFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName) {
  // Without MOVEFILE_REPLACE_EXISTING, an existing target fails with ERROR_ALREADY_EXISTS.
  return MoveFileExA(lpExistingFileName, lpNewFileName, MOVEFILE_COPY_ALLOWED);
}

extern "C" BOOL CopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists) {
  std::string from, to;
  if (!mapPath(lpExistingFileName, from) || !mapPath(lpNewFileName, to)) return FALSE;
  struct stat src;
  // stat follows links, unlike the lstat in delete and move: a copy takes the contents behind the
  // link.
  if (::stat(from.c_str(), &src) != 0) return fail(FALSE, pathError(from, errno));
  if (S_ISDIR(src.st_mode)) return fail(FALSE, ERROR_ACCESS_DENIED);
  if (!copyContents(lpExistingFileName, lpNewFileName, bFailIfExists)) return FALSE;
  // The copy keeps the source's attributes, the read-only one included.
  if (readOnlyMode(src.st_mode)) ::chmod(to.c_str(), src.st_mode & 0555);
  return TRUE;
}

extern "C" DWORD GetFileAttributesA(LPCSTR lpFileName) {
  std::string host;
  if (!mapPath(lpFileName, host)) return INVALID_FILE_ATTRIBUTES;
  struct stat st;
  if (::stat(host.c_str(), &st) != 0) return fail(INVALID_FILE_ATTRIBUTES, pathError(host, errno));
  return attributesFromStat(st);
}

extern "C" BOOL SetFileAttributesA(LPCSTR lpFileName, DWORD dwFileAttributes) {
  std::string host;
  if (!mapPath(lpFileName, host)) return FALSE;
  struct stat st;
  if (::stat(host.c_str(), &st) != 0) return fail(FALSE, pathError(host, errno));
  if (S_ISDIR(st.st_mode)) return TRUE;  // directories keep their modes
  mode_t mode = st.st_mode & 07777;
  // Read-only is the absence of write bits; clearing it gives the owner
  // write access back. Hidden, system and archive have no host form.
  mode_t wanted = (dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~mode_t(0222)) : (mode | S_IWUSR);
  if (wanted != mode && ::chmod(host.c_str(), wanted) != 0) return failErrno(FALSE, errno);
  return TRUE;
}

extern "C" BOOL CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES) {
  std::string host;
  if (!mapPath(lpPathName, host)) return FALSE;
  // Tests existence first, so a directory already present in a read-only parent still answers
  // ERROR_ALREADY_EXISTS from mkdir below.
  if (!exists(host) && parentReadOnly(host)) return fail(FALSE, ERROR_ACCESS_DENIED);
  if (::mkdir(host.c_str(), 0777) != 0) {
    if (errno == EEXIST) return fail(FALSE, ERROR_ALREADY_EXISTS);
    // For mkdir, both errors concern the path leading to the new name, so pathError's distinction
    // is not needed.
    if (errno == ENOENT || errno == ENOTDIR) return fail(FALSE, ERROR_PATH_NOT_FOUND);
    return failErrno(FALSE, errno);
  }
  return TRUE;
}

extern "C" BOOL RemoveDirectoryA(LPCSTR lpPathName) {
  std::string host;
  if (!mapPath(lpPathName, host)) return FALSE;
  struct stat st;
  if (::lstat(host.c_str(), &st) != 0) return fail(FALSE, pathError(host, errno));
  // Because of lstat, a link to a directory also ends here.
  if (!S_ISDIR(st.st_mode)) return fail(FALSE, ERROR_DIRECTORY);
  if (parentReadOnly(host)) return fail(FALSE, ERROR_ACCESS_DENIED);
  if (::rmdir(host.c_str()) != 0) {
    // POSIX allows either errno for a directory that is not empty.
    if (errno == ENOTEMPTY || errno == EEXIST) return fail(FALSE, ERROR_DIR_NOT_EMPTY);
    return failErrno(FALSE, errno);
  }
  return TRUE;
}
