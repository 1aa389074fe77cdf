// Global memory blocks. A fixed block's handle is the address of its bytes;
// a moveable block's handle is the address of a cell that holds the address
// of its bytes (as the original's handle table does), so the handle stays
// the same when the block grows. Every live block is in one table, so a
// handle that is none (freed, or never given out) is refused, not followed.
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "Errors.h"
#include "kernel/winbase.h"

using namespace vlm;

namespace {

// Blocks larger than this are refused outright (the clipboard and drag
// payloads this memory carries are bounded far below it).
constexpr SIZE_T kMaxBlock = SIZE_T(1) << 31;

struct Block {
  void* bytes = nullptr;  // first: a moveable handle points here
  SIZE_T size = 0;
  UINT flags = 0;
  UINT locks = 0;
};

struct Table {
  std::mutex lock;
  std::unordered_map<const void*, Block*> byHandle;
  std::unordered_map<const void*, Block*> byBytes;  // moveable blocks' addresses
};

Table& table() {
  static auto* t = new Table;  // kept to the end: blocks may be freed late
  return *t;
}

bool moveable(const Block& b) { return b.flags & GMEM_MOVEABLE; }

HGLOBAL handleOf(Block* b) { return moveable(*b) ? static_cast<HGLOBAL>(&b->bytes) : b->bytes; }

Block* find(Table& t, HGLOBAL h) {
  auto it = t.byHandle.find(h);
  return it == t.byHandle.end() ? nullptr : it->second;
}

// Bytes for a block: at least one byte, so that a fixed block of size 0
// still has an address of its own.
void* allocate(SIZE_T size, bool zero) { return zero ? std::calloc(size ? size : 1, 1) : std::malloc(size ? size : 1); }

}  // namespace

extern "C" {

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
  if (dwBytes > kMaxBlock) return fail<HGLOBAL>(nullptr, ERROR_NOT_ENOUGH_MEMORY);
  auto* b = new Block;
  b->flags = uFlags & ~(GMEM_MODIFY | GMEM_DISCARDED | GMEM_INVALID_HANDLE);
  b->size = dwBytes;
  // A moveable block of no bytes is discarded: it has no address.
  if (!(moveable(*b) && dwBytes == 0)) {
    b->bytes = allocate(dwBytes, uFlags & GMEM_ZEROINIT);
    if (!b->bytes) {
      delete b;
      return fail<HGLOBAL>(nullptr, ERROR_NOT_ENOUGH_MEMORY);
    }
  }
  Table& t = table();
  std::lock_guard g(t.lock);
  HGLOBAL h = handleOf(b);
  t.byHandle[h] = b;
  if (moveable(*b) && b->bytes) t.byBytes[b->bytes] = b;
  return h;
}

HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags) {
  Table& t = table();
  std::lock_guard g(t.lock);
  Block* b = find(t, hMem);
  if (!b) return fail<HGLOBAL>(nullptr, ERROR_INVALID_HANDLE);
  if (uFlags & GMEM_MODIFY) {
    // Only a fixed block may become moveable; its handle changes then.
    if ((uFlags & GMEM_MOVEABLE) && !moveable(*b)) {
      t.byHandle.erase(hMem);
      b->flags |= GMEM_MOVEABLE;
      t.byHandle[handleOf(b)] = b;
      t.byBytes[b->bytes] = b;
    }
    return handleOf(b);
  }
  if (dwBytes > kMaxBlock) return fail<HGLOBAL>(nullptr, ERROR_NOT_ENOUGH_MEMORY);
  // A locked moveable block cannot move: it may only shrink, in place.
  if (moveable(*b) && b->locks) {
    if (dwBytes > b->size) return fail<HGLOBAL>(nullptr, ERROR_NOT_ENOUGH_MEMORY);
    b->size = dwBytes;
    return hMem;
  }
  void* bytes = std::realloc(b->bytes, dwBytes ? dwBytes : 1);
  if (!bytes) return fail<HGLOBAL>(nullptr, ERROR_NOT_ENOUGH_MEMORY);
  if ((uFlags & GMEM_ZEROINIT) && dwBytes > b->size) std::memset(static_cast<char*>(bytes) + b->size, 0, dwBytes - b->size);
  HGLOBAL old = handleOf(b);
  if (moveable(*b) && b->bytes) t.byBytes.erase(b->bytes);
  b->bytes = bytes;
  b->size = dwBytes;
  if (moveable(*b)) {
    t.byBytes[bytes] = b;
  } else {
    t.byHandle.erase(old);
    t.byHandle[handleOf(b)] = b;
  }
  return handleOf(b);
}

HGLOBAL GlobalFree(HGLOBAL hMem) {
  if (!hMem) return nullptr;
  Table& t = table();
  Block* b;
  {
    std::lock_guard g(t.lock);
    b = find(t, hMem);
    if (!b) return fail(hMem, ERROR_INVALID_HANDLE);
    t.byHandle.erase(hMem);
    if (moveable(*b) && b->bytes) t.byBytes.erase(b->bytes);
  }
  std::free(b->bytes);
  delete b;
  return nullptr;
}

LPVOID GlobalLock(HGLOBAL hMem) {
  Table& t = table();
  std::lock_guard g(t.lock);
  Block* b = find(t, hMem);
  if (!b) return fail<LPVOID>(nullptr, ERROR_INVALID_HANDLE);
  if (!b->bytes) return fail<LPVOID>(nullptr, ERROR_DISCARDED);
  if (moveable(*b) && b->locks < GMEM_LOCKCOUNT) ++b->locks;
  return b->bytes;
}

BOOL GlobalUnlock(HGLOBAL hMem) {
  Table& t = table();
  std::lock_guard g(t.lock);
  Block* b = find(t, hMem);
  if (!b) return fail(FALSE, ERROR_INVALID_HANDLE);
  if (!moveable(*b) || b->locks == 0) return fail(FALSE, ERROR_NOT_LOCKED);
  if (--b->locks) return TRUE;
  return fail(FALSE, NO_ERROR);
}

SIZE_T GlobalSize(HGLOBAL hMem) {
  Table& t = table();
  std::lock_guard g(t.lock);
  Block* b = find(t, hMem);
  if (!b) return fail<SIZE_T>(0, ERROR_INVALID_HANDLE);
  return b->size;
}

HGLOBAL GlobalHandle(LPCVOID pMem) {
  Table& t = table();
  std::lock_guard g(t.lock);
  if (auto it = t.byBytes.find(pMem); it != t.byBytes.end()) return handleOf(it->second);
  if (auto it = t.byHandle.find(pMem); it != t.byHandle.end() && !moveable(*it->second))
    return const_cast<LPVOID>(pMem);
  return fail<HGLOBAL>(nullptr, ERROR_INVALID_HANDLE);
}

UINT GlobalFlags(HGLOBAL hMem) {
  Table& t = table();
  std::lock_guard g(t.lock);
  Block* b = find(t, hMem);
  if (!b) return fail<UINT>(GMEM_INVALID_HANDLE, ERROR_INVALID_HANDLE);
  UINT f = b->locks & GMEM_LOCKCOUNT;
  if (moveable(*b) && !b->bytes) f |= GMEM_DISCARDED;
  if (b->flags & GMEM_DISCARDABLE) f |= GMEM_DISCARDABLE;
  if (b->flags & GMEM_DDESHARE) f |= GMEM_DDESHARE;
  return f;
}

}  // extern "C"
