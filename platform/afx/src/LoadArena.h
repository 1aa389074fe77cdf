// The memory of one load. The objects an archive creates while it loads, and
// the strings it reads, are cut one after the other from large blocks
// instead of each being allocated on its own: a graph of thousands of
// objects costs a few allocations, and freeing it a count per object. Each
// piece stays valid until it is freed, in any order and from any thread; a
// block goes back when every piece cut from it has been freed and the load
// has moved on from it, so the loaded graph keeps the blocks it lives in.
// (A thread counts the pieces it frees off a block together: the block of
// the last piece it freed goes when it frees a piece of another block or
// ends.)
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace vlm::afx {

class LoadArena {
 public:
  struct Block;

  LoadArena() = default;
  // Cuts no more pieces: its blocks go as their pieces are freed.
  ~LoadArena();
  LoadArena(const LoadArena&) = delete;
  LoadArena& operator=(const LoadArena&) = delete;

  // n bytes aligned to 16, and the block they were cut from (for Release);
  // null when no memory is left.
  void* Allocate(size_t n, Block*& block);
  // One piece of `block` is freed.
  static void Release(Block* block) noexcept;

  // The arena of the load running on this thread, or null.
  static LoadArena* Current() noexcept;

  // Makes an arena current on this thread for its lifetime (null keeps the
  // one that is current).
  class Scope {
   public:
    explicit Scope(LoadArena* arena) noexcept;
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    LoadArena* m_previous;
    bool m_set;
  };

 private:
  // Gives up the current block: it goes once its pieces are freed.
  void Retire() noexcept;

  Block* m_block = nullptr;
  char* m_next = nullptr;
  char* m_end = nullptr;
  int64_t m_pieces = 0;  // cut from m_block
  size_t m_nextSize = 0;  // of the next block
};

}  // namespace vlm::afx
