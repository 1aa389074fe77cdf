// Position, size, z-order and visibility of windows: SetWindowPos and the
// calls made of it.
#include "display/Display.h"
#include "input/Focus.h"
#include "paint/Paint.h"
#include "link/Errors.h"
#include "windows/Geometry.h"
#include "windows/Publish.h"
#include "windows/WindowClasses.h"

using namespace vlm::user;

namespace {

// The area a child covers in its parent, to be painted again there when
// the child moves away, shrinks or hides.
void exposeInParent(const Window& w, const RECT& rectInParent) {
  WindowPtr p = WindowTree::parentOf(w);
  if (!p) return;
  exposeArea(*p, rectInParent, w.handle);
}

}  // namespace

BOOL WINAPI SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy,
                         UINT uFlags) {
  WindowPtr w = WindowTree::own(hWnd);
  if (!w) return fail(FALSE, WindowTree::get(hWnd) || IsWindow(hWnd) ? ERROR_ACCESS_DENIED
                                                                       : ERROR_INVALID_WINDOW_HANDLE);
  // Just below itself is where it is.
  if (hWndInsertAfter == hWnd) uFlags |= SWP_NOZORDER;
  WINDOWPOS wp{hWnd, hWndInsertAfter, X, Y, cx, cy, uFlags};
  if (!(uFlags & SWP_NOSENDCHANGING))
    callWindowProc(w, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
  if (w->destroyed) return FALSE;
  uFlags = wp.flags;

  RECT old = w->rect;
  RECT r = old;
  if (!(uFlags & SWP_NOMOVE)) r = offsetRect(r, wp.x - r.left, wp.y - r.top);
  if (!(uFlags & SWP_NOSIZE)) {
    r.right = r.left + std::max(0, wp.cx);
    r.bottom = r.top + std::max(0, wp.cy);
  }
  bool wasVisible = visibleInTopLevel(*w);
  bool moved = r.left != old.left || r.top != old.top;
  bool sized = r.right - r.left != old.right - old.left || r.bottom - r.top != old.bottom - old.top;
  bool restacked = false;

  if (!(uFlags & SWP_NOZORDER)) {
    if (w->isChild()) {
      WindowTree::restack(*w, wp.hwndInsertAfter);
    } else if (wp.hwndInsertAfter == HWND_TOPMOST) {
      w->exStyle |= WS_EX_TOPMOST;
    } else if (wp.hwndInsertAfter == HWND_NOTOPMOST) {
      w->exStyle &= ~WS_EX_TOPMOST;
    }
    publishZOrder(*w, wp.hwndInsertAfter);
    restacked = true;
  }
  if (uFlags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
  if (uFlags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
  w->rect = r;
  if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->normal = r;
  if (sized || (uFlags & SWP_FRAMECHANGED)) computeClientArea(w);
  bool visible = visibleInTopLevel(*w);

  if (!(uFlags & SWP_NOREDRAW) && w->isChild()) {
    // What it left in its parent is painted again; the window itself is
    // painted whole where it is now.
    if (wasVisible && (moved || sized || !visible)) exposeInParent(*w, old);
    if (visible && (moved || sized || !wasVisible || restacked || (uFlags & SWP_FRAMECHANGED)))
      invalidateWhole(w);
  } else if (!w->isChild() && visible && (sized || !wasVisible || (uFlags & SWP_FRAMECHANGED))) {
    invalidateWhole(w);
  }
  if (!w->isChild()) {
    Display& display = Display::current();
    if (visible && !wasVisible)
      display.shown(w);
    else if (!visible && wasVisible)
      display.hidden(*w);
    if (moved || sized) display.moved(w);
  }
  publishWindow(*w);
  if (wasVisible && !visible) windowHidden(*w);

  wp.x = r.left;
  wp.y = r.top;
  wp.cx = r.right - r.left;
  wp.cy = r.bottom - r.top;
  if (!moved) wp.flags |= SWP_NOMOVE;
  if (!sized) wp.flags |= SWP_NOSIZE;
  callWindowProc(w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  // A top-level window moved to the front, or shown, is activated unless
  // the caller says otherwise.
  if (!w->destroyed && !w->isChild() && visible && !(uFlags & SWP_NOACTIVATE) &&
      (restacked || (uFlags & SWP_SHOWWINDOW)) && w->parent != proto::kMessageOnlyParent)
    SetActiveWindow(hWnd);
  return TRUE;
}

BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint) {
  return SetWindowPos(hWnd, nullptr, X, Y, nWidth, nHeight,
                      SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
}

BOOL WINAPI BringWindowToTop(HWND hWnd) {
  return SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}
