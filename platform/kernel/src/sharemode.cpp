/*
 * Keeps share modes between open files by placing one-byte advisory locks on marker offsets far
 * past the data. acquireShareMode checks the markers of other opens and then sets its own, with a
 * Gate held across both steps. The markers belong to the open file description, so they vanish
 * when its last descriptor closes and need no release call. deleteAllowed and rangeConflicts only
 * query locks.
 */
#include "sharemode.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "kernel/winbase.h"

namespace vlm {
namespace {

// Far beyond any data offset a caller may lock or use.
constexpr off_t kMarkerBase = off_t(1) << 62;
// Each value is a byte offset from kMarkerBase, so processes sharing files must agree on the
// order.
enum Marker { kHasRead, kHasWrite, kHasDelete, kDeniesRead, kDeniesWrite, kDeniesDelete };

// True if another open file description holds a lock on the marker.
bool held(int fd, Marker m) {
  // A write lock conflicts with any lock, so this probe finds read locks too; locks of fd's own
  // description are not reported.
  struct flock fl = {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = kMarkerBase + m;
  fl.l_len = 1;
  if (::fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
  return fl.l_type != F_UNLCK;
}

// Read locks let several opens hold the same marker, but fd must be open for reading.
bool take(int fd, Marker m) {
  struct flock fl = {};
  fl.l_type = F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = kMarkerBase + m;
  fl.l_len = 1;
  return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// Without this lock two opens could both pass the check before either had set its markers.
struct Gate {
  explicit Gate(int fd) : fd(fd) {
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~Gate() { ::flock(fd, LOCK_UN); }
  int fd;
};

}  // namespace

AccessRights accessRights(DWORD a) {
  AccessRights r;
  r.read = (a & (GENERIC_READ | GENERIC_ALL | GENERIC_EXECUTE | 0x0001)) != 0;
  r.write = (a & (GENERIC_WRITE | GENERIC_ALL | 0x0002 | 0x0004)) != 0;
  r.del = (a & (DELETE | GENERIC_ALL)) != 0;
  return r;
}

DWORD acquireShareMode(int fd, DWORD desiredAccess, DWORD shareMode) {
  AccessRights a = accessRights(desiredAccess);
  // An open without data access (attributes only) takes part in no check.
  if (!a.any()) return ERROR_SUCCESS;
  bool shareRead = shareMode & FILE_SHARE_READ;
  bool shareWrite = shareMode & FILE_SHARE_WRITE;
  bool shareDelete = shareMode & FILE_SHARE_DELETE;

  Gate gate(fd);
  // Checks both directions. A reader sharing only reads holds kHasRead, kDeniesWrite and
  // kDeniesDelete, so a later writer stops at kDeniesWrite.
  if ((a.read && held(fd, kDeniesRead)) || (a.write && held(fd, kDeniesWrite)) ||
      (a.del && held(fd, kDeniesDelete)) || (!shareRead && held(fd, kHasRead)) ||
      (!shareWrite && held(fd, kHasWrite)) || (!shareDelete && held(fd, kHasDelete)))
    return ERROR_SHARING_VIOLATION;
  bool ok = (!a.read || take(fd, kHasRead)) && (!a.write || take(fd, kHasWrite)) &&
            (!a.del || take(fd, kHasDelete)) && (shareRead || take(fd, kDeniesRead)) &&
            (shareWrite || take(fd, kDeniesWrite)) && (shareDelete || take(fd, kDeniesDelete));
  return ok ? ERROR_SUCCESS : ERROR_SHARING_VIOLATION;
}

DWORD deleteAllowed(const std::string& host) {
  // O_NONBLOCK keeps a FIFO without a writer from hanging the open.
  int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return ERROR_SUCCESS;  // nothing we can see holds it
  DWORD result = held(fd, kDeniesDelete) ? ERROR_SHARING_VIOLATION : ERROR_SUCCESS;
  ::close(fd);
  return result;
}

bool rangeConflicts(int fd, uint64_t offset, uint64_t length, bool forWrite) {
  // Zero must leave early, since fcntl takes a length of 0 as "to the end of the file".
  if (length == 0 || offset >= uint64_t(kMarkerBase)) return false;
  struct flock fl = {};
  fl.l_type = forWrite ? F_WRLCK : F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = off_t(offset);
  // Clipped to stop short of the markers, which would otherwise look like conflicts.
  fl.l_len = off_t(std::min<uint64_t>(length, uint64_t(kMarkerBase) - offset));
  if (::fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
  return fl.l_type != F_UNLCK;
}

}  // namespace vlm
