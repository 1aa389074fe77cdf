// A kernel object that hands out a list one entry at a time (directory
// searches, process snapshots).
#pragma once

#include <vector>

#include "Errors.h"
#include "Handles.h"
#include "kernel/winerror.h"

namespace vlm {

template <typename T>
class ListObject : public KernelObject {
 public:
  std::vector<T> entries;
  size_t next = 0;

  // The next entry; false with ERROR_NO_MORE_FILES at the end.
  bool nextEntry(T& out) {
    if (next >= entries.size()) return fail(false, ERROR_NO_MORE_FILES);
    out = entries[next++];
    return true;
  }
};

}  // namespace vlm
