// Menu bars in the frames of top-level windows (the non-client area's
// hooks), SetMenu and GetMenu, and each window's system menu.
#include "menus/WindowMenus.h"

#include <map>
#include <mutex>

#include "link/Errors.h"
#include "menus/MenuLayout.h"
#include "menus/MenuLoop.h"
#include "menus/MenuTable.h"
#include "paint/NonClient.h"
#include "paint/Paint.h"
#include "windows/Geometry.h"
#include "windows/WindowClasses.h"

namespace vlm::user {

namespace {

// Maps a window's handle to its own system menu, created when GetSystemMenu first asks for it. A
// window without an entry counts as having the unchanged standard menu.
struct SystemMenus {
  std::mutex mu;
  std::map<uint32_t, HMENU> copies;
};

SystemMenus& systemMenus() {
  static SystemMenus* s = new SystemMenus;
  return *s;
}

HMENU standardSystemMenu() {
  HMENU m = CreatePopupMenu();
  AppendMenuA(m, MF_STRING, SC_RESTORE, "&Restore");
  AppendMenuA(m, MF_STRING, SC_MOVE, "&Move");
  AppendMenuA(m, MF_STRING, SC_SIZE, "&Size");
  AppendMenuA(m, MF_STRING, SC_MINIMIZE, "Mi&nimize");
  AppendMenuA(m, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
  AppendMenuA(m, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(m, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
  markSystemMenu(m);
  return m;
}

// The id field holds the menu's handle in a top-level window only. In a child it is the control's
// id, which must not be taken for a menu.
HMENU barOf(HWND hwnd) {
  WindowPtr w = WindowTree::get(hwnd);
  return w && !w->isChild() ? reinterpret_cast<HMENU>(w->id) : nullptr;
}

int barHeight(HWND hwnd, int width) {
  auto items = menuItems(barOf(hwnd));
  if (!items) return 0;
  int height = 0;
  layoutBar(*items, width, &height);
  return height;
}

void paintBar(HWND hwnd, HDC dc, const RECT& bar) {
  auto items = menuItems(barOf(hwnd));
  if (!items) return;
  bool open = false;
  int highlighted = barHighlight(hwnd, &open);
  drawBar(dc, *items, layoutBar(*items, bar.right - bar.left, nullptr), bar, highlighted, open);
}

// Initializing this constant installs the hooks as a side effect, so no other code has to call for
// it.
const bool hooksSet = [] {
  setMenuBarHooks(MenuBarHooks{barHeight, paintBar, pressMenuBar, menuKey, closeEnabled});
  return true;
}();

// The frame changes with the bar: the client area is computed again and
// the frame drawn.
void frameChanged(HWND hwnd) {
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

bool closeEnabled(HWND hwnd) {
  WindowPtr w = WindowTree::get(hwnd);
  if (!w || (w->cls->info.style & CS_NOCLOSE)) return false;
  SystemMenus& s = systemMenus();
  HMENU copy = nullptr;
  {
    std::lock_guard lock(s.mu);
    auto it = s.copies.find(w->handle);
    if (it != s.copies.end()) copy = it->second;
  }
  if (!copy) return true;
  UINT state = GetMenuState(copy, SC_CLOSE, MF_BYCOMMAND);
  // The -1 test must come first: it has all bits set and would read as grayed. A menu whose Close
  // item was removed therefore leaves the button enabled.
  return state == static_cast<UINT>(-1) || !(state & (MF_GRAYED | MF_DISABLED));
}

void systemMenuChanged(HMENU menu) {
  uint32_t owner = 0;
  {
    SystemMenus& s = systemMenus();
    std::lock_guard lock(s.mu);
    for (auto& [handle, copy] : s.copies)
      if (copy == menu) owner = handle;
  }
  WindowPtr w = owner ? WindowTree::own(hwndOf(owner)) : nullptr;
  // WS_CAPTION is two bits, one of them WS_BORDER, so the whole mask is compared; otherwise a
  // window with just a border would pass.
  if (!w || (w->style & WS_CAPTION) != WS_CAPTION) return;
  // The frame alone is drawn again, now when the window is this thread's.
  RECT none{0, 0, 0, 0};
  // The empty rectangle keeps the client area out of the update.
  RedrawWindow(w->hwnd(), &none, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOCHILDREN);
}

RECT menuBarOnScreen(HWND hwnd) {
  WindowPtr w = WindowTree::get(hwnd);
  if (!w) return RECT{};
  POINT o = screenOrigin(*w);
  return offsetRect(menuBarRect(*w), o.x, o.y);
}

std::vector<RECT> barItemsOnScreen(HWND hwnd) {
  auto items = menuItems(barOf(hwnd));
  RECT bar = menuBarOnScreen(hwnd);
  if (!items || bar.right <= bar.left) return {};
  std::vector<RECT> rects = layoutBar(*items, bar.right - bar.left, nullptr);
  // The layout counts from the bar's own corner: an item at 10 in a bar at 200 ends up at 210.
  for (RECT& r : rects) r = offsetRect(r, bar.left, bar.top);
  return rects;
}

}  // namespace vlm::user

using namespace vlm::user;

HMENU WINAPI GetMenu(HWND hWnd) { return barOf(hWnd); }

BOOL WINAPI SetMenu(HWND hWnd, HMENU hMenu) {
  WindowPtr w = WindowTree::own(hWnd);
  if (!w) return fail(FALSE, IsWindow(hWnd) ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
  if (w->isChild()) return fail(FALSE, ERROR_CHILD_WINDOW_MENU);
  if (hMenu && !IsMenu(hMenu)) return fail(FALSE, ERROR_INVALID_MENU_HANDLE);
  // Stored before the frame is computed, because barHeight reads the menu from here. A null menu
  // removes the bar, and the previous menu is not destroyed.
  w->id = reinterpret_cast<LONG_PTR>(hMenu);
  frameChanged(hWnd);
  return TRUE;
}

BOOL WINAPI DrawMenuBar(HWND hWnd) {
  WindowPtr w = WindowTree::own(hWnd);
  if (!w) return fail(FALSE, ERROR_INVALID_WINDOW_HANDLE);
  // Adding or removing items does not redraw a bar by itself, and may change its height, so the
  // whole frame is computed again.
  frameChanged(hWnd);
  return TRUE;
}

HMENU WINAPI GetSystemMenu(HWND hWnd, BOOL bRevert) {
  WindowPtr w = WindowTree::get(hWnd);
  if (!w) return fail<HMENU>(nullptr, ERROR_INVALID_WINDOW_HANDLE);
  SystemMenus& s = systemMenus();
  HMENU dropped = nullptr, copy = nullptr;
  {
    std::lock_guard lock(s.mu);
    auto it = s.copies.find(w->handle);
    if (bRevert) {
      if (it != s.copies.end()) dropped = it->second, s.copies.erase(it);
    } else if (it != s.copies.end()) {
      copy = it->second;
    } else {
      // The menu table's lock is taken here while this one is held. Code holding the table's lock
      // must therefore never ask for this one, or two threads could block each other.
      copy = s.copies[w->handle] = standardSystemMenu();
    }
  }
  if (dropped) DestroyMenu(dropped);
  // Reverting may enable Close again, so a visible frame is redrawn. This waits until the lock is
  // released, as closeEnabled takes it too. A revert returns null, and the next plain call builds
  // a fresh menu.
  if (bRevert && w->style & WS_VISIBLE) frameChanged(hWnd);
  return copy;
}
