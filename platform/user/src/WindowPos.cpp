// Position, size and z-order of windows.
#include "LocalWindows.h"
#include "RemoteWindow.h"
#include "ServerLink.h"

using namespace vlm::user;

namespace {

// The request's after field uses 0 for the top and 1 for the bottom, and otherwise holds the
// handle to go below. HWND_TOPMOST and HWND_NOTOPMOST are treated like HWND_TOP.
bool reorder(const LocalWindow& w, HWND after) {
  ServerLink* link = ServerLink::current();
  if (!link) return false;
  proto::ZOrder req;
  req.hwnd = w.handle;
  if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST)
    req.after = 0;
  else if (after == HWND_BOTTOM)
    req.after = 1;
  else
    req.after = handleOf(after);
  auto r = link->call(req);
  return r && r->status == proto::kOk;
}

}  // namespace

BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect) {
  auto w = LocalWindows::get(hWnd);
  if (!w || !lpRect) return FALSE;
  *lpRect = w->rect;
  return TRUE;
}

// The client area is the whole window moved to the origin, with no frame taken off: a rect of
// (100, 50, 300, 200) gives (0, 0, 200, 150).
BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect) {
  auto w = LocalWindows::get(hWnd);
  if (!w || !lpRect) return FALSE;
  *lpRect = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  return TRUE;
}

// The z-order request comes before the record is changed, so a refusal leaves position and size as
// they were.
BOOL WINAPI SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy,
                         UINT uFlags) {
  auto w = LocalWindows::get(hWnd);
  if (!w) return FALSE;
  RECT old = w->rect;
  RECT r = old;
  if (!(uFlags & SWP_NOMOVE)) {
    // The far edges are worked out while left and top still hold the old values. Moving (10, 20,
    // 110, 70) to (50, 60) gives (50, 60, 150, 110).
    r.right = X + (r.right - r.left);
    r.bottom = Y + (r.bottom - r.top);
    r.left = X;
    r.top = Y;
  }
  if (!(uFlags & SWP_NOSIZE)) {
    // Measured from the possibly moved corner; a negative size becomes 0.
    r.right = r.left + (cx < 0 ? 0 : cx);
    r.bottom = r.top + (cy < 0 ? 0 : cy);
  }
  // Just below itself is where it is.
  if (hWndInsertAfter == hWnd) uFlags |= SWP_NOZORDER;
  if (!(uFlags & SWP_NOZORDER) && !reorder(*w, hWndInsertAfter)) return FALSE;
  // Stored before the messages so that a handler asking for the rect gets the new one. The
  // messages use the local r, so a nested SetWindowPos in the WM_MOVE handler does not alter what
  // WM_SIZE reports.
  w->rect = r;
  if (r.left != old.left || r.top != old.top)
    SendMessageA(hWnd, WM_MOVE, 0, MAKELPARAM(r.left, r.top));
  if (r.right - r.left != old.right - old.left || r.bottom - r.top != old.bottom - old.top)
    SendMessageA(hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.right - r.left, r.bottom - r.top));
  if (uFlags & SWP_SHOWWINDOW) ShowWindow(hWnd, (uFlags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (uFlags & SWP_HIDEWINDOW) ShowWindow(hWnd, SW_HIDE);
  return TRUE;
}

// The z-order stays as it is, and the repaint argument is ignored.
BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL) {
  return SetWindowPos(hWnd, nullptr, X, Y, nWidth, nHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL WINAPI BringWindowToTop(HWND hWnd) {
  return SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}
