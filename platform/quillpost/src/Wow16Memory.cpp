/*
 * Imitates 16-bit segmented memory with a process-wide table from selectors to blocks. An address
 * has the selector in its high word and the offset in its low word, and the pointer functions turn
 * it into a flat address. Blocks are either owned, with a checked limit, or aliases of memory lent
 * by the caller. Heap16Block gathers owned blocks and records them under their root, so that they
 * can later be freed together. One mutex guards both tables.
 */
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "Wow16.h"

namespace vlm::qp {
namespace {

constexpr DWORD kAliasLimit = 0xFFFFFFFF;

struct Block {
  char* base = nullptr;
  DWORD limit = 0;
  bool alias = false;
};

struct Memory {
  std::mutex mutex;
  std::map<WORD, Block> blocks;
  WORD next = 1;
  std::map<SEGPTR, std::vector<SEGPTR>> handedOut;  // root -> its pieces
};

Memory& memory() {
  // Never deleted, so the tables can still be used while static objects are being destroyed.
  static Memory* m = new Memory;
  return *m;
}

WORD selector(SEGPTR sp) { return WORD(sp >> 16); }
WORD offset(SEGPTR sp) { return WORD(sp & 0xFFFF); }

// A free selector, under the lock (0 when all are taken).
WORD freeSelector(Memory& m) {
  // Tries each of the 65535 nonzero selectors once, going on from the last one given. Zero is
  // skipped because address 0 means null: after 0xFFFF, next wraps to 0 and is set to 1.
  for (unsigned tries = 0; tries < 0xFFFF; ++tries) {
    WORD sel = m.next++;
    if (m.next == 0) m.next = 1;
    if (sel && !m.blocks.count(sel)) return sel;
  }
  return 0;
}

SEGPTR insert(const Block& block) {
  Memory& m = memory();
  std::lock_guard<std::mutex> lock(m.mutex);
  WORD sel = freeSelector(m);
  if (!sel) return 0;
  m.blocks[sel] = block;
  // The offset starts at 0, so selector 5 gives 0x00050000.
  return SEGPTR(sel) << 16;
}

}  // namespace

SEGPTR allocate16(DWORD size) {
  // A size of 0 still gets a byte and a selector, but its limit is 0, so asking for any bytes of
  // it fails.
  char* base = static_cast<char*>(std::calloc(1, size ? size : 1));
  if (!base) return 0;
  SEGPTR sp = insert(Block{base, size, false});
  if (!sp) std::free(base);
  return sp;
}

void free16(SEGPTR sp) {
  Memory& m = memory();
  std::lock_guard<std::mutex> lock(m.mutex);
  auto it = m.blocks.find(selector(sp));
  // An alias is left alone, since its memory belongs to the lender; SUnMapLS removes it.
  if (it == m.blocks.end() || it->second.alias) return;
  std::free(it->second.base);
  m.blocks.erase(it);
}

bool readText16(SEGPTR sp, std::string& text) {
  text.clear();
  if (!sp) return true;
  DWORD limit = WOWGetVDMPointerLimit(sp);
  const char* p = static_cast<const char*>(WOWGetVDMPointerFix(sp, 0, TRUE));
  if (!p || limit == 0) return false;
  size_t n = strnlen(p, limit);
  // No terminator before the block's end: at offset 4 of a 16-byte block, the 12 bytes left are
  // searched.
  if (n == limit) return false;
  text.assign(p, n);
  return true;
}

Heap16Block::~Heap16Block() {
  for (SEGPTR sp : pieces_) free16(sp);
}

void* Heap16Block::piece(DWORD size, SEGPTR& sp) {
  sp = allocate16(size);
  if (!sp) {
    failed_ = true;
    return nullptr;
  }
  pieces_.push_back(sp);
  return WOWGetVDMPointerFix(sp, size, TRUE);
}

SEGPTR Heap16Block::text(const std::string& s) {
  SEGPTR sp = 0;
  char* p = take<char>(s.size() + 1, sp);
  if (p) std::memcpy(p, s.c_str(), s.size() + 1);
  return sp;
}

SEGPTR Heap16Block::handOut() {
  if (failed_ || pieces_.empty()) return 0;
  SEGPTR root = pieces_.front();
  Memory& m = memory();
  std::lock_guard<std::mutex> lock(m.mutex);
  m.handedOut[root] = std::move(pieces_);
  // Leaves the destructor nothing to free, as the pieces now belong to the handedOut entry.
  pieces_.clear();
  return root;
}

bool Heap16Block::freeHandedOut(SEGPTR root) {
  // The pieces are moved out under the lock and freed after it is released, because free16 takes
  // the same non-recursive mutex.
  std::vector<SEGPTR> pieces;
  {
    Memory& m = memory();
    std::lock_guard<std::mutex> lock(m.mutex);
    auto it = m.handedOut.find(root);
    if (it == m.handedOut.end()) return false;
    pieces = std::move(it->second);
    m.handedOut.erase(it);
  }
  for (SEGPTR sp : pieces) free16(sp);
  return true;
}

ULONG Heap16Block::openBlocks() {
  Memory& m = memory();
  std::lock_guard<std::mutex> lock(m.mutex);
  return ULONG(m.handedOut.size());
}

}  // namespace vlm::qp

using namespace vlm::qp;

// Each call takes a new selector, even for the same pointer, so each needs its own SUnMapLS.
extern "C" SEGPTR SMapLS(LPVOID p) { return p ? insert(Block{static_cast<char*>(p), kAliasLimit, true}) : 0; }

extern "C" void SUnMapLS(SEGPTR sp) {
  Memory& m = memory();
  std::lock_guard<std::mutex> lock(m.mutex);
  auto it = m.blocks.find(selector(sp));
  if (it != m.blocks.end() && it->second.alias) m.blocks.erase(it);
}

extern "C" LPVOID WOWGetVDMPointerFix(SEGPTR vp, DWORD cb, BOOL) {
  Memory& m = memory();
  std::lock_guard<std::mutex> lock(m.mutex);
  auto it = m.blocks.find(selector(vp));
  if (it == m.blocks.end()) return nullptr;
  const Block& b = it->second;
  // The sum is made in 64 bits: in 32 bits, offset 0x10 plus 0xFFFFFFF8 would wrap to 8 and pass.
  // Aliases have no known size and are not checked.
  if (!b.alias && uint64_t(offset(vp)) + cb > b.limit) return nullptr;
  return b.base + offset(vp);
}

// Nothing to undo, because blocks do not move once allocated.
extern "C" void WOWGetVDMPointerUnfix(SEGPTR) {}

extern "C" DWORD WOWGetVDMPointerLimit(SEGPTR vp) {
  Memory& m = memory();
  std::lock_guard<std::mutex> lock(m.mutex);
  auto it = m.blocks.find(selector(vp));
  if (it == m.blocks.end()) return 0;
  if (it->second.alias) return kAliasLimit;
  return offset(vp) < it->second.limit ? it->second.limit - offset(vp) : 0;
}

extern "C" ULONG PostMapi16OpenBlocks(void) { return Heap16Block::openBlocks(); }
