#include "WindowTable.h"

#include <algorithm>
#include <fstream>
#include <unordered_set>

#include "kernel/asciicase.h"

namespace vlm::user {

namespace {

constexpr uint32_t kFirstHandle = 0x00010010;
constexpr uint32_t kLastHandle = 0x7FFFFFF0;
constexpr uint32_t kBlock = 4096;

}  // namespace

WindowTable::WindowTable(std::string handleFile) : handleFile_(std::move(handleFile)) {
  unsigned long long mark = 0;
  std::ifstream(handleFile_) >> mark;
  next_ = mark >= kFirstHandle && mark < kLastHandle ? static_cast<uint32_t>(mark) : kFirstHandle;
  reserved_ = next_;
}

uint32_t WindowTable::newHandle() {
  for (;;) {
    if (next_ >= kLastHandle) next_ = kFirstHandle;  // wrapped: skip the live ones below
    if (next_ >= reserved_) {
      // Reserve a block ahead before handing out any handle of it.
      reserved_ = std::min(next_ + kBlock, kLastHandle);
      std::ofstream(handleFile_, std::ios::trunc) << reserved_ << "\n";
    }
    uint32_t h = next_;
    next_ += 2;
    if (!windows_.count(h)) return h;
  }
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

void WindowTable::unlinkOrder(uint32_t hwnd) {
  auto it = std::find(order_.begin(), order_.end(), hwnd);
  if (it != order_.end()) order_.erase(it);
}

void WindowTable::linkOrder(uint32_t hwnd, uint32_t parent) {
  if (parent)
    order_.push_back(hwnd);
  else
    order_.insert(order_.begin(), hwnd);
}

uint32_t WindowTable::add(proto::WindowInfo w, int client, uint32_t* hwnd) {
  if (w.hwnd == 0) {
    w.hwnd = newHandle();
  } else if (windows_.count(w.hwnd)) {
    return proto::kHandleTaken;
  }
  if (isWindowParent(w.parent) && !windows_.count(w.parent))
    return w.parent == w.hwnd ? proto::kBadParent : proto::kNoWindow;
  *hwnd = w.hwnd;
  linkOrder(w.hwnd, w.parent);
  windows_[w.hwnd] = Entry{std::move(w), client};
  return proto::kOk;
}

uint32_t WindowTable::update(const proto::WindowInfo& w, uint32_t pid) {
  auto it = windows_.find(w.hwnd);
  if (it == windows_.end()) return proto::kNoWindow;
  if (it->second.info.pid != pid) return proto::kNotOwner;
  auto& info = it->second.info;
  if (w.parent != info.parent) {
    if (isWindowParent(w.parent) && !windows_.count(w.parent)) return proto::kNoWindow;
    if (isSelfOrBelow(w.parent, w.hwnd)) return proto::kBadParent;
    unlinkOrder(w.hwnd);
    linkOrder(w.hwnd, w.parent);
  }
  info.parent = w.parent;
  info.owner = w.owner;
  info.style = w.style;
  info.exStyle = w.exStyle;
  info.title = w.title;
  return proto::kOk;
}

uint32_t WindowTable::remove(uint32_t hwnd, uint32_t pid) {
  auto it = windows_.find(hwnd);
  if (it == windows_.end()) return proto::kNoWindow;
  if (it->second.info.pid != pid) return proto::kNotOwner;
  std::unordered_set<uint32_t> doomed{hwnd};
  std::vector<uint32_t> todo{hwnd};
  while (!todo.empty()) {
    uint32_t parent = todo.back();
    todo.pop_back();
    for (auto& [h, e] : windows_)
      if (e.info.parent == parent && doomed.insert(h).second) todo.push_back(h);
  }
  for (uint32_t h : doomed) windows_.erase(h);
  std::erase_if(order_, [&](uint32_t h) { return doomed.count(h) != 0; });
  return proto::kOk;
}

uint32_t WindowTable::reorder(uint32_t hwnd, uint32_t after, uint32_t pid) {
  auto it = windows_.find(hwnd);
  if (it == windows_.end()) return proto::kNoWindow;
  if (it->second.info.pid != pid) return proto::kNotOwner;
  if (after == hwnd) return proto::kOk;  // just below itself: where it is
  uint32_t parent = it->second.info.parent;
  auto sibling = [&](uint32_t h) { return windows_.at(h).info.parent == parent; };
  unlinkOrder(hwnd);
  auto below = after > 1 && windows_.count(after) && sibling(after)
                   ? std::find(order_.begin(), order_.end(), after)
                   : order_.end();
  if (after == 0) {
    // Before the first sibling.
    order_.insert(std::find_if(order_.begin(), order_.end(), sibling), hwnd);
  } else if (below != order_.end()) {
    order_.insert(below + 1, hwnd);
  } else {
    // After the last sibling (HWND_BOTTOM, or a window that is not one).
    auto last = std::find_if(order_.rbegin(), order_.rend(), sibling);
    order_.insert(last == order_.rend() ? order_.end() : last.base(), hwnd);
  }
  return proto::kOk;
}

void WindowTable::removeClient(int client) {
  std::erase_if(windows_, [&](const auto& kv) { return kv.second.client == client; });
  std::erase_if(order_, [&](uint32_t h) { return !windows_.count(h); });
  // Children of other clients under a removed parent lose their parent too.
  for (auto& [h, e] : windows_)
    if (isWindowParent(e.info.parent) && !windows_.count(e.info.parent)) e.info.parent = 0;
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
  bool passed = q.after == 0;
  for (uint32_t h : order_) {
    const auto& w = windows_.at(h).info;
    if (w.parent != q.parent) continue;
    if (!passed) {
      passed = h == q.after;
      continue;
    }
    if (q.byClass && !equalsNoCase(w.className, q.className)) continue;
    if (q.byTitle && !equalsNoCase(w.title, q.title)) continue;
    return h;
  }
  return 0;
}

std::vector<proto::WindowInfo> WindowTable::list() const {
  // Each parent's children in z-order, then a walk from the top-level
  // windows down, each window followed by its descendants.
  std::unordered_map<uint32_t, std::vector<uint32_t>> children;
  for (uint32_t h : order_) children[windows_.at(h).info.parent].push_back(h);
  std::vector<proto::WindowInfo> out;
  std::unordered_set<uint32_t> listed;
  std::vector<std::pair<const std::vector<uint32_t>*, size_t>> stack;
  stack.emplace_back(&children[0], 0);
  while (!stack.empty()) {
    auto& [siblings, next] = stack.back();
    if (next == siblings->size()) {
      stack.pop_back();
      continue;
    }
    uint32_t h = (*siblings)[next++];
    if (!listed.insert(h).second) continue;
    out.push_back(windows_.at(h).info);
    auto below = children.find(h);
    if (below != children.end()) stack.emplace_back(&below->second, 0);
  }
  return out;
}

bool WindowTable::consistent() const {
  if (order_.size() != windows_.size()) return false;
  std::unordered_set<uint32_t> seen;
  for (uint32_t h : order_)
    if (!windows_.count(h) || !seen.insert(h).second) return false;
  for (const auto& [h, e] : windows_) {
    if (isWindowParent(e.info.parent) && !windows_.count(e.info.parent)) return false;
    if (isWindowParent(e.info.parent) && isSelfOrBelow(e.info.parent, h)) return false;
  }
  return true;
}

}  // namespace vlm::user
