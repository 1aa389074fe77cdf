#include "WindowTable.h"

#include <algorithm>
#include <fstream>

namespace vlm::user {

namespace {

constexpr uint32_t kFirstHandle = 0x00010010;
constexpr uint32_t kLastHandle = 0x7FFFFFF0;
constexpr uint32_t kBlock = 4096;

bool equalNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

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

uint32_t WindowTable::add(proto::WindowInfo w, int client, uint32_t* hwnd) {
  if (w.hwnd == 0) {
    w.hwnd = newHandle();
  } else if (windows_.count(w.hwnd)) {
    return proto::kHandleTaken;
  }
  if (w.parent && w.parent != proto::kMessageOnlyParent && !windows_.count(w.parent))
    return proto::kNoWindow;
  *hwnd = w.hwnd;
  if (w.parent)
    order_.push_back(w.hwnd);
  else
    order_.insert(order_.begin(), w.hwnd);
  windows_[w.hwnd] = Entry{std::move(w), client};
  return proto::kOk;
}

uint32_t WindowTable::update(const proto::WindowInfo& w, uint32_t pid) {
  auto it = windows_.find(w.hwnd);
  if (it == windows_.end()) return proto::kNoWindow;
  if (it->second.info.pid != pid) return proto::kNotOwner;
  auto& info = it->second.info;
  if (w.parent != info.parent) {
    if (w.parent && w.parent != proto::kMessageOnlyParent && !windows_.count(w.parent))
      return proto::kNoWindow;
    order_.erase(std::find(order_.begin(), order_.end(), w.hwnd));
    if (w.parent)
      order_.push_back(w.hwnd);
    else
      order_.insert(order_.begin(), w.hwnd);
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
  std::vector<uint32_t> doomed{hwnd};
  for (size_t i = 0; i < doomed.size(); ++i)
    for (auto& [h, e] : windows_)
      if (e.info.parent == doomed[i]) doomed.push_back(h);
  for (uint32_t h : doomed) {
    windows_.erase(h);
    order_.erase(std::find(order_.begin(), order_.end(), h));
  }
  return proto::kOk;
}

uint32_t WindowTable::reorder(uint32_t hwnd, uint32_t after, uint32_t pid) {
  auto it = windows_.find(hwnd);
  if (it == windows_.end()) return proto::kNoWindow;
  if (it->second.info.pid != pid) return proto::kNotOwner;
  uint32_t parent = it->second.info.parent;
  order_.erase(std::find(order_.begin(), order_.end(), hwnd));
  auto sibling = [&](uint32_t h) { return windows_.at(h).info.parent == parent; };
  if (after == 0) {
    // Before the first sibling.
    auto first = std::find_if(order_.begin(), order_.end(), sibling);
    order_.insert(first, hwnd);
  } else if (after == 1 || !windows_.count(after) || !sibling(after)) {
    // After the last sibling.
    auto last = std::find_if(order_.rbegin(), order_.rend(), sibling);
    order_.insert(last == order_.rend() ? order_.end() : last.base(), hwnd);
  } else {
    order_.insert(std::find(order_.begin(), order_.end(), after) + 1, hwnd);
  }
  return proto::kOk;
}

void WindowTable::removeClient(int client) {
  std::erase_if(windows_, [&](const auto& kv) { return kv.second.client == client; });
  std::erase_if(order_, [&](uint32_t h) { return !windows_.count(h); });
  // Children of other clients under a removed parent lose their parent too.
  for (auto& [h, e] : windows_)
    if (e.info.parent && e.info.parent != proto::kMessageOnlyParent &&
        !windows_.count(e.info.parent))
      e.info.parent = 0;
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
    if (q.byClass && !equalNoCase(w.className, q.className)) continue;
    if (q.byTitle && !equalNoCase(w.title, q.title)) continue;
    return h;
  }
  return 0;
}

void WindowTable::appendTree(uint32_t parent, std::vector<proto::WindowInfo>& out) const {
  for (uint32_t h : order_) {
    const auto& w = windows_.at(h).info;
    if (w.parent != parent) continue;
    out.push_back(w);
    appendTree(h, out);
  }
}

std::vector<proto::WindowInfo> WindowTable::list() const {
  std::vector<proto::WindowInfo> out;
  appendTree(0, out);
  return out;
}

}  // namespace vlm::user
