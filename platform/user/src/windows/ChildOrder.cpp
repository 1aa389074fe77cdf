/*
 * Keeps the children as a doubly linked list inside a hash map, where 0 means no neighbour. Adding
 * a child erases it first and then links it, so a move leaves no stale neighbours.
 */
#include "windows/ChildOrder.h"

namespace vlm::user {

uint32_t ChildOrder::next(uint32_t child) const {
  auto it = links_.find(child);
  return it == links_.end() ? 0 : it->second.next;
}

uint32_t ChildOrder::prev(uint32_t child) const {
  auto it = links_.find(child);
  return it == links_.end() ? 0 : it->second.prev;
}

void ChildOrder::link(uint32_t child, uint32_t above, uint32_t below) {
  links_[child] = Links{above, below};
  if (above) links_[above].next = child;
  else first_ = child;
  if (below) links_[below].prev = child;
  else last_ = child;
}

void ChildOrder::pushBack(uint32_t child) {
  erase(child);
  link(child, last_, 0);
}

void ChildOrder::pushFront(uint32_t child) {
  // Comes before first_ is read, or a child already in front would be linked to itself.
  erase(child);
  link(child, 0, first_);
}

void ChildOrder::insertAfter(uint32_t after, uint32_t child) {
  // Erasing the child here would remove the anchor too.
  if (after == child) return;
  erase(child);
  if (!contains(after)) return link(child, last_, 0);
  link(child, after, next(after));
}

void ChildOrder::erase(uint32_t child) {
  auto it = links_.find(child);
  if (it == links_.end()) return;
  Links l = it->second;
  links_.erase(it);
  if (l.prev) links_[l.prev].next = l.next;
  else first_ = l.next;
  if (l.next) links_[l.next].prev = l.prev;
  else last_ = l.prev;
}

}  // namespace vlm::user
