#include "ShareMode.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "kernel/winbase.h"
#include "OfdLocks.h"

namespace vlm {
namespace {
enum Marker { kHasRead, kHasWrite, kHasDelete, kDeniesRead, kDeniesWrite, kDeniesDelete };
bool held(int fd, Marker m) { return markerHeld(fd, m); }
bool take(int fd, Marker m) { return holdMarker(fd, m); }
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

  // This open's markers are taken first and the others' tested after: two
  // openers that race past the gate (another program holds a flock on the
  // file) may then both be refused, but are never both let in.
  FlockGate gate(fd);
  bool ok = (!a.read || take(fd, kHasRead)) && (!a.write || take(fd, kHasWrite)) &&
            (!a.del || take(fd, kHasDelete)) && (shareRead || take(fd, kDeniesRead)) &&
            (shareWrite || take(fd, kDeniesWrite)) && (shareDelete || take(fd, kDeniesDelete));
  if (ok && ((a.read && held(fd, kDeniesRead)) || (a.write && held(fd, kDeniesWrite)) ||
             (a.del && held(fd, kDeniesDelete)) || (!shareRead && held(fd, kHasRead)) ||
             (!shareWrite && held(fd, kHasWrite)) || (!shareDelete && held(fd, kHasDelete))))
    ok = false;
  if (!ok) lockRange(fd, F_UNLCK, uint64_t(kMarkerBase), kDeniesDelete + 1);
  return ok ? ERROR_SUCCESS : ERROR_SHARING_VIOLATION;
}

DWORD deleteAllowed(const std::string& host) {
  int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return ERROR_SUCCESS;  // nothing we can see holds it
  DWORD result = held(fd, kDeniesDelete) ? ERROR_SHARING_VIOLATION : ERROR_SUCCESS;
  ::close(fd);
  return result;
}

bool rangeConflicts(int fd, uint64_t offset, uint64_t length, bool forWrite) {
  if (length == 0 || offset >= uint64_t(kMarkerBase)) return false;
  return rangeHeldByOthers(fd, forWrite ? F_WRLCK : F_RDLCK, offset,
                           std::min<uint64_t>(length, uint64_t(kMarkerBase) - offset));
}

}  // namespace vlm
