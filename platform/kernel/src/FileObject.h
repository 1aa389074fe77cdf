// An open file (or directory, or standard stream) behind a HANDLE.
#pragma once

#include <sys/stat.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Handles.h"

namespace vlm {

class FileObject : public KernelObject {
 public:
  FileObject(int fd, bool owned, std::string host) : fd(fd), owned(owned), host(std::move(host)) {}
  ~FileObject() override;

  int fd;
  bool owned;
  std::string host;
  bool canRead = false;
  bool canWrite = false;
  bool directory = false;
  bool deleteOnClose = false;
  std::mutex mutex;  // guards the lock list
  std::vector<std::pair<uint64_t, uint64_t>> lockedRanges;  // (offset, length)
};

}  // namespace vlm
