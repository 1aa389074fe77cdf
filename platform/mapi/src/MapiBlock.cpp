/*
 * Hands out zeroed memory blocks and keeps a process-wide table of the live ones, guarded by one
 * mutex. Extra allocations are listed under their parent block and freed with it, and a pointer
 * missing from the table is refused. Packer lays data out by running offsets, first in scratch
 * memory to learn the size, then in the real block.
 */
#include "MapiBlock.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace vlm::mapi {
namespace {

constexpr size_t kAlign = alignof(std::max_align_t);

// Each live block with the allocations tied to it.
struct Live {
  std::mutex mutex;
  std::unordered_map<void*, std::vector<void*>> blocks;
};

Live& live() {
  static Live* l = new Live;  // blocks may be freed during exit
  return *l;
}

// Works because kAlign is a power of two: with 16, 13 becomes 16 and 16 stays 16.
size_t aligned(size_t n) { return (n + kAlign - 1) & ~(kAlign - 1); }

}  // namespace

void* allocateBlock(size_t size) {
  void* block = std::calloc(1, size ? size : 1);
  if (!block) return nullptr;
  std::lock_guard<std::mutex> lock(live().mutex);
  live().blocks.emplace(block, std::vector<void*>());
  return block;
}

void* allocateMore(size_t size, void* parent) {
  std::lock_guard<std::mutex> lock(live().mutex);
  auto it = live().blocks.find(parent);
  if (it == live().blocks.end()) return nullptr;
  void* more = std::calloc(1, size ? size : 1);
  if (more) it->second.push_back(more);
  return more;
}

bool liveBlock(void* block) {
  std::lock_guard<std::mutex> lock(live().mutex);
  return live().blocks.count(block) != 0;
}

bool freeBlock(void* block) {
  std::vector<void*> tied;
  {
    std::lock_guard<std::mutex> lock(live().mutex);
    auto it = live().blocks.find(block);
    if (it == live().blocks.end()) return false;
    tied.swap(it->second);
    // The entry goes before the memory does: once freed, the address may be handed out again, and
    // emplace would find the old key still there.
    live().blocks.erase(it);
  }
  for (void* more : tied) std::free(more);
  std::free(block);
  return true;
}

void* Packer::take(size_t bytes) {
  size_t offset = aligned(used_);
  used_ = offset + bytes;
  if (!block_) {
    // Each measuring take gets its own buffer, so earlier pointers stay valid while the filling
    // code writes through them.
    scratch_.push_back(std::make_unique<char[]>(bytes ? bytes : 1));
    std::memset(scratch_.back().get(), 0, bytes ? bytes : 1);
    return scratch_.back().get();
  }
  if (used_ > size_) std::abort();  // the measuring run and this one differ
  return block_ + offset;
}

LPSTR Packer::text(const std::string& s) {
  char* p = static_cast<char*>(take(s.size() + 1));
  std::memcpy(p, s.c_str(), s.size() + 1);
  return p;
}

}  // namespace vlm::mapi
