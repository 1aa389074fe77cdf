// Finding and listing the windows of the desktop.
#include <optional>

#include "LocalWindows.h"
#include "ServerLink.h"

using namespace vlm::user;

namespace {

// Every window of the desktop; nullopt (and the last error set) when the
// server could not be asked.
std::optional<std::vector<proto::WindowInfo>> desktopWindows() {
  ServerLink* link = ServerLink::current();
  if (!link) return std::nullopt;
  proto::ListWindows req;
  auto r = link->call(req);
  if (!r) return std::nullopt;
  return std::move(r->windows);
}

}  // namespace

// The search itself is done by the server, so windows of other processes are found too. Null
// stands both for no match and for a server that could not be asked.
HWND WINAPI FindWindowExA(HWND hWndParent, HWND hWndChildAfter, LPCSTR lpszClass,
                          LPCSTR lpszWindow) {
  ServerLink* link = ServerLink::current();
  if (!link) return nullptr;
  proto::FindWindow req;
  req.parent = hWndParent == HWND_MESSAGE ? proto::kMessageOnlyParent : handleOf(hWndParent);
  req.after = handleOf(hWndChildAfter);
  // Each criterion has its own flag, so a null argument leaves that criterion out of the search.
  if (lpszClass) {
    if (IS_INTRESOURCE(lpszClass)) return nullptr;  // atoms are private to a process here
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

// The list is taken before the first callback, so windows created or destroyed by callbacks do not
// change the walk, and a handle passed late may already be gone. A callback that answers FALSE
// ends the walk and makes the result FALSE.
BOOL WINAPI EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam) {
  if (!lpEnumFunc) return FALSE;
  auto all = desktopWindows();
  if (!all) return FALSE;
  for (const auto& w : *all)
    if (w.parent == 0 && !lpEnumFunc(hwndOf(w.hwnd), lParam)) return FALSE;
  return TRUE;
}

BOOL WINAPI EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam) {
  if (!lpEnumFunc) return FALSE;
  // Every descendant, each followed by its own descendants.
  auto all = desktopWindows();
  if (!all) return FALSE;
  // One pass is enough only because a parent is listed before its children. Starting from 5, with
  // windows 7 (parent 5), 9 (parent 7) and 11 (parent 3), the callback gets 7 and 9; were 9 listed
  // before 7, it would be missed. The starting window itself is not reported.
  std::vector<uint32_t> inside{handleOf(hWndParent)};
  for (const auto& w : *all) {
    bool under = false;
    for (uint32_t h : inside) under = under || w.parent == h;
    if (!under) continue;
    inside.push_back(w.hwnd);
    if (!lpEnumFunc(hwndOf(w.hwnd), lParam)) return FALSE;
  }
  return TRUE;
}

// The owner comes from the window's record; the other relations are worked out from one list of
// the desktop's windows.
HWND WINAPI GetWindow(HWND hWnd, UINT uCmd) {
  if (uCmd == GW_OWNER) {
    auto w = LocalWindows::get(hWnd);
    if (w) return hwndOf(w->owner);
    return reinterpret_cast<HWND>(GetWindowLongPtrA(hWnd, GWLP_HWNDPARENT));
  }
  // A failed request becomes an empty list, so the window is not found in it and the answer is
  // null.
  auto all = desktopWindows().value_or(std::vector<proto::WindowInfo>{});
  const proto::WindowInfo* self = nullptr;
  for (const auto& w : all)
    if (w.hwnd == handleOf(hWnd)) self = &w;
  if (!self) return nullptr;
  if (uCmd == GW_CHILD) {
    // Takes the first child in list order, the same order that GW_HWNDFIRST uses.
    for (const auto& w : all)
      if (w.parent == self->hwnd) return hwndOf(w.hwnd);
    return nullptr;
  }
  // Siblings in z-order.
  std::vector<uint32_t> siblings;
  // The window itself is among its siblings, so the list is not empty and the search below finds
  // it. With siblings 4, 8, 15 and the window 8, at is 1: previous 4, next 15, first 4, last 15.
  for (const auto& w : all)
    if (w.parent == self->parent) siblings.push_back(w.hwnd);
  size_t at = 0;
  while (at < siblings.size() && siblings[at] != self->hwnd) ++at;
  switch (uCmd) {
    case GW_HWNDFIRST: return hwndOf(siblings.front());
    case GW_HWNDLAST: return hwndOf(siblings.back());
    case GW_HWNDNEXT: return at + 1 < siblings.size() ? hwndOf(siblings[at + 1]) : nullptr;
    case GW_HWNDPREV: return at > 0 ? hwndOf(siblings[at - 1]) : nullptr;
    default: return nullptr;
  }
}
