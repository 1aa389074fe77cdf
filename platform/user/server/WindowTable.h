// The desktop's window table: every window of every client, its z-order, and
// the handle allocator whose high-water mark survives a server restart (so
// a new server never hands out a handle a live window still holds).
//
// The parents form a tree: a window never becomes its own ancestor, and
// every walk of the tree would end even if one did.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "Protocol.h"

namespace vlm::user {

class WindowTable {
 public:
  explicit WindowTable(std::string handleFile);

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
  std::vector<proto::WindowInfo> list() const;
  bool empty() const { return windows_.empty(); }
  // Whether the z-order holds every window once and nothing else, and every
  // parent is a window of the table (the fuzzer checks it after each step).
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
  void unlinkOrder(uint32_t hwnd);
  void linkOrder(uint32_t hwnd, uint32_t parent);

  std::string handleFile_;
  uint32_t next_ = 0, reserved_ = 0;
  std::unordered_map<uint32_t, Entry> windows_;
  // z-order: a top-level window goes to the front, a child after its
  // siblings; the order of one parent's windows is their order here.
  std::vector<uint32_t> order_;
};

}  // namespace vlm::user
