/*
 * Tracks windows in two maps that must agree: windows_ holds each window's record and client,
 * children_ each parent's handles in z-order. The methods that change the table keep the two in
 * step, and the walks rely on it when they look up a listed handle with windows_.at. Handles come
 * from newHandle, which records a mark in a file ahead of use. A reserved handle stays in
 * reservations_ until add takes it or its client is removed.
 */
#include "WindowTable.h"

#include <algorithm>
#include <fstream>
#include <unordered_set>

#include "kernel/asciicase.h"

namespace vlm::user {

namespace {

constexpr uint32_t kFirstHandle = 0x00010010;
constexpr uint32_t kLastHandle = 0x7FFFFFF0;
// Measured in handle values: newHandle steps by 2, so a full block holds 2048 handles.
constexpr uint32_t kBlock = 4096;
constexpr uint32_t kMaxReserve = 256;

// GetWindow's commands, as the window layer numbers them.
enum : uint32_t { kFirst = 0, kLast = 1, kNext = 2, kPrev = 3, kChild = 5 };

}  // namespace

WindowTable::WindowTable(std::string handleFile) : handleFile_(std::move(handleFile)) {
  unsigned long long mark = 0;
  std::ifstream(handleFile_) >> mark;
  // A missing, unreadable or out-of-range mark starts the handles at kFirstHandle. With reserved_
  // equal to next_, the first newHandle writes a new mark before it returns.
  next_ = mark >= kFirstHandle && mark < kLastHandle ? static_cast<uint32_t>(mark) : kFirstHandle;
  reserved_ = next_;
}

uint32_t WindowTable::newHandle() {
  for (;;) {
    if (next_ >= kLastHandle) next_ = kFirstHandle;  // wrapped: skip the live ones below
    if (next_ >= reserved_) {
      // Reserve a block ahead before handing out any handle of it.
      reserved_ = std::min(next_ + kBlock, kLastHandle);
      // Starting without a file, next_ is 0x10010, so 0x11010 is written, as decimal 69648. A
      // restarted server begins there and skips whatever was left of the block.
      std::ofstream(handleFile_, std::ios::trunc) << reserved_ << "\n";
    }
    uint32_t h = next_;
    next_ += 2;
    if (!windows_.count(h) && !reservations_.count(h)) return h;
  }
}

std::vector<uint32_t> WindowTable::reserve(int client, uint32_t count) {
  std::vector<uint32_t> out;
  // A larger request is cut short: asking for 1000 yields 256 handles.
  for (uint32_t i = 0; i < std::min(count, kMaxReserve); ++i) {
    uint32_t h = newHandle();
    reservations_[h] = client;
    out.push_back(h);
  }
  return out;
}

bool WindowTable::isWindowParent(uint32_t parent) const {
  return parent && parent != proto::kMessageOnlyParent;
}

bool WindowTable::isSelfOrBelow(uint32_t window, uint32_t ancestor) const {
  // At most one step per window: a walk that went on longer would be in a loop.
  for (size_t steps = 0; steps <= windows_.size() && isWindowParent(window); ++steps) {
    if (window == ancestor) return true;
    auto it = windows_.find(window);
    if (it == windows_.end()) return false;
    window = it->second.info.parent;
  }
  return false;
}

const std::vector<uint32_t>* WindowTable::siblingsOf(uint32_t parent) const {
  auto it = children_.find(parent);
  return it == children_.end() ? nullptr : &it->second;
}

void WindowTable::unlink(uint32_t hwnd, uint32_t parent) {
  auto it = children_.find(parent);
  if (it == children_.end()) return;
  // A list emptied by this must go too, as consistent() rejects an empty entry.
  std::erase(it->second, hwnd);
  if (it->second.empty()) children_.erase(it);
}

void WindowTable::link(uint32_t hwnd, uint32_t parent) {
  auto& siblings = children_[parent];
  if (parent)
    siblings.push_back(hwnd);
  else
    siblings.insert(siblings.begin(), hwnd);
}

uint32_t WindowTable::add(proto::WindowInfo w, int client, uint32_t* hwnd) {
  if (w.hwnd == 0) {
    w.hwnd = newHandle();
  } else if (windows_.count(w.hwnd)) {
    return proto::kHandleTaken;
  } else if (auto r = reservations_.find(w.hwnd); r != reservations_.end()) {
    if (r->second != client) return proto::kHandleTaken;
  }
  // A refusal here leaves the reservation in place, so the client can try again with the same
  // handle once the parent is known.
  if (isWindowParent(w.parent) && !windows_.count(w.parent))
    return w.parent == w.hwnd ? proto::kBadParent : proto::kNoWindow;
  reservations_.erase(w.hwnd);
  *hwnd = w.hwnd;
  link(w.hwnd, w.parent);
  windows_[w.hwnd] = Entry{std::move(w), client};
  return proto::kOk;
}

uint32_t WindowTable::update(const proto::WindowInfo& w, uint32_t pid) {
  auto it = windows_.find(w.hwnd);
  if (it == windows_.end()) return proto::kNoWindow;
  if (it->second.info.pid != pid) return proto::kNotOwner;
  auto& info = it->second.info;
  // Relinking only on a real change of parent keeps the window's place in the z-order.
  if (w.parent != info.parent) {
    if (isWindowParent(w.parent) && !windows_.count(w.parent)) return proto::kNoWindow;
    // Climbs from the new parent: if B is a child of A, giving A the parent B goes from B to A and
    // answers kBadParent. It comes before unlink, so a refusal changes nothing.
    if (isSelfOrBelow(w.parent, w.hwnd)) return proto::kBadParent;
    unlink(w.hwnd, info.parent);
    link(w.hwnd, w.parent);
  }
  info.parent = w.parent;
  info.owner = w.owner;
  info.style = w.style;
  info.exStyle = w.exStyle;
  info.title = w.title;
  info.left = w.left;
  info.top = w.top;
  info.right = w.right;
  info.bottom = w.bottom;
  return proto::kOk;
}

uint32_t WindowTable::remove(uint32_t hwnd, uint32_t pid) {
  auto it = windows_.find(hwnd);
  if (it == windows_.end()) return proto::kNoWindow;
  if (it->second.info.pid != pid) return proto::kNotOwner;
  // Only this window needs unlinking, since the loop below erases the child lists under it whole.
  // Descendants go with it whichever process made them.
  unlink(hwnd, it->second.info.parent);
  // The window and everything below it, each once.
  std::unordered_set<uint32_t> doomed{hwnd};
  std::vector<uint32_t> todo{hwnd};
  while (!todo.empty()) {
    uint32_t parent = todo.back();
    todo.pop_back();
    auto below = children_.find(parent);
    if (below == children_.end()) continue;
    for (uint32_t h : below->second)
      if (doomed.insert(h).second) todo.push_back(h);
    children_.erase(below);
  }
  for (uint32_t h : doomed) windows_.erase(h);
  return proto::kOk;
}

uint32_t WindowTable::reorder(uint32_t hwnd, uint32_t after, uint32_t pid) {
  auto it = windows_.find(hwnd);
  if (it == windows_.end()) return proto::kNoWindow;
  if (it->second.info.pid != pid) return proto::kNotOwner;
  if (after == hwnd) return proto::kOk;  // just below itself: where it is
  auto& siblings = children_[it->second.info.parent];
  // Taken out before the search, because erasing would invalidate the position found. With
  // siblings A, B, C, placing A after C leaves B, C and ends as B, C, A.
  std::erase(siblings, hwnd);
  auto below = after > 1 ? std::find(siblings.begin(), siblings.end(), after) : siblings.end();
  if (after == 0)
    siblings.insert(siblings.begin(), hwnd);
  else if (below != siblings.end())
    siblings.insert(below + 1, hwnd);
  else
    siblings.push_back(hwnd);  // HWND_BOTTOM, or a window that is no sibling
  return proto::kOk;
}

void WindowTable::removeClient(int client) {
  std::erase_if(reservations_, [&](const auto& kv) { return kv.second == client; });
  // Collected first, since erasing from windows_ inside a range loop over it would invalidate the
  // loop.
  std::vector<uint32_t> gone;
  for (const auto& [h, e] : windows_)
    if (e.client == client) gone.push_back(h);
  for (uint32_t h : gone) {
    auto it = windows_.find(h);
    unlink(h, it->second.info.parent);
    windows_.erase(it);
  }
  // Children of other clients under a removed parent lose their parent too:
  // they become top-level windows.
  for (uint32_t h : gone) {
    // The client's own windows left these lists in the loop above, so what remains belongs to
    // other clients and is still in windows_.
    auto below = children_.find(h);
    if (below == children_.end()) continue;
    // Moved out first, because link(o, 0) may insert into children_ and rehash it, which would
    // invalidate the iterator.
    std::vector<uint32_t> orphans = std::move(below->second);
    children_.erase(below);
    for (uint32_t o : orphans) {
      windows_.at(o).info.parent = 0;
      link(o, 0);
    }
  }
}

const proto::WindowInfo* WindowTable::get(uint32_t hwnd) const {
  auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : &it->second.info;
}

int WindowTable::clientOf(uint32_t hwnd) const {
  auto it = windows_.find(hwnd);
  return it == windows_.end() ? -1 : it->second.client;
}

uint32_t WindowTable::find(const proto::FindWindow& q) const {
  const auto* siblings = siblingsOf(q.parent);
  if (!siblings) return 0;
  // With `after` set, matching starts past that sibling; if it is not in the list, the answer is
  // 0.
  bool passed = q.after == 0;
  for (uint32_t h : *siblings) {
    if (!passed) {
      passed = h == q.after;
      continue;
    }
    const auto& w = windows_.at(h).info;
    if (q.byClass && !equalsNoCase(w.className, q.className)) continue;
    if (q.byTitle && !equalsNoCase(w.title, q.title)) continue;
    return h;
  }
  return 0;
}

uint32_t WindowTable::relative(uint32_t hwnd, uint32_t cmd) const {
  auto it = windows_.find(hwnd);
  if (it == windows_.end()) return 0;
  if (cmd == kChild) {
    const auto* below = siblingsOf(hwnd);
    return below && !below->empty() ? below->front() : 0;
  }
  const auto* siblings = siblingsOf(it->second.info.parent);
  if (!siblings || siblings->empty()) return 0;
  auto at = std::find(siblings->begin(), siblings->end(), hwnd);
  switch (cmd) {
    case kFirst: return siblings->front();
    case kLast: return siblings->back();
    case kNext: return at != siblings->end() && at + 1 != siblings->end() ? *(at + 1) : 0;
    case kPrev: return at != siblings->end() && at != siblings->begin() ? *(at - 1) : 0;
    default: return 0;
  }
}

std::vector<proto::WindowInfo> WindowTable::list(uint32_t root, bool topOnly) const {
  // A walk from the root's children down, each window followed by its
  // descendants; every window once.
  std::vector<proto::WindowInfo> out;
  std::unordered_set<uint32_t> listed;
  std::vector<std::pair<const std::vector<uint32_t>*, size_t>> stack;
  // Top-level A and B, with C below A, are listed as A, C, B, or as A, B with topOnly. The root
  // itself is left out.
  if (const auto* top = siblingsOf(root)) stack.emplace_back(top, 0);
  while (!stack.empty()) {
    // These refer into the stack's last element, which emplace_back may move, so `next` advances
    // before the push and neither is used after it.
    auto& [siblings, next] = stack.back();
    if (next == siblings->size()) {
      stack.pop_back();
      continue;
    }
    uint32_t h = (*siblings)[next++];
    if (!listed.insert(h).second) continue;
    out.push_back(windows_.at(h).info);
    if (topOnly) continue;
    if (const auto* below = siblingsOf(h)) stack.emplace_back(below, 0);
  }
  return out;
}

bool WindowTable::consistent() const {
  std::unordered_set<uint32_t> seen;
  for (const auto& [parent, siblings] : children_) {
    if (siblings.empty()) return false;
    for (uint32_t h : siblings) {
      auto it = windows_.find(h);
      if (it == windows_.end() || it->second.info.parent != parent || !seen.insert(h).second)
        return false;
    }
  }
  // Each listed handle was found to be a distinct window, so equal sizes mean that no window is
  // missing from the lists.
  if (seen.size() != windows_.size()) return false;
  for (const auto& [h, e] : windows_) {
    if (isWindowParent(e.info.parent) && !windows_.count(e.info.parent)) return false;
    if (isWindowParent(e.info.parent) && isSelfOrBelow(e.info.parent, h)) return false;
    if (reservations_.count(h)) return false;
  }
  return true;
}

}  // namespace vlm::user
