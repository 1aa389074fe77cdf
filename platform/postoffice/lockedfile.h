// Small settings files of the post office that several processes change:
// each has a lock file beside it (taken while a change is made) and is
// replaced whole, written aside and renamed into place, so a reader sees the
// old or the new file, never half of one.
#pragma once

#include <string>

namespace vlm::po {

// An exclusive lock on "<path>.lock" for the life of the object.
class FileLock {
 public:
  explicit FileLock(const std::string& path);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Replaces the file at `path` with `bytes` (written to "<path>.new",
// flushed and renamed); false when it could not be replaced.
bool replaceFile(const std::string& path, const std::string& bytes);

// The file's bytes (none when it is missing), at most `limit` of them.
std::string readSmallFile(const std::string& path, size_t limit = 1 << 20);

}  // namespace vlm::po
