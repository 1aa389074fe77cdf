#include "postoffice/lockedfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "kernel/winbase.h"

namespace vlm::po {

FileLock::FileLock(const std::string& path) {
  std::string lockPath = path + ".lock";
  fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);
}

bool replaceFile(const std::string& path, const std::string& bytes) {
  std::string part = path + ".new";
  HANDLE h = CreateFileA(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(h, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size() &&
            FlushFileBuffers(h);
  CloseHandle(h);
  ok = ok && MoveFileExA(part.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) DeleteFileA(part.c_str());
  return ok;
}

std::string readSmallFile(const std::string& path, size_t limit) {
  // Read in pieces: the files are a few lines, and a buffer of the whole
  // limit cleared on every read (each mail sent reads the receive folders)
  // cost more than the read.
  std::ifstream in(path, std::ios::binary);
  std::string bytes;
  char piece[4096];
  while (in && bytes.size() < limit) {
    in.read(piece, std::streamsize(std::min(sizeof piece, limit - bytes.size())));
    bytes.append(piece, size_t(in.gcount()));
  }
  return bytes;
}

}  // namespace vlm::po
