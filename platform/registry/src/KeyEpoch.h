// How many times a key of the desktop's registry has been deleted: one
// counter that every process of the desktop maps from a small file of the
// desktop's run directory. A process that keeps key ids from one call to
// the next reads it before it trusts them.
#pragma once

#include <cstdint>
#include <string>

namespace vlm::reg {

class KeyEpoch {
 public:
  // Maps <directory>/run/registry.epoch, making it when missing. When the
  // file cannot be mapped the epoch is not available.
  explicit KeyEpoch(const std::string& directory);
  ~KeyEpoch();
  KeyEpoch(const KeyEpoch&) = delete;
  KeyEpoch& operator=(const KeyEpoch&) = delete;

  bool available() const { return word_ != nullptr; }
  // The count as this process sees it now; 0 when not available.
  uint64_t current() const;
  // Counts one more deletion, for every process of the desktop.
  void advance();

 private:
  uint64_t* word_ = nullptr;
};

}  // namespace vlm::reg
