// Objects of the process behind handles that are numbers never given out
// twice (image lists, a tree view's items): a handle of an object that is
// gone, or one that never was, finds nothing, so a program that holds on
// to a stale handle is refused instead of reaching freed memory.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace vlm::comctl {

template <class T>
class HandleTable {
 public:
  // Handles are multiples of four from `first` on.
  explicit HandleTable(uintptr_t first = 0x10000) : next_(first) {}

  uintptr_t add(std::shared_ptr<T> object) {
    std::lock_guard lock(mutex_);
    uintptr_t h = next_;
    next_ += 4;
    objects_.emplace(h, std::move(object));
    return h;
  }
  std::shared_ptr<T> get(uintptr_t h) const {
    std::lock_guard lock(mutex_);
    auto it = objects_.find(h);
    return it == objects_.end() ? nullptr : it->second;
  }
  std::shared_ptr<T> remove(uintptr_t h) {
    std::lock_guard lock(mutex_);
    auto it = objects_.find(h);
    if (it == objects_.end()) return nullptr;
    auto object = std::move(it->second);
    objects_.erase(it);
    return object;
  }

 private:
  mutable std::mutex mutex_;
  std::unordered_map<uintptr_t, std::shared_ptr<T>> objects_;
  uintptr_t next_;
};

}  // namespace vlm::comctl
