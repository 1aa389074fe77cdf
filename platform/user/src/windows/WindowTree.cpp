/*
 * Holds the process's windows in a table from handle to record and answers questions about the
 * tree from it. Records name their parents and children by handle, so each step up or down goes
 * through the table. The functions that search or change the table do so under one lock and hand
 * out shared pointers, which keep a record alive after it has left the table.
 */
#include <algorithm>
#include <unordered_map>

#include "link/ProcessInfo.h"
#include "windows/Window.h"
#include "windows/WindowClasses.h"

namespace vlm::user {

namespace {

// Reached only with WindowTree::lock held. It is never freed, so it outlasts the destructors that
// run at exit.
std::unordered_map<uint32_t, WindowPtr>& table() {
  static auto* t = new std::unordered_map<uint32_t, WindowPtr>;
  return *t;
}

}  // namespace

proto::WindowInfo Window::info() const {
  proto::WindowInfo i;
  i.hwnd = handle;
  i.parent = parent;
  i.owner = owner;
  i.style = style;
  i.exStyle = exStyle;
  i.className = cls ? cls->name : std::string();
  i.title = title;
  // A child's rectangle is in its parent's client coordinates and is left out; other windows send
  // theirs.
  if (!isChild()) {
    i.left = rect.left;
    i.top = rect.top;
    i.right = rect.right;
    i.bottom = rect.bottom;
  }
  return i;
}

uint32_t handleOf(HWND hwnd) { return static_cast<uint32_t>(reinterpret_cast<ULONG_PTR>(hwnd)); }

HWND hwndOf(uint32_t handle) { return reinterpret_cast<HWND>(static_cast<ULONG_PTR>(handle)); }

// Recursive because functions that hold it call others that take it again: add calls parentOf,
// which calls get.
std::recursive_mutex& WindowTree::lock() {
  static auto* m = new std::recursive_mutex;
  return *m;
}

WindowPtr WindowTree::get(uint32_t handle) {
  if (!handle) return nullptr;
  std::lock_guard guard(lock());
  auto it = table().find(handle);
  return it == table().end() ? nullptr : it->second;
}

WindowPtr WindowTree::own(HWND hwnd) {
  WindowPtr w = get(hwnd);
  return w && w->threadId == currentThreadId() ? w : nullptr;
}

void WindowTree::add(const WindowPtr& w) {
  std::lock_guard guard(lock());
  table()[w->handle] = w;
  // parentOf answers null for a top-level or message-only window, which therefore enters the table
  // and no child list.
  if (WindowPtr p = parentOf(*w)) p->children.pushBack(w->handle);
}

void WindowTree::remove(const WindowPtr& w) {
  std::lock_guard guard(lock());
  // The parent forgets the handle under the same lock as the table, so no other thread that holds
  // the lock sees a half-removed window. Those who still hold the record can tell from destroyed
  // that it is gone.
  if (WindowPtr p = parentOf(*w)) p->children.erase(w->handle);
  table().erase(w->handle);
  w->destroyed = true;
}

std::vector<WindowPtr> WindowTree::ofThread(DWORD threadId) {
  std::lock_guard guard(lock());
  std::vector<WindowPtr> out;
  for (auto& [h, w] : table())
    if (w->threadId == threadId) out.push_back(w);
  return out;
}

// A copy in no particular order. The caller can walk it without the lock, but a window in it may
// be destroyed meanwhile.
std::vector<WindowPtr> WindowTree::all() {
  std::lock_guard guard(lock());
  std::vector<WindowPtr> out;
  for (auto& [h, w] : table()) out.push_back(w);
  return out;
}

std::vector<WindowPtr> WindowTree::children(const Window& w) {
  std::lock_guard guard(lock());
  std::vector<WindowPtr> out;
  out.reserve(w.children.size());
  // The list holds handles only, and one without a record in the table is passed over.
  w.children.forEach([&](uint32_t h) {
    auto it = table().find(h);
    if (it != table().end()) out.push_back(it->second);
  });
  return out;
}

// Also null when the parent's handle is not in this process's table; callers then treat the window
// as the top of its tree.
WindowPtr WindowTree::parentOf(const Window& w) {
  if (!w.isChild()) return nullptr;
  return get(w.parent);
}

WindowPtr WindowTree::topLevelOf(const WindowPtr& w) {
  WindowPtr at = w;
  // At most one step per window of the process: the tree has no loops,
  // and the walk ends even if it had one.
  for (size_t steps = 0; at && steps < 4096; ++steps) {
    WindowPtr p = parentOf(*at);
    if (!p) return at;
    at = p;
  }
  return at;
}

void WindowTree::restack(const Window& w, HWND after) {
  std::lock_guard guard(lock());
  WindowPtr p = parentOf(w);
  if (!p) return;
  auto& siblings = p->children;
  uint32_t below = handleOf(after);
  // Checked before the order is touched, since a window cannot serve as its own place mark.
  if (below == w.handle) return;  // just below itself: where it is
  // There is no separate group of topmost children: these values all mean the front of the list.
  if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
    siblings.pushFront(w.handle);
  } else if (after == HWND_BOTTOM) {
    siblings.pushBack(w.handle);
  } else {
    siblings.insertAfter(below, w.handle);
  }
}

// Climbs from `handle` towards the top under one lock, so the chain cannot change on the way.
// Handles are compared before the record is looked up, and owners are not followed: a popup is not
// below its owner. A handle of 0 answers false.
bool isSelfOrDescendant(uint32_t ancestor, uint32_t handle) {
  std::lock_guard guard(WindowTree::lock());
  for (int depth = 0; handle && depth < 4096; ++depth) {
    if (handle == ancestor) return true;
    WindowPtr w = WindowTree::get(handle);
    if (!w || !w->isChild()) return false;
    handle = w->parent;
  }
  return false;
}

LRESULT callWindowProc(const WindowPtr& w, UINT msg, WPARAM wParam, LPARAM lParam) {
  // `w` may refer to a pointer that the procedure resets, for instance by destroying the window,
  // so the call holds a reference of its own. The tree's lock is not taken here.
  WindowPtr keep = w;
  WNDPROC proc = keep->proc;
  return proc ? proc(keep->hwnd(), msg, wParam, lParam) : 0;
}

}  // namespace vlm::user
