// Open-file-description locks: byte-range locks owned by one open of a file
// (not by a process), released when that open's last descriptor closes,
// also when its process dies. Share modes, LockFile and shared memory blocks
// are built on them.
#pragma once

#include <fcntl.h>
#include <sys/types.h>

#include <cstdint>

namespace vlm {

// Marker bytes live here, far beyond any data offset a caller may use.
constexpr off_t kMarkerBase = off_t(1) << 62;

struct flock byteRange(short type, uint64_t offset, uint64_t length);
// True if another open holds a lock that conflicts with `type` on the range.
bool rangeHeldByOthers(int fd, short type, uint64_t offset, uint64_t length);
// Takes a lock without waiting; false (errno set) if another open conflicts.
bool lockRange(int fd, short type, uint64_t offset, uint64_t length);

// True if another open holds the marker byte at kMarkerBase + index.
bool markerHeld(int fd, int index);
// Takes a shared lock on the marker byte.
bool holdMarker(int fd, int index);

// A short exclusive flock on the file, so that tests of the markers and the
// taking of them happen as one step for every process. Our own openers hold
// it for a moment only; a flock that another program holds on the file is
// waited for at most kWaitMs, and then the caller goes on without the gate
// (held() false) instead of blocking for as long as that program likes.
class FlockGate {
 public:
  static constexpr int kWaitMs = 200;

  explicit FlockGate(int fd);
  ~FlockGate();
  FlockGate(const FlockGate&) = delete;
  FlockGate& operator=(const FlockGate&) = delete;
  bool held() const { return held_; }

 private:
  int fd_;
  bool held_ = false;
};

}  // namespace vlm
