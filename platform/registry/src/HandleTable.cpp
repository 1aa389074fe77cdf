/*
 * Maps handle values to open keys, taking new values from a counter and dropping every entry when
 * the desktop generation changes.
 */
#include "HandleTable.h"

namespace vlm::reg {

HKEY HandleTable::add(OpenKey key) {
  uintptr_t value;
  do {
    // The first handle is 0x1004; once the counter has wrapped, values still in use are skipped.
    next_ += 4;
    if (next_ >= 0x80000000u) next_ = 0x1000;
    value = next_;
  } while (keys_.count(value));
  keys_.emplace(value, std::move(key));
  return reinterpret_cast<HKEY>(value);
}

const OpenKey* HandleTable::find(HKEY handle) const {
  auto it = keys_.find(reinterpret_cast<uintptr_t>(handle));
  return it == keys_.end() ? nullptr : &it->second;
}

bool HandleTable::remove(HKEY handle) { return keys_.erase(reinterpret_cast<uintptr_t>(handle)) != 0; }

void HandleTable::belongTo(uint64_t desktopGeneration) {
  if (generation_ == desktopGeneration) return;
  keys_.clear();
  generation_ = desktopGeneration;
}

}  // namespace vlm::reg
