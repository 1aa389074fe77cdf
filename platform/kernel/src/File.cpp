// CreateFileA and the calls on an open file handle.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "Devices.h"
#include "Errors.h"
#include "FileFaults.h"
#include "FileObject.h"
#include "FileTime.h"
#include "kernel/winbase.h"
#include "OfdLocks.h"
#include "Paths.h"
#include "ShareMode.h"

namespace vlm {

// Runs when the last shared_ptr goes, so a call still using the object keeps the descriptor open
// after its handle is closed. Standard streams are not owned and stay open.
FileObject::~FileObject() {
  if (!owned) return;
  if (deleteOnClose) ::unlink(host.c_str());
  ::close(fd);
}

namespace {

// canRead and canWrite stay false and `directory` is set, so transferCall refuses reads and writes
// on the handle. Such handles serve the calls that need only a descriptor, such as GetFileTime.
HANDLE openDirectory(const std::string& host) {
  int fd = ::open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return fail(INVALID_HANDLE_VALUE, pathError(host, errno));
  auto f = std::make_shared<FileObject>(fd, true, host);
  f->directory = true;
  setLastError(ERROR_SUCCESS);
  return insertHandle(f);
}

// A device name opens the host device behind it: no file is made, no share
// mode applies (every process shares the device), nothing is truncated.
HANDLE openDevice(DosDevice device, AccessRights rights) {
  std::string host = deviceHost(device);
  if (host.empty()) return fail(INVALID_HANDLE_VALUE, ERROR_FILE_NOT_FOUND);
  // A request for neither right still needs some host mode and opens read-only; the canRead and
  // canWrite flags below then refuse the transfers.
  int mode = rights.write ? (rights.read ? O_RDWR : O_WRONLY) : O_RDONLY;
  int fd = ::open(host.c_str(), mode | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return fail(INVALID_HANDLE_VALUE, ERROR_FILE_NOT_FOUND);
  auto f = std::make_shared<FileObject>(fd, true, host);
  f->canRead = rights.read;
  f->canWrite = rights.write;
  setLastError(ERROR_SUCCESS);
  return insertHandle(f);
}

// Null means the handle is not an open file. Callers then return their failure value and set no
// error themselves.
std::shared_ptr<FileObject> fileHandle(HANDLE h) {
  auto f = handleAs<FileObject>(h);
  return f;
}

// Reads or writes `n` bytes at the handle's position, retrying short
// transfers; answers the count done or -1 with errno.
ssize_t transfer(int fd, void* buf, size_t n, bool write) {
  size_t done = 0;
  while (done < n) {
    ssize_t r = write ? ::write(fd, static_cast<const char*>(buf) + done, n - done)
                      : ::read(fd, static_cast<char*>(buf) + done, n - done);
    if (r < 0) {
      if (errno == EINTR) continue;
      // An error after some bytes have moved answers the partial count, and the errno is not
      // passed on; transferCall sees a short write by comparing counts.
      if (done) break;
      return -1;
    }
    // Zero from read is the end of the file. On a pipe or terminal the loop goes on reading until
    // `n` bytes or the end arrive.
    if (r == 0) break;
    done += size_t(r);
  }
  return ssize_t(done);
}

// Moves the handle's own position, so an overlapped transfer runs synchronously and leaves the
// position after the bytes moved. OffsetHigh 1 with Offset 0x10 seeks to 0x100000010.
bool seekOverlapped(int fd, LPOVERLAPPED ov) {
  if (!ov) return true;
  off_t pos = off_t((uint64_t(ov->OffsetHigh) << 32) | ov->Offset);
  return ::lseek(fd, pos, SEEK_SET) >= 0;
}

// Descriptors that cannot seek, such as pipes, answer 0.
uint64_t currentPosition(int fd) {
  off_t pos = ::lseek(fd, 0, SEEK_CUR);
  return pos < 0 ? 0 : uint64_t(pos);
}

uint64_t join64(DWORD low, DWORD high) { return (uint64_t(high) << 32) | low; }

}  // namespace
}  // namespace vlm

using namespace vlm;

extern "C" HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                              LPSECURITY_ATTRIBUTES, DWORD dwCreationDisposition,
                              DWORD dwFlagsAndAttributes, HANDLE) {
  std::string host;
  if (!mapPath(lpFileName, host)) return INVALID_HANDLE_VALUE;
  // Relies on the five dispositions being consecutive numbers from CREATE_NEW to
  // TRUNCATE_EXISTING.
  if (dwCreationDisposition < CREATE_NEW || dwCreationDisposition > TRUNCATE_EXISTING)
    return fail(INVALID_HANDLE_VALUE, ERROR_INVALID_PARAMETER);
  AccessRights rights = accessRights(dwDesiredAccess);
  // Must come before the stat and open below, or a device name would be handled as an ordinary
  // file.
  if (DosDevice device = dosDevice(lpFileName); device != DosDevice::None)
    return openDevice(device, rights);
  bool truncating = dwCreationDisposition == TRUNCATE_EXISTING;
  if (truncating && !rights.write) return fail(INVALID_HANDLE_VALUE, ERROR_INVALID_PARAMETER);

  struct stat st;
  bool existed = ::stat(host.c_str(), &st) == 0;
  if (existed && S_ISDIR(st.st_mode)) {
    // A directory opens only with FILE_FLAG_BACKUP_SEMANTICS, without write access, and not as
    // CREATE_NEW.
    if ((dwFlagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS) && dwCreationDisposition != CREATE_NEW &&
        !rights.write)
      return openDirectory(host);
    return fail(INVALID_HANDLE_VALUE, dwCreationDisposition == CREATE_NEW ? ERROR_FILE_EXISTS
                                                                          : ERROR_ACCESS_DENIED);
  }
  if (existed && dwCreationDisposition == CREATE_NEW) return fail(INVALID_HANDLE_VALUE, ERROR_FILE_EXISTS);
  // ENOENT is passed outright, since the stat has already shown the file missing; pathError then
  // tells a missing file from a missing directory.
  if (!existed && (dwCreationDisposition == OPEN_EXISTING || truncating))
    return fail(INVALID_HANDLE_VALUE, pathError(host, ENOENT));
  bool replacing = existed && dwCreationDisposition == CREATE_ALWAYS;
  // The read-only attribute holds for every user, root included.
  if (existed && readOnlyMode(st.st_mode) && (rights.write || replacing || truncating))
    return fail(INVALID_HANDLE_VALUE, ERROR_ACCESS_DENIED);

  // Matters only when a file would be made: the dispositions that need an existing one have
  // already returned.
  if (!existed && parentReadOnly(host)) return fail(INVALID_HANDLE_VALUE, ERROR_ACCESS_DENIED);
  bool mayCreate = dwCreationDisposition == CREATE_NEW || dwCreationDisposition == CREATE_ALWAYS ||
                   dwCreationDisposition == OPEN_ALWAYS;
  // Counts every open that may create, even when OPEN_ALWAYS finds the file present. It stands
  // before open(), so an injected failure leaves no new file behind.
  if (mayCreate && injectedFault(FileCall::Create, host)) return INVALID_HANDLE_VALUE;

  // CREATE_ALWAYS on an existing file needs a writable descriptor for the ftruncate below, even if
  // the caller asked only to read. The caller's own rights are kept in canRead and canWrite.
  int flags = O_CLOEXEC | O_NOCTTY | ((rights.write || replacing) ? O_RDWR : O_RDONLY);
  // O_EXCL covers a file that appears between the stat and this open; it comes back as EEXIST
  // below.
  if (dwCreationDisposition == CREATE_NEW) flags |= O_CREAT | O_EXCL;
  // O_TRUNC is deliberately not among the flags: the contents go only after the share check.
  if (dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == OPEN_ALWAYS) flags |= O_CREAT;
  // The mode applies only to a file made here. A new 0444 file can still be written through this
  // descriptor, because the host checks the mode at open.
  mode_t mode = (dwFlagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  int fd = ::open(host.c_str(), flags, mode);
  if (fd < 0) {
    if (errno == EEXIST) return fail(INVALID_HANDLE_VALUE, ERROR_FILE_EXISTS);
    return fail(INVALID_HANDLE_VALUE, pathError(host, errno));
  }
  // Check the share modes before touching the contents: a truncation must
  // never hit a file another open denies writing to.
  DWORD shareResult = acquireShareMode(fd, dwDesiredAccess, dwShareMode);
  if (shareResult != ERROR_SUCCESS) {
    ::close(fd);
    return fail(INVALID_HANDLE_VALUE, shareResult);
  }
  if ((replacing || truncating) && ::ftruncate(fd, 0) != 0) {
    // Saved first, because close() may change errno.
    int err = errno;
    ::close(fd);
    return failErrno(INVALID_HANDLE_VALUE, err);
  }
  auto f = std::make_shared<FileObject>(fd, true, host);
  f->canRead = rights.read;
  f->canWrite = rights.write;
  f->deleteOnClose = (dwFlagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE) != 0;
  HANDLE h = insertHandle(f);
  bool opensExisting = existed && (dwCreationDisposition == CREATE_ALWAYS ||
                                   dwCreationDisposition == OPEN_ALWAYS);
  // Set last, so nothing above can overwrite it. ERROR_ALREADY_EXISTS accompanies a valid handle
  // here: it tells the caller that the file was there before.
  setLastError(opensExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

namespace vlm {
namespace {

// ReadFile and WriteFile: the handle's access, the byte-range locks of other
// opens, then the transfer at the handle's position.
BOOL transferCall(HANDLE hFile, void* buffer, DWORD count, LPDWORD done, LPOVERLAPPED overlapped, bool write) {
  // Cleared before any check, so each failure that moves no bytes reports a count of 0.
  if (done) *done = 0;
  auto f = fileHandle(hFile);
  if (!f) return FALSE;
  if (!(write ? f->canWrite : f->canRead) || f->directory) return fail(FALSE, ERROR_ACCESS_DENIED);
  // Must precede the lock check, which reads the position back: with an overlapped offset the
  // range tested has to start there.
  if (!seekOverlapped(f->fd, overlapped)) return failErrno(FALSE, errno);
  // Standard streams are not owned and skip the byte-range locks.
  if (f->owned && rangeConflicts(f->fd, currentPosition(f->fd), count, write))
    return fail(FALSE, ERROR_LOCK_VIOLATION);
  // Comes after the access and lock checks, so a write refused by them is not counted by the fault
  // rules.
  if (write && injectedFault(FileCall::Write, f->host)) return FALSE;
  ssize_t n = transfer(f->fd, buffer, count, write);
  if (n < 0) return failErrno(FALSE, errno);
  if (done) *done = DWORD(n);
  // A short write fails, but `done` still tells how many bytes were written and the position has
  // moved past them.
  if (write && DWORD(n) < count) return fail(FALSE, ERROR_DISK_FULL);
  return TRUE;
}

}  // namespace
}  // namespace vlm

extern "C" BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
                         LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped) {
  return transferCall(hFile, lpBuffer, nNumberOfBytesToRead, lpNumberOfBytesRead, lpOverlapped, false);
}

extern "C" BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                          LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped) {
  return transferCall(hFile, const_cast<void*>(lpBuffer), nNumberOfBytesToWrite, lpNumberOfBytesWritten,
                      lpOverlapped, true);
}

extern "C" DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, LPLONG lpDistanceToMoveHigh,
                                DWORD dwMoveMethod) {
  auto f = fileHandle(hFile);
  if (!f) return INVALID_SET_FILE_POINTER;
  // With a high part, the two halves form one signed 64-bit distance: high -1 and low -10 give
  // -10. The low half goes through uint32_t so that its sign does not spread into the high half.
  // Without a high part the low value is itself signed.
  int64_t distance = lpDistanceToMoveHigh
                         ? int64_t((uint64_t(uint32_t(*lpDistanceToMoveHigh)) << 32) | uint32_t(lDistanceToMove))
                         : int64_t(lDistanceToMove);
  int64_t base;
  switch (dwMoveMethod) {
    case FILE_BEGIN: base = 0; break;
    case FILE_CURRENT: base = int64_t(currentPosition(f->fd)); break;
    case FILE_END: {
      struct stat st;
      if (::fstat(f->fd, &st) != 0) return failErrno(INVALID_SET_FILE_POINTER, errno);
      base = st.st_size;
      break;
    }
    default: return fail(INVALID_SET_FILE_POINTER, ERROR_INVALID_PARAMETER);
  }
  int64_t target = base + distance;
  // All checks come before the lseek, so a refused move leaves the position as it was.
  if (target < 0) return fail(INVALID_SET_FILE_POINTER, ERROR_NEGATIVE_SEEK);
  // Without a high part the result must fit 32 bits and differ from 0xFFFFFFFF, which is
  // INVALID_SET_FILE_POINTER; the largest allowed target is therefore 0xFFFFFFFE.
  if (!lpDistanceToMoveHigh && target > 0xFFFFFFFELL)
    return fail(INVALID_SET_FILE_POINTER, ERROR_INVALID_PARAMETER);
  if (::lseek(f->fd, off_t(target), SEEK_SET) < 0) return failErrno(INVALID_SET_FILE_POINTER, errno);
  if (lpDistanceToMoveHigh) *lpDistanceToMoveHigh = LONG(uint64_t(target) >> 32);
  // Needed even on success: target 0x1FFFFFFFF answers 0xFFFFFFFF, and only the cleared error
  // tells it from a failure.
  setLastError(ERROR_SUCCESS);
  return DWORD(uint64_t(target));
}

extern "C" DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
  auto f = fileHandle(hFile);
  if (!f) return INVALID_FILE_SIZE;
  struct stat st;
  if (::fstat(f->fd, &st) != 0) return failErrno(INVALID_FILE_SIZE, errno);
  if (lpFileSizeHigh) *lpFileSizeHigh = DWORD(uint64_t(st.st_size) >> 32);
  // A size whose low half is 0xFFFFFFFF looks like INVALID_FILE_SIZE, so the caller needs the
  // cleared error to tell them apart.
  setLastError(ERROR_SUCCESS);
  return DWORD(uint64_t(st.st_size));
}

extern "C" BOOL SetEndOfFile(HANDLE hFile) {
  auto f = fileHandle(hFile);
  if (!f) return FALSE;
  if (!f->canWrite) return fail(FALSE, ERROR_ACCESS_DENIED);
  // Cuts the file at the current position, or extends it with zeros when the position lies past
  // the end.
  if (::ftruncate(f->fd, off_t(currentPosition(f->fd))) != 0) return failErrno(FALSE, errno);
  return TRUE;
}

extern "C" BOOL FlushFileBuffers(HANDLE hFile) {
  auto f = fileHandle(hFile);
  if (!f) return FALSE;
  if (!f->canWrite) return fail(FALSE, ERROR_ACCESS_DENIED);
  if (injectedFault(FileCall::Flush, f->host)) return FALSE;
  // fsync answers EINVAL for descriptors that cannot be synchronised, such as pipes; flushing
  // those counts as done.
  if (::fsync(f->fd) != 0 && errno != EINVAL) return failErrno(FALSE, errno);
  return TRUE;
}

extern "C" BOOL LockFile(HANDLE hFile, DWORD dwFileOffsetLow, DWORD dwFileOffsetHigh,
                         DWORD nNumberOfBytesToLockLow, DWORD nNumberOfBytesToLockHigh) {
  auto f = fileHandle(hFile);
  if (!f) return FALSE;
  uint64_t offset = join64(dwFileOffsetLow, dwFileOffsetHigh);
  uint64_t length = join64(nNumberOfBytesToLockLow, nNumberOfBytesToLockHigh);
  // The middle test catches wrap-around: offset 0xFFFFFFFFFFFFFFF0 with length 0x20 ends at 0x10.
  // The range may reach kMarkerBase but not pass it.
  if (length == 0 || offset + length < offset || offset + length > uint64_t(kMarkerBase))
    return fail(FALSE, ERROR_INVALID_PARAMETER);
  // Held from the overlap test to the emplace_back, so two threads cannot both lock overlapping
  // ranges through one handle.
  std::lock_guard<std::mutex> lock(f->mutex);
  // A range overlapping one this handle holds fails too, as on the original.
  for (auto& r : f->lockedRanges)
    if (offset < r.first + r.second && r.first < offset + length) return fail(FALSE, ERROR_LOCK_VIOLATION);
  // The host grants a write lock only on a descriptor open for writing, so a handle without write
  // access takes a shared lock.
  if (!lockRange(f->fd, f->canWrite ? F_WRLCK : F_RDLCK, offset, length)) {
    if (errno == EAGAIN || errno == EACCES) return fail(FALSE, ERROR_LOCK_VIOLATION);
    return failErrno(FALSE, errno);
  }
  f->lockedRanges.emplace_back(offset, length);
  return TRUE;
}

extern "C" BOOL UnlockFile(HANDLE hFile, DWORD dwFileOffsetLow, DWORD dwFileOffsetHigh,
                           DWORD nNumberOfBytesToUnlockLow, DWORD nNumberOfBytesToUnlockHigh) {
  auto f = fileHandle(hFile);
  if (!f) return FALSE;
  uint64_t offset = join64(dwFileOffsetLow, dwFileOffsetHigh);
  uint64_t length = join64(nNumberOfBytesToUnlockLow, nNumberOfBytesToUnlockHigh);
  std::lock_guard<std::mutex> lock(f->mutex);
  // Only the exact pair given to LockFile matches: after locking (0, 100), unlocking (0, 50)
  // answers ERROR_NOT_LOCKED.
  auto it = std::find(f->lockedRanges.begin(), f->lockedRanges.end(), std::make_pair(offset, length));
  if (it == f->lockedRanges.end()) return fail(FALSE, ERROR_NOT_LOCKED);
  lockRange(f->fd, F_UNLCK, offset, length);
  f->lockedRanges.erase(it);
  return TRUE;
}

extern "C" BOOL GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime,
                            LPFILETIME lpLastWriteTime) {
  auto f = fileHandle(hFile);
  if (!f) return FALSE;
  struct stat st;
  if (::fstat(f->fd, &st) != 0) return failErrno(FALSE, errno);
  // The host keeps no portable birth time: the earlier of change and
  // modification time stands for it.
  const struct timespec& created =
      st.st_ctim.tv_sec < st.st_mtim.tv_sec ? st.st_ctim : st.st_mtim;
  if (lpCreationTime) *lpCreationTime = fileTimeFromTimespec(created);
  if (lpLastAccessTime) *lpLastAccessTime = fileTimeFromTimespec(st.st_atim);
  if (lpLastWriteTime) *lpLastWriteTime = fileTimeFromTimespec(st.st_mtim);
  return TRUE;
}

extern "C" BOOL SetFileTime(HANDLE hFile, const FILETIME*, const FILETIME* lpLastAccessTime,
                            const FILETIME* lpLastWriteTime) {
  auto f = fileHandle(hFile);
  if (!f) return FALSE;
  if (!f->canWrite) return fail(FALSE, ERROR_ACCESS_DENIED);
  struct timespec times[2];
  // UTIME_OMIT leaves a time as it is, so a null pointer changes nothing. The creation time
  // parameter is ignored.
  times[0].tv_nsec = times[1].tv_nsec = UTIME_OMIT;
  if (lpLastAccessTime) times[0] = timespecFromFileTime(*lpLastAccessTime);
  if (lpLastWriteTime) times[1] = timespecFromFileTime(*lpLastWriteTime);
  if (::futimens(f->fd, times) != 0) return failErrno(FALSE, errno);
  return TRUE;
}

extern "C" BOOL GetFileInformationByHandle(HANDLE hFile, LPBY_HANDLE_FILE_INFORMATION lpInfo) {
  auto f = fileHandle(hFile);
  if (!f) return FALSE;
  struct stat st;
  if (::fstat(f->fd, &st) != 0) return failErrno(FALSE, errno);
  if (!lpInfo) return fail(FALSE, ERROR_INVALID_PARAMETER);
  // Takes its own fstat, so the times follow the same creation-time rule as GetFileTime.
  GetFileTime(hFile, &lpInfo->ftCreationTime, &lpInfo->ftLastAccessTime, &lpInfo->ftLastWriteTime);
  lpInfo->dwFileAttributes = attributesFromStat(st);
  // The volume number together with the two index halves identifies the file: handles on the same
  // file get the same values, whatever name opened it.
  lpInfo->dwVolumeSerialNumber = DWORD(st.st_dev);
  lpInfo->nFileSizeHigh = DWORD(uint64_t(st.st_size) >> 32);
  lpInfo->nFileSizeLow = DWORD(uint64_t(st.st_size));
  lpInfo->nNumberOfLinks = DWORD(st.st_nlink);
  lpInfo->nFileIndexHigh = DWORD(uint64_t(st.st_ino) >> 32);
  lpInfo->nFileIndexLow = DWORD(uint64_t(st.st_ino));
  return TRUE;
}

// Makes the three handles once, on the first call from any thread, and answers the same ones
// afterwards. They do not own descriptors 0 to 2, so destroying their objects never closes the
// process's streams.
extern "C" HANDLE GetStdHandle(DWORD nStdHandle) {
  static HANDLE handles[3] = {nullptr, nullptr, nullptr};
  static std::once_flag once;
  std::call_once(once, [] {
    for (int fd = 0; fd < 3; ++fd) {
      auto f = std::make_shared<FileObject>(fd, false, "");
      f->canRead = fd == 0;
      f->canWrite = fd != 0;
      handles[fd] = insertHandle(f);
    }
  });
  switch (nStdHandle) {
    case STD_INPUT_HANDLE: return handles[0];
    case STD_OUTPUT_HANDLE: return handles[1];
    case STD_ERROR_HANDLE: return handles[2];
    default: return fail(INVALID_HANDLE_VALUE, ERROR_INVALID_PARAMETER);
  }
}
