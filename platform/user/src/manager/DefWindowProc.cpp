// The default window procedure: what a window does with a message its own
// procedure leaves to the system.
#include <cstring>

#include "display/Display.h"
#include "input/ThreadState.h"
#include "paint/NonClient.h"
#include "paint/Paint.h"
#include "paint/ScrollBars.h"
#include "windows/Geometry.h"
#include "windows/Publish.h"
#include "windows/WindowClasses.h"

using namespace vlm::user;
namespace gdi = vlm::gdi;

namespace {

bool isChildWindow(const WindowPtr& w) { return w && w->isChild(); }

// Goes through SendMessageA, so the parent's own procedure answers before any default does.
// Callers take 0 as "not dealt with", which is also the answer when there is no parent.
LRESULT toParent(const WindowPtr& w, UINT msg, WPARAM wParam, LPARAM lParam) {
  WindowPtr p = WindowTree::parentOf(*w);
  return p ? SendMessageA(p->hwnd(), msg, wParam, lParam) : 0;
}

// The new title is put in the window before publishWindow is called, since that takes the window
// itself; the old one is held back for the refusal. A null lParam means an empty title.
LRESULT setText(const WindowPtr& w, LPARAM lParam) {
  std::string old = std::move(w->title);
  w->title = lParam ? reinterpret_cast<const char*>(lParam) : "";
  // A title the desktop cannot take (too long for a frame) is refused
  // and the old one stays, here as on the desktop.
  if (publishWindow(*w) == proto::kTooLarge) {
    w->title = std::move(old);
    return FALSE;
  }
  if (!w->isChild()) Display::current().retitled(*w);
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so both must be compared: a plain & test
  // would also pass a window with only a border.
  if ((w->style & WS_CAPTION) == WS_CAPTION) {
    w->frameDirty = true;
    invalidate(w, gdi::Rgn(), false, false);
  }
  return TRUE;
}

// 0 tells the sender that the background is still to be erased, as happens for a class without a
// brush.
LRESULT eraseBackground(const WindowPtr& w, HDC dc) {
  HBRUSH brush = w->cls->info.hbrBackground;
  if (!brush) return 0;
  RECT r;
  GetClipBox(dc, &r);
  FillRect(dc, &r, brush);
  return 1;
}

LRESULT setCursor(const WindowPtr& w, WPARAM wParam, LPARAM lParam) {
  // A child's parent has the first word.
  if (w->isChild() && toParent(w, WM_SETCURSOR, wParam, lParam)) return TRUE;
  // Signed, because some hit codes are negative (HTTRANSPARENT is -1).
  short hit = static_cast<short>(LOWORD(lParam));
  if (hit == HTCLIENT) {
    if (w->cls->info.hCursor) {
      SetCursor(w->cls->info.hCursor);
      return TRUE;
    }
    return FALSE;
  }
  LPCSTR shape = IDC_ARROW;
  switch (hit) {
    case HTLEFT:
    case HTRIGHT: shape = IDC_SIZEWE; break;
    case HTTOP:
    case HTBOTTOM: shape = IDC_SIZENS; break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: shape = IDC_SIZENWSE; break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: shape = IDC_SIZENESW; break;
    default: break;
  }
  SetCursor(LoadCursorA(nullptr, shape));
  return TRUE;
}

// A press on the close button: the button goes when the mouse is let go
// over it.
void trackClose(const WindowPtr& w) {
  // With the capture, the release is seen even outside the window. Losing the capture ends the
  // loop, as does WM_QUIT.
  SetCapture(w->hwnd());
  MSG m;
  POINT last{};
  while (GetCapture() == w->hwnd() && GetMessageA(&m, nullptr, 0, 0)) {
    // The release comes as a client or a non-client message, whose lParams use different
    // coordinates; m.pt is on the screen for both, as hitTestFrame needs it.
    if (m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP) {
      last = m.pt;
      break;
    }
    if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) continue;
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  // A message dispatched in the loop may have given the capture to another window, which must keep
  // it.
  if (GetCapture() == w->hwnd()) ReleaseCapture();
  // The loop may also have destroyed the window; the WindowPtr keeps the object readable for this
  // check. The close goes out as WM_SYSCOMMAND, so the window's procedure can still refuse it.
  if (!w->destroyed && hitTestFrame(*w, last) == HTCLOSE && frameMayClose(*w))
    SendMessageA(w->hwnd(), WM_SYSCOMMAND, SC_CLOSE, MAKELPARAM(last.x, last.y));
}

void trackWindowScrollBar(const WindowPtr& w, int bar, POINT press) {
  UINT msg = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
  int pressed = -1;
  // Worked out anew on each call, since the scroll handlers run during the tracking and may move
  // the window or change its range.
  auto screenLayout = [&] {
    POINT o = screenOrigin(*w);
    RECT r = offsetRect(windowScrollBarRect(*w, bar), o.x, o.y);
    return layoutScrollBar(r, bar == SB_VERT, bar == SB_VERT ? w->vscroll : w->hscroll);
  };
  auto state = [&] { return bar == SB_VERT ? w->vscroll : w->hscroll; };
  trackScrollBar(
      w->hwnd(), press, screenLayout, state,
      [&](int code, int pos) {
        // The full position is stored before the message goes, because wParam has only 16 bits for
        // it: 70000 arrives there as 4464.
        if (w->destroyed) return;
        (bar == SB_VERT ? w->vscroll : w->hscroll).track = pos;
        SendMessageA(w->hwnd(), msg, MAKEWPARAM(code, static_cast<WORD>(pos)), 0);
      },
      [&](int part) {
        pressed = part;
        if (w->destroyed) return;
        w->frameDirty = true;
        invalidate(w, gdi::Rgn(), false, false);
        // Painted at once instead of with a later WM_PAINT, so the bar shows its new state while
        // the button is still held.
        RedrawWindow(w->hwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_NOCHILDREN);
      });
}

LRESULT nonClientPress(const WindowPtr& w, WPARAM hit, LPARAM lParam) {
  // Screen coordinates are negative left of or above the primary monitor: a low word of 0xFFF6 is
  // -10, not 65526.
  POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  switch (hit) {
    case HTCLOSE: trackClose(w); break;
    case HTVSCROLL: trackWindowScrollBar(w, SB_VERT, p); break;
    case HTHSCROLL: trackWindowScrollBar(w, SB_HORZ, p); break;
    case HTMENU:
      if (menuBarHooks().press) menuBarHooks().press(w->hwnd(), p);
      break;
    default: break;
  }
  return 0;
}

LRESULT sysCommand(const WindowPtr& w, WPARAM wParam, LPARAM lParam) {
  // The low four bits of a system command are reserved for the system and must be masked off:
  // 0xF063 is still SC_CLOSE (0xF060).
  switch (wParam & 0xFFF0) {
    case SC_KEYMENU:
      // The menu key: 0 puts the menu bar in keyboard mode, ' ' opens the
      // system menu, a letter the bar's menu of that mnemonic.
      if (menuBarHooks().key) menuBarHooks().key(w->hwnd(), static_cast<char>(lParam));
      return 0;
    case SC_CLOSE:
      if (!(w->cls->info.style & CS_NOCLOSE)) SendMessageA(w->hwnd(), WM_CLOSE, 0, 0);
      return 0;
    case SC_MINIMIZE: ShowWindow(w->hwnd(), SW_MINIMIZE); return 0;
    case SC_MAXIMIZE: ShowWindow(w->hwnd(), SW_MAXIMIZE); return 0;
    case SC_RESTORE: ShowWindow(w->hwnd(), SW_RESTORE); return 0;
    default: return 0;
  }
}

// WM_MOVE and WM_SIZE follow from a changed position.
void positionChanged(const WindowPtr& w, const WINDOWPOS* wp) {
  // These two messages come from here alone for a later move or resize, so a procedure that keeps
  // WM_WINDOWPOSCHANGED to itself gets neither. WM_MOVE carries the client area's corner: a window
  // at 100 with its client area 4 further in reports 104.
  if (!(wp->flags & SWP_NOMOVE))
    SendMessageA(w->hwnd(), WM_MOVE, 0, MAKELPARAM(w->rect.left + w->client.left, w->rect.top + w->client.top));
  if (!(wp->flags & SWP_NOSIZE)) {
    // Minimized is tested first, since a window minimized from the maximized state can carry both
    // styles.
    WPARAM how = (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
    RECT c = clientArea(*w);
    SendMessageA(w->hwnd(), WM_SIZE, how, MAKELPARAM(c.right, c.bottom));
  }
}

// Sets the colours for the control's text and returns the brush for its background. The brush
// belongs to the system, so the receiver must not delete it.
LRESULT controlColour(UINT msg, WPARAM wParam) {
  HDC dc = reinterpret_cast<HDC>(wParam);
  bool window = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(window ? COLOR_WINDOW : COLOR_BTNFACE));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(window ? COLOR_WINDOW : COLOR_BTNFACE));
}

}  // namespace

LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  WindowPtr w = WindowTree::get(hWnd);
  if (!w) return 0;
  switch (Msg) {
    // CreateWindowExA takes 0 here as a refusal and undoes the window.
    case WM_NCCREATE: return TRUE;
    case WM_NCCALCSIZE: {
      // Both forms of the message begin with the proposed window rectangle, which is replaced in
      // place by the client area.
      RECT* r = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
      if (r) *r = clientOfFrame(*w, *r);
      return 0;
    }
    case WM_NCHITTEST: {
      POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      return hitTestFrame(*w, p);
    }
    case WM_NCPAINT: paintFrame(w); return 0;
    case WM_NCACTIVATE:
      if ((w->style & WS_CAPTION) == WS_CAPTION) {
        w->frameDirty = true;
        invalidate(w, gdi::Rgn(), false, false);
      }
      return TRUE;
    case WM_NCLBUTTONDOWN: return nonClientPress(w, wParam, lParam);
    // The second of two quick presses arrives as a double click. It counts as another press on
    // scroll bars and the menu bar, so fast clicking on an arrow loses no step; elsewhere it does
    // nothing.
    case WM_NCLBUTTONDBLCLK: return wParam == HTVSCROLL || wParam == HTHSCROLL || wParam == HTMENU ? nonClientPress(w, wParam, lParam) : 0;
    case WM_ERASEBKGND: return eraseBackground(w, reinterpret_cast<HDC>(wParam));
    case WM_PAINT: {
      // BeginPaint validates the update region; without it WM_PAINT would come again without end.
      PAINTSTRUCT ps;
      BeginPaint(hWnd, &ps);
      EndPaint(hWnd, &ps);
      return 0;
    }
    case WM_SETCURSOR: return setCursor(w, wParam, lParam);
    case WM_MOUSEACTIVATE: {
      if (isChildWindow(w))
        if (LRESULT r = toParent(w, WM_MOUSEACTIVATE, wParam, lParam)) return r;
      return MA_ACTIVATE;
    }
    case WM_ACTIVATE:
      // A nonzero high word means the window is minimized, and then it takes no focus.
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) SetFocus(hWnd);
      return 0;
    case WM_WINDOWPOSCHANGED: positionChanged(w, reinterpret_cast<const WINDOWPOS*>(lParam)); return 0;
    case WM_CLOSE: DestroyWindow(hWnd); return 0;
    case WM_SYSCOMMAND: return sysCommand(w, wParam, lParam);
    case WM_SYSKEYDOWN:
      // Alt+F4 closes the top-level window of whichever window has the focus.
      if (wParam == VK_F4 && (lParam & (1 << 29))) {
        HWND top = GetAncestor(hWnd, GA_ROOT);
        if (WindowPtr t = WindowTree::get(top); t && frameMayClose(*t)) SendMessageA(top, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_SYSKEYUP:
      // Alt or F10 pressed and let go alone: the menu key of the top-level
      // window.
      if ((wParam == VK_MENU || wParam == VK_F10) && threadState().menuKeyAlone == wParam) {
        // Cleared before the send, so that messages handled inside the menu's keyboard mode do not
        // find it still set.
        threadState().menuKeyAlone = 0;
        SendMessageA(GetAncestor(hWnd, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, 0);
      }
      return 0;
    case WM_SYSCHAR:
      // Alt and a letter: the menu key with that letter, for the top-level
      // window (Alt+Space its system menu).
      if (lParam & (1 << 29)) SendMessageA(GetAncestor(hWnd, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, wParam & 0xFF);
      return 0;
    case WM_SETTEXT: return setText(w, lParam);
    case WM_GETTEXT: {
      // wParam counts the terminator: with room for 5, a title of 7 bytes gives 4 and a '\0'. A
      // size of 0 must leave first, as wParam - 1 would wrap round.
      if (wParam == 0 || !lParam) return 0;
      size_t n = std::min<size_t>(w->title.size(), wParam - 1);
      std::memcpy(reinterpret_cast<char*>(lParam), w->title.data(), n);
      reinterpret_cast<char*>(lParam)[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->title.size());
    case WM_SETICON: {
      int which = wParam == ICON_BIG ? 1 : 0;
      HICON old = w->icons[which];
      w->icons[which] = reinterpret_cast<HICON>(lParam);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON: return reinterpret_cast<LRESULT>(w->icons[wParam == ICON_BIG ? 1 : 0]);
    case WM_SETREDRAW: w->redraw = wParam != 0; return 0;
    case WM_CANCELMODE:
      if (GetCapture() == hWnd) ReleaseCapture();
      return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: return controlColour(Msg, wParam);
    case WM_KEYF1: {
      // Help for this window: its parents hear it through WM_HELP.
      HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, GetDlgCtrlID(hWnd), hWnd, 0, {}};
      GetCursorPos(&info.MousePos);
      // Sent to the window itself first, so its own procedure can answer; left to the default, it
      // climbs from parent to parent.
      SendMessageA(hWnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
      return 0;
    }
    case WM_RBUTTONUP: {
      POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      ClientToScreen(hWnd, &pt);
      SendMessageA(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd), MAKELPARAM(pt.x, pt.y));
      return 0;
    }
    case WM_CONTEXTMENU:
    case WM_HELP:
    // Each parent that leaves the message to this procedure passes it further up, until one
    // handles it or a window that is no child ends the climb with 0.
    case WM_MOUSEWHEEL: return isChildWindow(w) ? toParent(w, Msg, wParam, lParam) : 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN: return TRUE;
    default: return 0;
  }
}

LRESULT WINAPI CallWindowProcA(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam,
                               LPARAM lParam) {
  return lpPrevWndFunc ? lpPrevWndFunc(hWnd, Msg, wParam, lParam) : 0;
}
