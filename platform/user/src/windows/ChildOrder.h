// A window's children in z-order, topmost first. Each child knows its
// neighbours, so the sibling below or above a child, and a child's removal,
// are found at once instead of by searching the list: a walk through all
// the children (the tab order, a dialog's controls) grows linearly with
// their number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace vlm::user {

class ChildOrder {
 public:
  bool empty() const { return first_ == 0; }
  size_t size() const { return links_.size(); }
  bool contains(uint32_t child) const { return links_.count(child) != 0; }
  // The topmost and the bottom child; 0 when there is none.
  uint32_t front() const { return first_; }
  uint32_t back() const { return last_; }
  // The child below or above `child`; 0 at the end of the list and for a
  // window that is not in it.
  uint32_t next(uint32_t child) const;
  uint32_t prev(uint32_t child) const;

  // A child already in the list is moved, not added twice.
  void pushBack(uint32_t child);
  void pushFront(uint32_t child);
  // Puts `child` just below `after`; at the bottom when `after` is not in
  // the list.
  void insertAfter(uint32_t after, uint32_t child);
  void erase(uint32_t child);

  // Calls each(child) from the topmost child down.
  template <class F> void forEach(F&& each) const {
    for (uint32_t h = first_; h != 0; h = next(h)) each(h);
  }

 private:
  struct Links {
    uint32_t prev = 0;
    uint32_t next = 0;
  };
  // Links `child` (not in the list) between `above` and `below` (0: an end).
  void link(uint32_t child, uint32_t above, uint32_t below);

  std::unordered_map<uint32_t, Links> links_;
  uint32_t first_ = 0;
  uint32_t last_ = 0;
};

}  // namespace vlm::user
