/*
 * Keeps the process's windows in one map from handle to shared pointer, behind one mutex. Lookups
 * hand out shared pointers, so a window removed from the map lives on until its last holder lets
 * go. The mutex covers the map, not the fields of a window a caller already holds. publishWindow
 * sends a window's description to the desktop server and does not touch the map.
 */
#include "LocalWindows.h"

#include <map>
#include <mutex>

#include "ServerLink.h"
#include "kernel/winbase.h"

namespace vlm::user {

namespace {

std::mutex mu;
std::map<uint32_t, std::shared_ptr<LocalWindow>>& table() {
  static auto* t = new std::map<uint32_t, std::shared_ptr<LocalWindow>>;
  return *t;
}

}  // namespace

// pid and tid are left at 0.
proto::WindowInfo LocalWindow::info() const {
  proto::WindowInfo i;
  i.hwnd = handle;
  i.parent = parent;
  i.owner = owner;
  i.style = style;
  i.exStyle = exStyle;
  i.className = className;
  i.title = title;
  return i;
}

uint32_t handleOf(HWND hwnd) {
  return static_cast<uint32_t>(reinterpret_cast<ULONG_PTR>(hwnd));
}
HWND hwndOf(uint32_t handle) { return reinterpret_cast<HWND>(static_cast<ULONG_PTR>(handle)); }

// Walks up the parents from handle, stopping at a window that is unknown here or lacks WS_CHILD.
// The limit of 256 steps ends the walk even if parents form a loop.
bool isSelfOrDescendant(uint32_t ancestor, uint32_t handle) {
  std::lock_guard lock(mu);
  for (int depth = 0; handle && depth < 256; ++depth) {
    if (handle == ancestor) return true;
    auto it = table().find(handle);
    if (it == table().end() || !(it->second->style & WS_CHILD)) return false;
    handle = it->second->parent;
  }
  return false;
}

// A window already stored under the same handle is replaced.
void LocalWindows::add(std::shared_ptr<LocalWindow> w) {
  std::lock_guard lock(mu);
  table()[w->handle] = std::move(w);
}

void LocalWindows::remove(uint32_t handle) {
  std::lock_guard lock(mu);
  table().erase(handle);
}

std::shared_ptr<LocalWindow> LocalWindows::get(uint32_t handle) {
  std::lock_guard lock(mu);
  auto it = table().find(handle);
  return it == table().end() ? nullptr : it->second;
}

std::shared_ptr<LocalWindow> LocalWindows::get(HWND hwnd) { return get(handleOf(hwnd)); }

std::vector<std::shared_ptr<LocalWindow>> LocalWindows::ofThread(DWORD threadId) {
  std::lock_guard lock(mu);
  std::vector<std::shared_ptr<LocalWindow>> out;
  for (auto& [h, w] : table())
    if (w->threadId == threadId) out.push_back(w);
  return out;
}

std::vector<std::shared_ptr<LocalWindow>> LocalWindows::all() {
  std::lock_guard lock(mu);
  std::vector<std::shared_ptr<LocalWindow>> out;
  for (auto& [h, w] : table()) out.push_back(w);
  return out;
}

uint32_t publishWindow(const LocalWindow& w) {
  ServerLink* link = ServerLink::current();
  if (!link) return proto::kNoWindow;
  proto::UpdateWindow req;
  req.window = w.info();
  auto r = link->call(req);
  // Without a reply, the last error tells a request too large to send from a lost link.
  if (!r) return GetLastError() == ERROR_NOT_ENOUGH_MEMORY ? proto::kTooLarge : proto::kNoWindow;
  if (r->status == proto::kBadParent) SetLastError(ERROR_INVALID_PARAMETER);
  return r->status;
}

}  // namespace vlm::user
