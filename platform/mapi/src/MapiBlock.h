// The blocks mapi32.so hands out: each is one zeroed allocation holding a
// record and everything it points to, known to the library until it is
// given back, so a free of anything else is refused instead of corrupting
// the heap.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "kernel/windef.h"

namespace vlm::mapi {

void* allocateBlock(size_t size);
// A zeroed allocation that lives as long as the live block `parent`: freed
// with it, never on its own. Null when `parent` is no live block.
void* allocateMore(size_t size, void* parent);
bool liveBlock(void* block);
// Frees a block with everything tied to it; false for a pointer that is no
// live block of this library.
bool freeBlock(void* block);

// Lays records and texts out in a block. A packer without a block measures:
// it hands out scratch memory, so the same filling code runs twice, once to
// measure and once to fill.
class Packer {
 public:
  Packer() = default;
  Packer(char* block, size_t size) : block_(block), size_(size) {}
  Packer(const Packer&) = delete;
  Packer& operator=(const Packer&) = delete;

  void* take(size_t bytes);
  template <typename T>
  T* records(size_t n) {
    return n ? static_cast<T*>(take(n * sizeof(T))) : nullptr;
  }
  LPSTR text(const std::string& s);
  LPSTR textOrNull(const std::string& s) { return s.empty() ? nullptr : text(s); }
  size_t used() const { return used_; }

 private:
  char* block_ = nullptr;
  size_t size_ = 0;
  size_t used_ = 0;
  std::vector<std::unique_ptr<char[]>> scratch_;
};

// Runs `fill` on a measuring packer, then on a block of the measured size;
// answers the block, which begins with the first record taken.
template <typename Fill>
void* packBlock(Fill&& fill) {
  Packer measure;
  fill(measure);
  size_t size = measure.used() ? measure.used() : 1;
  char* block = static_cast<char*>(allocateBlock(size));
  if (!block) return nullptr;
  Packer packer(block, size);
  fill(packer);
  return block;
}

}  // namespace vlm::mapi
