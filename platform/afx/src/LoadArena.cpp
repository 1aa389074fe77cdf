#include "LoadArena.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace vlm::afx {

namespace {

// Blocks grow from small (a load of a few objects keeps little memory) to
// large; a piece of more than a quarter of the next block gets a block of
// its own.
constexpr size_t kFirstBlock = 4 * 1024;
constexpr size_t kLargestBlock = 256 * 1024;
constexpr size_t kAlign = 16;

// A block's count starts this high, so that it cannot reach zero while
// pieces are still being cut from it; giving the block up takes the bias
// off and adds the pieces cut.
constexpr int64_t kBias = int64_t{1} << 62;

}  // namespace

struct alignas(kAlign) LoadArena::Block {
  std::atomic<int64_t> live;
  bool single;  // a piece with a block of its own
  char* data() { return reinterpret_cast<char*>(this + 1); }
};

namespace {

void Drop(LoadArena::Block* block, int64_t count) noexcept {
  if (block->live.fetch_sub(count, std::memory_order_acq_rel) == count) free(block);
}

// A thread's state: the arena of the load it runs, and the pieces of one
// block it has freed and not yet counted off. A graph is freed piece by
// piece, mostly block by block: counting a block's pieces off together
// saves an atomic operation per piece. The count is settled when the
// thread frees a piece of another block, and when it ends.
struct ThreadState {
  LoadArena* current;
  LoadArena::Block* freedBlock;
  int64_t freedPieces;
  bool settlesAtExit;

  void Settle() noexcept {
    if (freedBlock != nullptr) Drop(freedBlock, freedPieces);
    freedBlock = nullptr;
    freedPieces = 0;
  }
};

// Loads and frees touch it for every object: it needs no construction and
// is kept where the thread reaches it without a call (vlmafx.so is loaded
// with the program).
__attribute__((tls_model("initial-exec"))) thread_local ThreadState t_state;

// Settles the thread's count when it ends; made the first time the thread
// keeps a count.
struct SettleAtExit {
  ~SettleAtExit() { t_state.Settle(); }
};

void KeepCount(ThreadState& state, LoadArena::Block* block) {
  if (!state.settlesAtExit) {
    state.settlesAtExit = true;
    thread_local SettleAtExit settle;
    (void)settle;
  }
  state.Settle();
  state.freedBlock = block;
}

}  // namespace

LoadArena::~LoadArena() { Retire(); }

void* LoadArena::Allocate(size_t n, Block*& block) {
  n = (n + kAlign - 1) & ~(kAlign - 1);
  if (n > static_cast<size_t>(m_end - m_next)) {
    size_t size = std::max(m_nextSize, kFirstBlock);
    if (n > size / 4) {
      // A piece of its own: the block goes with it.
      auto* own = static_cast<Block*>(malloc(sizeof(Block) + n));
      if (own == nullptr) return nullptr;
      new (own) Block;
      own->live.store(1, std::memory_order_relaxed);
      own->single = true;
      block = own;
      return own->data();
    }
    auto* fresh = static_cast<Block*>(malloc(sizeof(Block) + size));
    if (fresh == nullptr) return nullptr;
    Retire();
    new (fresh) Block;
    fresh->live.store(kBias, std::memory_order_relaxed);
    fresh->single = false;
    m_block = fresh;
    m_next = fresh->data();
    m_end = m_next + size;
    m_nextSize = std::min(size * 2, kLargestBlock);
  }
  void* p = m_next;
  m_next += n;
  ++m_pieces;
  block = m_block;
  return p;
}

void LoadArena::Retire() noexcept {
  if (m_block == nullptr) return;
  int64_t change = m_pieces - kBias;
  if (m_block->live.fetch_add(change, std::memory_order_acq_rel) + change == 0) free(m_block);
  m_block = nullptr;
  m_next = m_end = nullptr;
  m_pieces = 0;
}

void LoadArena::Release(Block* block) noexcept {
  // A piece with a block of its own goes at once: it may be large.
  if (block->single) return Drop(block, 1);
  ThreadState& state = t_state;
  if (state.freedBlock != block) KeepCount(state, block);
  ++state.freedPieces;
}

LoadArena* LoadArena::Current() noexcept { return t_state.current; }

LoadArena::Scope::Scope(LoadArena* arena) noexcept : m_previous(t_state.current), m_set(arena != nullptr) {
  if (m_set) t_state.current = arena;
}

LoadArena::Scope::~Scope() {
  if (m_set) t_state.current = m_previous;
}

}  // namespace vlm::afx
