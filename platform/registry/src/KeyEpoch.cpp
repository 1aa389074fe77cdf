#include "KeyEpoch.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>

namespace vlm::reg {

namespace {

constexpr size_t kFileSize = 4096;

}  // namespace

KeyEpoch::KeyEpoch(const std::string& directory) {
  std::error_code ec;
  std::filesystem::create_directories(directory + "/run", ec);
  std::string file = directory + "/run/registry.epoch";
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return;
  // Growing a file keeps what it holds, so processes that start together
  // may all do it; a file of the right size is left alone.
  struct stat st {};
  if (::fstat(fd, &st) == 0 && (static_cast<size_t>(st.st_size) >= kFileSize || ::ftruncate(fd, kFileSize) == 0)) {
    void* p = ::mmap(nullptr, kFileSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p != MAP_FAILED) word_ = static_cast<uint64_t*>(p);
  }
  ::close(fd);
}

KeyEpoch::~KeyEpoch() {
  if (word_) ::munmap(word_, kFileSize);
}

uint64_t KeyEpoch::current() const {
  return word_ ? std::atomic_ref<uint64_t>(*word_).load(std::memory_order_acquire) : 0;
}

void KeyEpoch::advance() {
  if (word_) std::atomic_ref<uint64_t>(*word_).fetch_add(1, std::memory_order_acq_rel);
}

}  // namespace vlm::reg
