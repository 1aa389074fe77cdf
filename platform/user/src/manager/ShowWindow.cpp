// Showing, hiding, minimising and maximising windows, and their placement.
#include "link/WindowRequests.h"
#include "link/Errors.h"
#include "windows/Geometry.h"
#include "windows/RemoteWindow.h"

using namespace vlm::user;
namespace gdi = vlm::gdi;

namespace {

// With these flags SetWindowPos ignores the position, size and order arguments, so the zeros
// passed along with them neither move nor shrink the window.
constexpr UINT kKeep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;

// Where a maximised window goes: the screen, or its parent's client area.
RECT maximisedRect(const Window& w) {
  // A child's rectangle is in its parent's client coordinates, so the parent's client area can be
  // used as it stands. A window with no parent in the tree falls through to the screen.
  if (WindowPtr p = WindowTree::parentOf(w)) return clientArea(*p);
  return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

// SetWindowPos takes a position and a size, not edges: {10, 20, 110, 70} becomes 100 by 50 at (10,
// 20). SWP_FRAMECHANGED has the client area worked out again even when the size stays the same.
void place(const WindowPtr& w, const RECT& r, UINT flags) {
  SetWindowPos(w->hwnd(), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
               flags | SWP_NOZORDER | SWP_FRAMECHANGED);
}

}  // namespace

BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow) {
  WindowPtr w = WindowTree::own(hWnd);
  if (!w) {
    if (!IsWindow(hWnd)) return fail(FALSE, ERROR_INVALID_WINDOW_HANDLE);
    auto r = askWindow(hWnd, remote::Show{handleOf(hWnd), nCmdShow});
    return r && r->value;
  }
  // Read before any message goes out, because the result is the visibility before the call, not
  // whether the call succeeded.
  bool was = (w->style & WS_VISIBLE) != 0;
  bool show = nCmdShow != SW_HIDE;
  if (show != was) callWindowProc(w, WM_SHOWWINDOW, show, 0);
  // The window procedure may destroy the window while it handles WM_SHOWWINDOW; its style and
  // position must not be touched after that.
  if (w->destroyed) return was;
  bool activate = !w->isChild();
  switch (nCmdShow) {
    case SW_HIDE:
      if (was) SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, kKeep | SWP_HIDEWINDOW | SWP_NOACTIVATE);
      return was;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
      if (!(w->style & WS_MINIMIZE)) {
        if (w->style & WS_MAXIMIZE) w->maxPos = POINT{w->rect.left, w->rect.top};
        // The bit must be set before SetWindowPos runs. SetWindowPos copies the rectangle into
        // `normal` whenever neither state bit is set, which would lose the place to restore to.
        w->style |= WS_MINIMIZE;
        w->style &= ~WS_MAXIMIZE;
        SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, kKeep | SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        // Minimising leaves the rectangle as it was, so WM_WINDOWPOSCHANGED goes out with
        // SWP_NOSIZE; this message tells the window of its new state.
        SendMessageA(hWnd, WM_SIZE, SIZE_MINIMIZED, 0);
      } else if (!was) {
        SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, kKeep | SWP_SHOWWINDOW | SWP_NOACTIVATE);
      }
      return was;
    case SW_MAXIMIZE:
      if (!(w->style & WS_MAXIMIZE)) {
        // Set before place() for the same reason as in minimising: the maximised rectangle must
        // not end up in `normal`.
        w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
        place(w, maximisedRect(*w), SWP_SHOWWINDOW | (activate ? 0 : SWP_NOACTIVATE));
      } else {
        SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, kKeep | SWP_SHOWWINDOW | (activate ? 0 : SWP_NOACTIVATE));
      }
      return was;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
    case SW_SHOWNOACTIVATE: {
      UINT noActivate = (nCmdShow == SW_SHOWNOACTIVATE || !activate) ? SWP_NOACTIVATE : 0;
      if (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) {
        // With both bits cleared first, SetWindowPos treats the restored rectangle as the normal
        // one again and keeps `normal` in step with later moves.
        w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        place(w, w->normal, SWP_SHOWWINDOW | noActivate);
      } else {
        SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, kKeep | SWP_SHOWWINDOW | noActivate);
      }
      return was;
    }
    case SW_SHOWNA:
      SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, kKeep | SWP_SHOWWINDOW | SWP_NOACTIVATE);
      return was;
    case SW_SHOW:
    default:
      SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, kKeep | SWP_SHOWWINDOW | (activate ? 0 : SWP_NOACTIVATE));
      return was;
  }
}

// Works for windows of other processes too, whose style can be read. A failed read gives 0, so an
// invalid handle answers FALSE.
BOOL WINAPI IsIconic(HWND hWnd) { return (GetWindowLongA(hWnd, GWL_STYLE) & WS_MINIMIZE) != 0; }

BOOL WINAPI IsZoomed(HWND hWnd) { return (GetWindowLongA(hWnd, GWL_STYLE) & WS_MAXIMIZE) != 0; }

BOOL WINAPI GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* lpwndpl) {
  if (!lpwndpl) return fail(FALSE, ERROR_INVALID_PARAMETER);
  WindowPtr w = WindowTree::get(hWnd);
  if (!w) return fail(FALSE, ERROR_INVALID_WINDOW_HANDLE);
  lpwndpl->length = sizeof(WINDOWPLACEMENT);
  lpwndpl->flags = 0;
  if ((w->style & WS_MINIMIZE) && w->maxPos.x != -1) lpwndpl->flags |= WPF_RESTORETOMAXIMIZED;
  lpwndpl->showCmd = (w->style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
                     : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                                : SW_SHOWNORMAL;
  lpwndpl->ptMinPosition = w->minPos;
  lpwndpl->ptMaxPosition = w->maxPos;
  lpwndpl->rcNormalPosition = w->normal;
  return TRUE;
}

BOOL WINAPI SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT* lpwndpl) {
  if (!lpwndpl) return fail(FALSE, ERROR_INVALID_PARAMETER);
  WindowPtr w = WindowTree::own(hWnd);
  if (!w) return fail(FALSE, ERROR_INVALID_WINDOW_HANDLE);
  w->minPos = lpwndpl->ptMinPosition;
  w->maxPos = lpwndpl->ptMaxPosition;
  w->normal = gdi::normalized(lpwndpl->rcNormalPosition);
  // A minimised or maximised window stays where it is: the new rectangle only waits in `normal`
  // until a restore uses it. Activation is left to the ShowWindow call below.
  if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) place(w, w->normal, SWP_NOACTIVATE);
  ShowWindow(hWnd, static_cast<int>(lpwndpl->showCmd));
  return TRUE;
}

// ShowWindow's result is the earlier visibility, so it is dropped; the answer is whether the
// window still exists afterwards.
BOOL WINAPI CloseWindow(HWND hWnd) { return ShowWindow(hWnd, SW_MINIMIZE), IsWindow(hWnd); }

BOOL WINAPI OpenIcon(HWND hWnd) { return ShowWindow(hWnd, SW_RESTORE), IsWindow(hWnd); }
