/*
 * Turns byte ranges into open-file-description lock requests that answer at once instead of
 * waiting. The marker calls are the same requests on one byte past kMarkerBase. Only FlockGate
 * waits: its constructor retries until a deadline, and its destructor unlocks only what was taken.
 */
#include "OfdLocks.h"

#include <errno.h>
#include <sys/file.h>
#include <time.h>

namespace vlm {

struct flock byteRange(short type, uint64_t offset, uint64_t length) {
  // Zeroing also clears l_pid, which the F_OFD_ commands require to be 0.
  struct flock fl = {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = off_t(offset);
  fl.l_len = off_t(length);
  return fl;
}

bool rangeHeldByOthers(int fd, short type, uint64_t offset, uint64_t length) {
  struct flock fl = byteRange(type, offset, length);
  return ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

bool lockRange(int fd, short type, uint64_t offset, uint64_t length) {
  struct flock fl = byteRange(type, offset, length);
  return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// A write lock conflicts with shared ones too, so asking about F_WRLCK finds holders that used
// F_RDLCK.
bool markerHeld(int fd, int index) { return rangeHeldByOthers(fd, F_WRLCK, uint64_t(kMarkerBase + index), 1); }
bool holdMarker(int fd, int index) { return lockRange(fd, F_RDLCK, uint64_t(kMarkerBase + index), 1); }

FlockGate::FlockGate(int fd) : fd_(fd) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  long long deadline = now.tv_sec * 1000LL + now.tv_nsec / 1000000 + kWaitMs;
  long pauseNs = 20000;
  for (;;) {
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
      held_ = true;
      return;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) return;  // the file takes no flock at all
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (now.tv_sec * 1000LL + now.tv_nsec / 1000000 >= deadline) return;
    struct timespec pause = {0, pauseNs};
    nanosleep(&pause, nullptr);
    // Pauses double from 20 µs and stop growing at 2.56 ms.
    if (pauseNs < 2000000) pauseNs *= 2;
  }
}

FlockGate::~FlockGate() {
  if (held_) ::flock(fd_, LOCK_UN);
}

}  // namespace vlm
