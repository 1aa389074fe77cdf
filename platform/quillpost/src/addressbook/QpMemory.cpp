// Blocks named by 32-bit handles: the records the client exchanges hold
// these where the client holds pointers. Handles count up from a base and
// are never reused while the process lives, so a stale one names nothing.
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "quillpost/qpaddressbook.h"

namespace {

// Guards both the map and the counter. QPMemLock returns a bare pointer after the mutex is
// released; this works because map nodes stay put when other blocks are added and no block is
// resized once made, so the pointer holds until its own handle is freed.
struct Blocks {
  std::mutex lock;
  std::unordered_map<DWORD, std::vector<BYTE>> blocks;
  DWORD next = 0x10000;
};

Blocks& blocks() {
  static Blocks all;
  return all;
}

}  // namespace

extern "C" DWORD QPMemAlloc(DWORD bytes) {
  Blocks& all = blocks();
  std::lock_guard<std::mutex> hold(all.lock);
  // The counter wraps to 0 after 0xFFFFFFFF, so 0 is never a handle and can stand for failure.
  if (all.next == 0) return 0;  // every handle was given out once
  try {
    DWORD handle = all.next++;
    // An empty request still gets one byte, so that locking it yields a real pointer and not the
    // null that means an unknown handle.
    all.blocks[handle].assign(bytes ? bytes : 1, 0);
    return handle;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

extern "C" void* QPMemLock(DWORD handle, DWORD* size) {
  Blocks& all = blocks();
  std::lock_guard<std::mutex> hold(all.lock);
  auto it = all.blocks.find(handle);
  if (size) *size = it == all.blocks.end() ? 0 : DWORD(it->second.size());
  return it == all.blocks.end() ? nullptr : it->second.data();
}

extern "C" void QPMemFree(DWORD handle) {
  Blocks& all = blocks();
  std::lock_guard<std::mutex> hold(all.lock);
  // An unknown handle, 0 included, erases nothing, so callers free without checking first.
  all.blocks.erase(handle);
}

namespace vlm::qp {

std::string memText(DWORD handle) {
  DWORD size = 0;
  const char* text = static_cast<const char*>(QPMemLock(handle, &size));
  if (!text) return "";
  // The block may lack a terminating zero, so the search for one stops at the block's size or at
  // kQPMaxText, whichever is smaller.
  DWORD limit = size < kQPMaxText ? size : kQPMaxText;
  return std::string(text, strnlen(text, limit));
}

DWORD memFromText(const std::string& text) {
  std::string cut = text.substr(0, kQPMaxText);
  // The extra byte is never written; the zero fill of QPMemAlloc makes it the terminator.
  DWORD handle = QPMemAlloc(DWORD(cut.size() + 1));
  if (handle) memcpy(QPMemLock(handle, nullptr), cut.data(), cut.size());
  return handle;
}

BYTE* listRecords(DWORD records, DWORD count, DWORD recordSize, DWORD* held) {
  DWORD size = 0;
  BYTE* block = static_cast<BYTE*>(QPMemLock(records, &size));
  // The count is held down to what the block can hold: 130 bytes of 60-byte records give 2, even
  // if the caller claims 5. An unknown handle gives 0.
  DWORD fit = block && recordSize ? size / recordSize : 0;
  if (count > fit) count = fit;
  if (count > kQPMaxRecords) count = kQPMaxRecords;
  *held = count;
  return block;
}

void freeAddressList(DWORD list) {
  DWORD size = 0;
  auto* head = static_cast<QPAddressList*>(QPMemLock(list, &size));
  if (!head || size < sizeof(QPAddressList)) {
    QPMemFree(list);
    return;
  }
  DWORD count = 0;
  auto* records = reinterpret_cast<QPAddressRecord*>(listRecords(head->records, head->count, sizeof(QPAddressRecord), &count));
  for (DWORD i = 0; i < count; ++i) {
    QPMemFree(records[i].name);
    QPMemFree(records[i].address);
    QPMemFree(records[i].type);
  }
  // The head lives inside the list's block, so the list itself must be freed last.
  QPMemFree(head->records);
  QPMemFree(list);
}

}  // namespace vlm::qp
