// Finding, walking and listing windows. The children of a window of this
// process come from the process's own tree; top-level windows (whose order
// is the desktop's) and windows of other processes from the desktop server.
#include <optional>

#include "link/ServerLink.h"
#include "paint/Paint.h"
#include "link/Errors.h"
#include "windows/Geometry.h"
#include "windows/RemoteWindow.h"

using namespace vlm::user;

namespace {

// Every window below `root` (0: the top-level windows), from the server;
// nullopt (and the last error set) when the server could not be asked.
std::optional<std::vector<proto::WindowInfo>> desktopWindows(uint32_t root, bool topOnly) {
  ServerLink* link = ServerLink::current();
  if (!link) return std::nullopt;
  proto::ListWindows req;
  req.root = root;
  req.topOnly = topOnly ? 1 : 0;
  auto r = link->call(req);
  if (!r) return std::nullopt;
  return std::move(r->windows);
}

// Calls `each` for every descendant of a window of this process, each
// followed by its own descendants; false when `each` stopped.
template <class F> bool forEachDescendant(const Window& w, F&& each) {
  for (auto& c : WindowTree::children(w)) {
    if (c->destroyed) continue;
    if (!each(c) || !forEachDescendant(*c, each)) return false;
  }
  return true;
}

HWND serverRelative(HWND hwnd, UINT cmd) {
  ServerLink* link = ServerLink::current();
  if (!link) return nullptr;
  proto::Relative req;
  req.hwnd = handleOf(hwnd);
  req.cmd = cmd;
  auto r = link->call(req);
  if (!r) return nullptr;
  noteStatus(r->status);
  return hwndOf(r->hwnd);
}

}  // namespace

HWND WINAPI FindWindowExA(HWND hWndParent, HWND hWndChildAfter, LPCSTR lpszClass,
                          LPCSTR lpszWindow) {
  if (lpszClass && IS_INTRESOURCE(lpszClass)) return nullptr;  // atoms are private to a process here
  ServerLink* link = ServerLink::current();
  if (!link) return nullptr;
  proto::FindWindow req;
  req.parent = hWndParent == HWND_MESSAGE ? proto::kMessageOnlyParent : handleOf(hWndParent);
  req.after = handleOf(hWndChildAfter);
  if (lpszClass) {
    req.byClass = 1;
    req.className = lpszClass;
  }
  if (lpszWindow) {
    req.byTitle = 1;
    req.title = lpszWindow;
  }
  auto r = link->call(req);
  return r ? hwndOf(r->hwnd) : nullptr;
}

HWND WINAPI FindWindowA(LPCSTR lpClassName, LPCSTR lpWindowName) {
  return FindWindowExA(nullptr, nullptr, lpClassName, lpWindowName);
}

BOOL WINAPI EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam) {
  if (!lpEnumFunc) return FALSE;
  auto all = desktopWindows(0, true);
  if (!all) return FALSE;
  for (const auto& w : *all)
    if (!lpEnumFunc(hwndOf(w.hwnd), lParam)) return FALSE;
  return TRUE;
}

BOOL WINAPI EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam) {
  if (!lpEnumFunc) return FALSE;
  // Every descendant, each followed by its own descendants.
  if (WindowPtr w = WindowTree::get(hWndParent)) {
    return forEachDescendant(*w, [&](const WindowPtr& c) { return lpEnumFunc(c->hwnd(), lParam) != FALSE; })
               ? TRUE
               : FALSE;
  }
  auto all = desktopWindows(handleOf(hWndParent), false);
  if (!all) return FALSE;
  for (const auto& w : *all)
    if (!lpEnumFunc(hwndOf(w.hwnd), lParam)) return FALSE;
  return TRUE;
}

HWND WINAPI GetWindow(HWND hWnd, UINT uCmd) {
  if (uCmd == GW_OWNER) {
    auto i = windowInfo(hWnd);
    return i && !(i->style & WS_CHILD) ? hwndOf(i->owner) : nullptr;
  }
  if (uCmd > GW_CHILD) return fail<HWND>(nullptr, ERROR_INVALID_GW_COMMAND);
  WindowPtr w = WindowTree::get(hWnd);
  if (!w) return serverRelative(hWnd, uCmd);
  if (uCmd == GW_CHILD) {
    std::lock_guard lock(WindowTree::lock());
    return hwndOf(w->children.front());
  }
  WindowPtr p = WindowTree::parentOf(*w);
  // Top-level windows are in the desktop's order.
  if (!p) return serverRelative(hWnd, uCmd);
  std::lock_guard lock(WindowTree::lock());
  const ChildOrder& siblings = p->children;
  switch (uCmd) {
    case GW_HWNDFIRST: return hwndOf(siblings.front());
    case GW_HWNDLAST: return hwndOf(siblings.back());
    case GW_HWNDNEXT: return hwndOf(siblings.next(w->handle));
    case GW_HWNDPREV: return hwndOf(siblings.prev(w->handle));
    default: return nullptr;
  }
}

HWND WINAPI GetTopWindow(HWND hWnd) { return hWnd ? GetWindow(hWnd, GW_CHILD) : FindWindowExA(nullptr, nullptr, nullptr, nullptr); }

HWND WINAPI ChildWindowFromPointEx(HWND hWndParent, POINT pt, UINT flags) {
  WindowPtr w = WindowTree::get(hWndParent);
  if (!w) return nullptr;
  if (!inside(clientArea(*w), pt)) return nullptr;
  // The topmost child under the point, or the window itself.
  for (auto& c : WindowTree::children(*w)) {
    if (!inside(c->rect, pt)) continue;
    if ((flags & CWP_SKIPINVISIBLE) && !(c->style & WS_VISIBLE)) continue;
    if ((flags & CWP_SKIPDISABLED) && (c->style & WS_DISABLED)) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (c->exStyle & WS_EX_TRANSPARENT)) continue;
    return c->hwnd();
  }
  return hWndParent;
}

HWND WINAPI ChildWindowFromPoint(HWND hWndParent, POINT pt) {
  return ChildWindowFromPointEx(hWndParent, pt, CWP_ALL);
}

HWND WINAPI RealChildWindowFromPoint(HWND hWndParent, POINT pt) {
  return ChildWindowFromPointEx(hWndParent, pt, CWP_SKIPINVISIBLE);
}

HWND WINAPI WindowFromPoint(POINT pt) {
  // The deepest visible, enabled window of this process under the point,
  // in the topmost of its top-level windows.
  for (const WindowPtr& top : WindowTree::all()) {
    if (top->isChild() || !(top->style & WS_VISIBLE) || top->parent == proto::kMessageOnlyParent) continue;
    if (!inside(windowRectOnScreen(*top), pt)) continue;
    WindowPtr at = top;
    for (int depth = 0; depth < 4096; ++depth) {
      POINT c = clientScreenOrigin(*at);
      POINT local{pt.x - c.x, pt.y - c.y};
      HWND below = ChildWindowFromPointEx(at->hwnd(), local, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED);
      if (!below || below == at->hwnd()) break;
      at = WindowTree::get(below);
    }
    return at->hwnd();
  }
  return nullptr;
}
