// The scroll bar control: its range, page and position (kept as a window
// scroll bar's are, in the window's record), drawn over its whole client
// area and driven by the mouse and the keyboard. Every move tells the
// parent WM_HSCROLL or WM_VSCROLL with the control in lParam; the parent
// sets the new position, as with a window's own scroll bars.
#include <algorithm>

#include "controls/Controls.h"
#include "paint/ScrollBars.h"

namespace vlm::user {

namespace {

bool vertical(const Window& w) { return (w.style & SBS_VERT) != 0; }
// Both orientations keep their state in vscroll; the style decides just the layout, the keys and
// the message sent.
ScrollState& stateOf(Window& w) { return w.vscroll; }

UINT scrollMessage(const Window& w) { return vertical(w) ? WM_VSCROLL : WM_HSCROLL; }

// The message has 16 bits for the position, so 70000 arrives as 4464; a parent with a longer range
// reads the full value with SBM_GETSCROLLINFO. The destroyed test matters because the parent may
// destroy the control while answering an earlier notification.
void tell(const WindowPtr& w, int code, int pos) {
  if (w->destroyed) return;
  if (HWND parent = GetParent(w->hwnd()))
    SendMessageA(parent, scrollMessage(*w), MAKEWPARAM(code, static_cast<WORD>(pos)), reinterpret_cast<LPARAM>(w->hwnd()));
}

int setPosition(const WindowPtr& w, int pos, bool redraw) {
  ScrollState& s = stateOf(*w);
  int old = s.pos;
  // The inner max keeps the upper bound from falling below s.min, which std::clamp does not allow.
  // The previous position is returned, as SBM_SETPOS answers with it.
  s.pos = std::clamp(pos, s.min, std::max(s.min, maxScrollPosition(s)));
  if (redraw && old != s.pos) InvalidateRect(w->hwnd(), nullptr, TRUE);
  return old;
}

LRESULT setInfo(const WindowPtr& w, const SCROLLINFO* si, bool redraw) {
  ScrollState& s = stateOf(*w);
  if (!si) return s.pos;
  // Range, page and position are taken in this order because each is limited by the one before.
  // With a range of 0 to 99, a page of 200 is cut to 100, the number of positions in the range.
  if (si->fMask & SIF_RANGE) s.min = si->nMin, s.max = si->nMax;
  if (si->fMask & SIF_PAGE) s.page = static_cast<int>(std::min<UINT>(si->nPage, static_cast<UINT>(std::max(0, s.max - s.min + 1))));
  // Without SIF_POS the old position still goes through setPosition, since a new range or page may
  // have put it out of bounds.
  int pos = (si->fMask & SIF_POS) ? si->nPos : s.pos;
  setPosition(w, pos, false);
  if (redraw) InvalidateRect(w->hwnd(), nullptr, TRUE);
  return s.pos;
}

LRESULT getInfo(Window& w, SCROLLINFO* si) {
  if (!si) return FALSE;
  ScrollState& s = stateOf(w);
  if (si->fMask & SIF_RANGE) si->nMin = s.min, si->nMax = s.max;
  if (si->fMask & SIF_PAGE) si->nPage = static_cast<UINT>(s.page);
  if (si->fMask & SIF_POS) si->nPos = s.pos;
  if (si->fMask & SIF_TRACKPOS) si->nTrackPos = s.track;
  return TRUE;
}

// The origin chooses the coordinates: paint passes 0, 0 for client ones, track passes the
// control's screen position to match the mouse point.
ScrollBarLayout layoutOf(HWND h, Window& w, POINT origin) {
  RECT r;
  GetClientRect(h, &r);
  OffsetRect(&r, origin.x, origin.y);
  return layoutScrollBar(r, vertical(w), stateOf(w));
}

void paint(const WindowPtr& w, int pressed) {
  HWND h = w->hwnd();
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  controlBrush(h, WM_CTLCOLORSCROLLBAR, dc);
  drawScrollBar(dc, layoutOf(h, *w, POINT{0, 0}), stateOf(*w), IsWindowEnabled(h) != FALSE, pressed);
  EndPaint(h, &ps);
}

void track(const WindowPtr& w, LPARAM lParam, int& pressed) {
  HWND h = w->hwnd();
  // The casts to short keep the sign of the client coordinates before they are turned into screen
  // ones.
  POINT press{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  ClientToScreen(h, &press);
  trackScrollBar(
      h, press,
      [&] {
        POINT o{0, 0};
        ClientToScreen(h, &o);
        return layoutOf(h, *w, o);
      },
      [&] { return stateOf(*w); },
      [&](int code, int pos) {
        // Stored before the parent is told, so that a parent asking for SIF_TRACKPOS inside its
        // handler gets this position in full.
        stateOf(*w).track = pos;
        tell(w, code, pos);
      },
      [&](int part) {
        // Set before the destroyed test, so the shared value is kept up to date even when the
        // window has gone. UpdateWindow then paints at once, and that WM_PAINT reads the new
        // value.
        pressed = part;
        if (w->destroyed) return;
        InvalidateRect(h, nullptr, TRUE);
        UpdateWindow(h);
      });
}

// Arrow keys across the bar's direction do nothing. The codes start at 0 (SB_LINEUP), so -1 stands
// for no code and the test below is for less than zero.
void key(const WindowPtr& w, WPARAM vk) {
  int code = -1;
  bool v = vertical(*w);
  switch (vk) {
    case VK_UP: code = v ? SB_LINEUP : -1; break;
    case VK_DOWN: code = v ? SB_LINEDOWN : -1; break;
    case VK_LEFT: code = v ? -1 : SB_LINELEFT; break;
    case VK_RIGHT: code = v ? -1 : SB_LINERIGHT; break;
    case VK_PRIOR: code = SB_PAGEUP; break;
    case VK_NEXT: code = SB_PAGEDOWN; break;
    case VK_HOME: code = SB_TOP; break;
    case VK_END: code = SB_BOTTOM; break;
    default: break;
  }
  if (code < 0) return;
  tell(w, code, stateOf(*w).pos);
  // The position is read again, as the parent may have set a new one while handling the first
  // message.
  tell(w, SB_ENDSCROLL, stateOf(*w).pos);
}

LRESULT CALLBACK scrollBarProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  WindowPtr w = WindowTree::get(h);
  if (!w) return DefWindowProcA(h, msg, wParam, lParam);
  // Static because WM_PAINT arrives as a separate call while track is still running; -1 means no
  // part is pressed.
  static thread_local int pressed = -1;
  switch (msg) {
    case WM_CREATE:
      stateOf(*w) = ScrollState{0, 0, 0, 0, 0, 0};
      return 0;
    case SBM_SETPOS: return setPosition(w, static_cast<int>(wParam), lParam != 0);
    case SBM_GETPOS: return stateOf(*w).pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      ScrollState& s = stateOf(*w);
      int old = s.pos;
      s.min = static_cast<int>(wParam), s.max = static_cast<int>(lParam);
      // Brings the position into the new range; the answer is still the position from before.
      setPosition(w, s.pos, false);
      if (msg == SBM_SETRANGEREDRAW) InvalidateRect(h, nullptr, TRUE);
      return old;
    }
    case SBM_GETRANGE:
      if (wParam) *reinterpret_cast<int*>(wParam) = stateOf(*w).min;
      if (lParam) *reinterpret_cast<int*>(lParam) = stateOf(*w).max;
      return 0;
    case SBM_SETSCROLLINFO: return setInfo(w, reinterpret_cast<const SCROLLINFO*>(lParam), wParam != 0);
    case SBM_GETSCROLLINFO: return getInfo(*w, reinterpret_cast<SCROLLINFO*>(lParam));
    case SBM_ENABLE_ARROWS:
      stateOf(*w).arrows = static_cast<UINT>(wParam);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    case WM_LBUTTONDOWN:
    // With CS_DBLCLKS a quick second press comes as a double click, so it is tracked like a first
    // press and rapid clicks all scroll.
    case WM_LBUTTONDBLCLK: track(w, lParam, pressed); return 0;
    case WM_KEYDOWN: key(w, wParam); return 0;
    // Makes a dialog leave the arrow keys to the control instead of moving the focus with them.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); return 0;
    case WM_PAINT: paint(w, pressed); return 0;
    default: return DefWindowProcA(h, msg, wParam, lParam);
  }
}

}  // namespace

// The redraw styles repaint the whole bar on a change of size, since its layout is worked out from
// the client area. No extra bytes are needed, as the state is in the window's record.
WNDCLASSEXA scrollBarClass() { return controlClass("ScrollBar", scrollBarProc, CS_DBLCLKS | CS_VREDRAW | CS_HREDRAW, 0); }

}  // namespace vlm::user
