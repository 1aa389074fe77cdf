// Creating and destroying windows.
#include <atomic>
#include <cstring>

#include "clipboard/ClipboardOwner.h"
#include "display/Display.h"
#include "input/Focus.h"
#include "link/ProcessInfo.h"
#include "paint/Paint.h"
#include "queue/ThreadQueue.h"
#include "tray/TrayIcons.h"
#include "link/Errors.h"
#include "windows/Geometry.h"
#include "windows/Hooks.h"
#include "windows/Publish.h"
#include "windows/WindowClasses.h"

using namespace vlm::user;

namespace {

// Where overlapped windows go when the caller leaves it to the system: a
// cascade, so that the windows of a process do not cover each other whole.
POINT defaultPosition() {
  static std::atomic<int> next{0};
  int step = next++ % 8;
  return POINT{32 + 24 * step, 32 + 24 * step};
}

// The styles the system adds: an overlapped window always has a caption
// and clips its siblings.
DWORD effectiveStyle(DWORD style) {
  if (!(style & (WS_CHILD | WS_POPUP))) style |= WS_CAPTION | WS_CLIPSIBLINGS;
  return style;
}

DWORD effectiveExStyle(DWORD style, DWORD ex) {
  if ((style & WS_CAPTION) == WS_CAPTION || (style & WS_DLGFRAME) || (ex & WS_EX_DLGMODALFRAME))
    ex |= WS_EX_WINDOWEDGE;
  return ex;
}

void tellAncestors(const WindowPtr& w, UINT event) {
  if (!w->isChild() || (w->exStyle & WS_EX_NOPARENTNOTIFY)) return;
  WPARAM wParam = MAKEWPARAM(event, static_cast<WORD>(w->id));
  LPARAM lParam = reinterpret_cast<LPARAM>(w->hwnd());
  for (WindowPtr p = WindowTree::parentOf(*w); p; p = WindowTree::parentOf(*p)) {
    callWindowProc(p, WM_PARENTNOTIFY, wParam, lParam);
    if (!p->isChild() || (p->exStyle & WS_EX_NOPARENTNOTIFY)) break;
  }
}

// Takes a window that failed to come into being out again, without the
// messages of a destruction.
void undoCreation(const WindowPtr& w) {
  WindowTree::remove(w);
  --w->cls->windows;
  publishDestroyed(w->handle);
}

}  // namespace

HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName,
                            DWORD dwStyle, int X, int Y, int nWidth, int nHeight,
                            HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam) {
  std::shared_ptr<WindowClass> cls = findWindowClass(lpClassName);
  if (!cls) return fail<HWND>(nullptr, ERROR_CANNOT_FIND_WND_CLASS);
  bool child = (dwStyle & WS_CHILD) != 0;
  WindowPtr parent;
  if (child) {
    if (!hWndParent || hWndParent == HWND_MESSAGE) return fail<HWND>(nullptr, ERROR_TLW_WITH_WSCHILD);
    // A child lives in its parent's process: the tree of a process is its own.
    parent = WindowTree::get(hWndParent);
    if (!parent) return fail<HWND>(nullptr, IsWindow(hWndParent) ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
  }
  uint32_t handle = newWindowHandle();
  if (!handle) return nullptr;

  auto w = std::make_shared<Window>();
  w->handle = handle;
  w->threadId = currentThreadId();
  w->cls = cls;
  w->proc = cls->info.lpfnWndProc;
  w->title = lpWindowName ? lpWindowName : "";
  w->style = effectiveStyle(dwStyle);
  w->exStyle = effectiveExStyle(w->style, dwExStyle);
  w->instance = hInstance;
  w->extra.assign(static_cast<size_t>(cls->info.cbWndExtra), '\0');
  if (child) {
    w->parent = parent->handle;
    w->id = reinterpret_cast<LONG_PTR>(hMenu);
  } else if (hWndParent == HWND_MESSAGE) {
    w->parent = proto::kMessageOnlyParent;
  } else {
    // The owner of a pop-up is the top-level window of the window given.
    WindowPtr given = WindowTree::get(hWndParent);
    WindowPtr top = given ? WindowTree::topLevelOf(given) : nullptr;
    w->owner = top ? top->handle : handleOf(hWndParent);
    // Without a menu of its own, a window has its class's: from the module
    // the window is created for, else from the class's own.
    if (!hMenu && cls->info.lpszMenuName) {
      hMenu = LoadMenuA(hInstance, cls->info.lpszMenuName);
      if (!hMenu && cls->info.hInstance && cls->info.hInstance != hInstance)
        hMenu = LoadMenuA(cls->info.hInstance, cls->info.lpszMenuName);
    }
    w->id = reinterpret_cast<LONG_PTR>(hMenu);
  }
  bool overlapped = !child && !(dwStyle & WS_POPUP);
  POINT at{X == CW_USEDEFAULT ? 0 : X, Y == CW_USEDEFAULT ? 0 : Y};
  if (overlapped && X == CW_USEDEFAULT) at = defaultPosition();
  int width = nWidth == CW_USEDEFAULT ? (overlapped ? 640 : 0) : nWidth;
  int height = nWidth == CW_USEDEFAULT ? (overlapped ? 480 : 0) : nHeight;
  w->rect = RECT{at.x, at.y, at.x + std::max(0, width), at.y + std::max(0, height)};
  w->normal = w->rect;
  w->client = clientArea(*w);

  // Visible only once created, as the originals show a window after WM_CREATE.
  DWORD wantVisible = w->style & WS_VISIBLE;
  w->style &= ~WS_VISIBLE;
  ++cls->windows;
  WindowTree::add(w);
  announceWindow(*w);
  HWND hwnd = w->hwnd();

  CREATESTRUCTA cs{};
  cs.lpCreateParams = lpParam;
  cs.hInstance = hInstance;
  cs.hMenu = hMenu;
  cs.hwndParent = hWndParent;
  cs.x = w->rect.left;
  cs.y = w->rect.top;
  cs.cx = w->width();
  cs.cy = w->height();
  cs.style = static_cast<LONG>(w->style | wantVisible);
  cs.lpszName = lpWindowName;
  cs.lpszClass = cls->name.c_str();
  cs.dwExStyle = w->exStyle;
  // The creation's messages are this process's, also when another
  // process's message made the window: their pointers are ours.
  OwnMessages own;
  // The hook sees the window before its first message (the class library
  // attaches its window object there).
  CBT_CREATEWNDA cbt{&cs, HWND_TOP};
  if (callHooks(WH_CBT, HCBT_CREATEWND, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(&cbt))) {
    undoCreation(w);
    return nullptr;
  }
  if (!callWindowProc(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    undoCreation(w);
    return nullptr;
  }
  w->created = true;
  computeClientArea(w);
  if (callWindowProc(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (w->destroyed) return nullptr;
  RECT c = clientArea(*w);
  callWindowProc(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right, c.bottom));
  callWindowProc(w, WM_MOVE, 0, MAKELPARAM(w->rect.left + w->client.left, w->rect.top + w->client.top));
  tellAncestors(w, WM_CREATE);
  if (wantVisible && !w->destroyed) ShowWindow(hwnd, SW_SHOW);
  return w->destroyed ? nullptr : hwnd;
}

namespace {

// WM_DESTROY to the window and then to its children, each before its own.
void sendDestroy(const WindowPtr& w) {
  w->destroying = true;
  callWindowProc(w, WM_DESTROY, 0, 0);
  for (auto& c : WindowTree::children(*w))
    if (!c->destroyed) sendDestroy(c);
}

// WM_NCDESTROY to the children first, and each window leaves the tree.
void finishDestroy(const WindowPtr& w) {
  for (auto& c : WindowTree::children(*w)) finishDestroy(c);
  callWindowProc(w, WM_NCDESTROY, 0, 0);
  windowGone(*w);
  trayOwnerGone(w->handle);
  ThreadQueue::current().forgetWindow(w->hwnd());
  WindowTree::remove(w);
  --w->cls->windows;
}

}  // namespace

BOOL WINAPI DestroyWindow(HWND hWnd) {
  WindowPtr w = WindowTree::get(hWnd);
  if (!w) return fail(FALSE, ERROR_INVALID_WINDOW_HANDLE);
  if (w->threadId != currentThreadId()) return fail(FALSE, ERROR_ACCESS_DENIED);
  if (w->destroying) return TRUE;
  if (callHooks(WH_CBT, HCBT_DESTROYWND, reinterpret_cast<WPARAM>(hWnd), 0)) return FALSE;
  // The clipboard's owner renders what it promised before it goes.
  renderPromisesBefore(hWnd);
  w->destroying = true;
  tellAncestors(w, WM_DESTROY);
  // Out of sight first: what it covered is painted again.
  if (w->style & WS_VISIBLE)
    SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  // Owned windows go first, then the window itself is told, then its
  // children, and last the final WM_NCDESTROY.
  for (auto& other : WindowTree::ofThread(w->threadId))
    if (other->owner == w->handle && !other->destroying) DestroyWindow(other->hwnd());
  windowGoing(*w);
  sendDestroy(w);
  // A top-level window's menu bar and system menu go with it.
  bool topLevel = !w->isChild() && w->parent != proto::kMessageOnlyParent;
  HMENU bar = topLevel ? reinterpret_cast<HMENU>(w->id) : nullptr;
  if (topLevel) GetSystemMenu(hWnd, TRUE);
  finishDestroy(w);
  if (bar && IsMenu(bar)) DestroyMenu(bar);
  Display::current().destroyed(*w);
  publishDestroyed(w->handle);
  return TRUE;
}
