/*
 * Keeps a register of handed-out blocks, each mapped to the pieces allocated for it, so that one
 * call frees them all. A block must be registered before pieces can join it, and one mutex guards
 * the register.
 */
#include "LinkBuffers.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "LinkLog.h"

namespace {

std::mutex g_lock;
std::map<void*, std::vector<void*>>& blocks() {
  // Never destroyed, so blocks can still be freed while the process's static objects are being
  // torn down.
  static auto* all = new std::map<void*, std::vector<void*>>;
  return *all;
}

}  // namespace

void* allocateLinkBlock(size_t size) {
  // A size of 0 still yields a distinct pointer to register.
  void* p = calloc(1, size ? size : 1);
  if (!p) return nullptr;
  std::lock_guard<std::mutex> hold(g_lock);
  blocks()[p];
  return p;
}

void* allocateLinkMore(size_t size, void* block) {
  std::lock_guard<std::mutex> hold(g_lock);
  auto it = blocks().find(block);
  if (it == blocks().end()) return nullptr;
  void* p = calloc(1, size ? size : 1);
  if (p) it->second.push_back(p);
  return p;
}

char* duplicateString(const std::string& text, void* block) {
  auto* copy = static_cast<char*>(allocateLinkMore(text.size() + 1, block));
  if (!copy) {
    QPLOG(1, "XCHLINK(util): DuplicateString: Failed to allocate memory for new string 0x%lx\r\n",
          static_cast<unsigned long>(0x8007000E));
    return nullptr;
  }
  memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

ULONG freeLinkBlock(void* block) {
  if (!block) return 0;
  std::vector<void*> pieces;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    auto it = blocks().find(block);
    if (it == blocks().end()) return 1;
    pieces = std::move(it->second);
    // Once erased, a second free of the same block finds no entry and answers 1.
    blocks().erase(it);
  }
  for (void* p : pieces) free(p);
  free(block);
  return 0;
}
