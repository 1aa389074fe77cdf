// The 16-bit memory of the process: selectors naming blocks the 16-bit
// library owns and aliases of 32-bit memory lent for a call.
#pragma once

#include <string>
#include <vector>

#include "quillpost/postmapi16.h"

namespace vlm::qp {

// A block of 16-bit memory, zeroed (0 when out of selectors or memory).
SEGPTR allocate16(DWORD size);
void free16(SEGPTR sp);

// A text given by a 16-bit address ("" for 0; false when it is not mapped
// or not terminated within its block).
bool readText16(SEGPTR sp, std::string& text);
// A record (or n of them) at a 16-bit address; null when not mapped.
template <typename T>
T* record16(SEGPTR sp, size_t n = 1) {
  return sp ? static_cast<T*>(WOWGetVDMPointerFix(sp, DWORD(n * sizeof(T)), TRUE)) : nullptr;
}

// What the library hands out: a root block and the blocks it points to,
// all freed together by MAPIFreeBuffer16.
class Heap16Block {
 public:
  Heap16Block() = default;
  ~Heap16Block();  // frees it all unless handed out
  Heap16Block(const Heap16Block&) = delete;
  Heap16Block& operator=(const Heap16Block&) = delete;

  // The root record (the first call) or a further piece; its flat address.
  template <typename T>
  T* take(size_t n, SEGPTR& sp) {
    return static_cast<T*>(piece(DWORD(n * sizeof(T)), sp));
  }
  SEGPTR text(const std::string& s);
  // Gives the root out; it stays until freeHandedOut.
  SEGPTR handOut();
  bool failed() const { return failed_; }

  static bool freeHandedOut(SEGPTR root);
  static ULONG openBlocks();

 private:
  void* piece(DWORD size, SEGPTR& sp);
  std::vector<SEGPTR> pieces_;
  bool failed_ = false;
};

}  // namespace vlm::qp
