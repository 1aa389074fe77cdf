// The desktop's window table: every window of every client, each parent's
// children in z-order, the handles set aside for clients, and the handle
// allocator whose high-water mark survives a server restart (so a new
// server never hands out a handle a live window still holds).
//
// The parents form a tree: a window never becomes its own ancestor, and
// every walk of the tree would end even if one did.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "link/Protocol.h"

namespace vlm::user {

class WindowTable {
 public:
  explicit WindowTable(std::string handleFile);

  // New handles for client `client`, which alone may register them.
  std::vector<uint32_t> reserve(int client, uint32_t count);
  // Adds a window for client `client`; hwnd 0 takes a new handle. Answers a
  // proto status and the handle.
  uint32_t add(proto::WindowInfo w, int client, uint32_t* hwnd);
  // Only a thread of the window's own process may change or remove it. A
  // parent that is the window or one of its descendants answers kBadParent.
  uint32_t update(const proto::WindowInfo& w, uint32_t pid);
  // Removes the window and its descendants.
  uint32_t remove(uint32_t hwnd, uint32_t pid);
  void removeClient(int client);
  uint32_t reorder(uint32_t hwnd, uint32_t after, uint32_t pid);

  const proto::WindowInfo* get(uint32_t hwnd) const;
  int clientOf(uint32_t hwnd) const;  // -1 when there is no such window
  uint32_t find(const proto::FindWindow& q) const;
  // GW_HWNDFIRST/LAST/NEXT/PREV among the window's siblings, GW_CHILD: its
  // first child; 0 when there is none.
  uint32_t relative(uint32_t hwnd, uint32_t cmd) const;
  std::vector<proto::WindowInfo> list(uint32_t root, bool topOnly) const;
  bool empty() const { return windows_.empty(); }
  // Whether every window is once among its parent's children and nowhere
  // else, and every parent is a window of the table with no window its own
  // ancestor (the fuzzer checks it after each step).
  bool consistent() const;

 private:
  struct Entry {
    proto::WindowInfo info;
    int client;
  };
  uint32_t newHandle();
  bool isWindowParent(uint32_t parent) const;  // a window, not 0 or the message-only parent
  // Whether `window` is `ancestor` or lies below it.
  bool isSelfOrBelow(uint32_t window, uint32_t ancestor) const;
  void unlink(uint32_t hwnd, uint32_t parent);
  void link(uint32_t hwnd, uint32_t parent);
  const std::vector<uint32_t>* siblingsOf(uint32_t parent) const;

  std::string handleFile_;
  uint32_t next_ = 0, reserved_ = 0;
  std::unordered_map<uint32_t, Entry> windows_;
  // Each parent's children (0: the top-level windows) in z-order, topmost
  // first: a new top-level window goes to the front, a new child after its
  // siblings.
  std::unordered_map<uint32_t, std::vector<uint32_t>> children_;
  std::unordered_map<uint32_t, int> reservations_;  // handle -> client
};

}  // namespace vlm::user
