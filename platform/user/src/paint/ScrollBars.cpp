/*
 * Lays out, draws and tracks scroll bars, and holds the API calls that read and change their
 * state. layoutScrollBar turns a rectangle and a ScrollState into the rectangles of the parts, and
 * hit testing, drawing and dragging work from that result. trackScrollBar runs a message loop of
 * its own for as long as the button is held and reaches its bar through callbacks. SetScrollInfo
 * is where range, page and position are stored and kept consistent, and the older position and
 * range calls go through it or GetScrollInfo. Calls for SB_CTL are passed on to the control's
 * window.
 */
#include "paint/ScrollBars.h"

#include <algorithm>

#include "paint/NonClient.h"
#include "paint/Paint.h"
#include "link/Errors.h"
#include "windows/Geometry.h"

namespace vlm::user {

namespace {

// Keeps the thumb large enough to grab; a track no longer than this gets no thumb.
constexpr int kMinThumb = 8;
// A held arrow or track repeats after this and then every kRepeatMs.
constexpr UINT kFirstRepeatMs = 400;
constexpr UINT kRepeatMs = 50;
// Timer ids are per window, so a timer the window itself sets under this id would be replaced and
// then killed by tracking.
constexpr UINT_PTR kRepeatTimer = 0xFFF0;

int length(const RECT& r, bool vertical) { return vertical ? r.bottom - r.top : r.right - r.left; }

}  // namespace

// The last page ends at the maximum, so a range of 0 to 100 with a page of 10 stops at 91. A page
// of 0 or 1 allows the full range, and an oversized page leaves just the minimum.
int maxScrollPosition(const ScrollState& s) {
  return std::max(s.min, s.max - std::max(static_cast<int>(s.page) - 1, 0));
}

ScrollBarLayout layoutScrollBar(const RECT& bar, bool vertical, const ScrollState& s) {
  ScrollBarLayout l;
  l.bar = bar;
  l.vertical = vertical;
  int total = length(bar, vertical);
  int thick = vertical ? bar.right - bar.left : bar.bottom - bar.top;
  // On a short bar the arrows share the length: 20 long and 16 thick gives two arrows of 10 and no
  // track.
  int arrow = std::min(thick, total / 2);
  // Takes distances along the bar, so the rest of the layout is the same for both directions.
  auto span = [&](int from, int to) {
    return vertical ? RECT{bar.left, bar.top + from, bar.right, bar.top + to}
                    : RECT{bar.left + from, bar.top, bar.left + to, bar.bottom};
  };
  l.lineUp = span(0, arrow);
  l.lineDown = span(total - arrow, total);
  int track = total - 2 * arrow;
  // Both ends count: 0 to 99 is 100 positions.
  int range = s.max - s.min + 1;
  // With no room or nothing to scroll the thumb is empty and the whole track counts as page down.
  if (track <= kMinThumb || range <= 0 || s.max <= s.min) {
    l.thumb = span(arrow, arrow);
    l.pageUp = span(arrow, arrow);
    l.pageDown = span(arrow, total - arrow);
    return l;
  }
  // The thumb is to the track as the page is to the range. A bar 200 long and 16 thick has a track
  // of 168; with a range of 0 to 99 and a page of 25 the thumb is 42 long. The product is taken in
  // 64 bits because track times page can exceed an int.
  int thumb = s.page > 0 ? std::max(kMinThumb, static_cast<int>(static_cast<long long>(track) * s.page / range))
                         : std::min(thick, track);
  thumb = std::min(thumb, track);
  int span2 = maxScrollPosition(s) - s.min;
  // Spreads the positions over the room the thumb has to move. In the same example position 25 of
  // at most 75 puts it 42 pixels into the free 126.
  int at = span2 > 0 ? static_cast<int>(static_cast<long long>(track - thumb) * (s.pos - s.min) / span2) : 0;
  at = std::clamp(at, 0, track - thumb);
  l.pageUp = span(arrow, arrow + at);
  l.thumb = span(arrow + at, arrow + at + thumb);
  l.pageDown = span(arrow + at + thumb, total - arrow);
  return l;
}

// The line and page codes have the same values for both directions, and SB_THUMBTRACK stands for
// the thumb. A point on no part gives -1.
int scrollPartAt(const ScrollBarLayout& l, POINT p) {
  if (inside(l.lineUp, p)) return SB_LINEUP;
  if (inside(l.lineDown, p)) return SB_LINEDOWN;
  if (inside(l.thumb, p)) return SB_THUMBTRACK;
  if (inside(l.pageUp, p)) return SB_PAGEUP;
  if (inside(l.pageDown, p)) return SB_PAGEDOWN;
  return -1;
}

int thumbPosition(const ScrollBarLayout& l, const ScrollState& s, POINT p, POINT grab) {
  int trackStart = l.vertical ? l.lineUp.bottom : l.lineUp.right;
  int trackEnd = l.vertical ? l.lineDown.top : l.lineDown.left;
  int thumb = length(l.thumb, l.vertical);
  int room = trackEnd - trackStart - thumb;
  // A thumb that fills the track cannot move, so the position stays, and the division below never
  // meets a zero.
  if (room <= 0) return s.pos;
  int grabOffset = l.vertical ? grab.y - l.thumb.top : grab.x - l.thumb.left;
  int at = (l.vertical ? p.y : p.x) - grabOffset - trackStart;
  // A pointer dragged past either end holds the thumb at that end.
  at = std::clamp(at, 0, room);
  int span = maxScrollPosition(s) - s.min;
  // The reverse of the layout's sum, rounded to the nearest position: 63 pixels of 126 over a span
  // of 75 is 37.5 and gives 38.
  return s.min + static_cast<int>((static_cast<long long>(at) * span + room / 2) / room);
}

void drawScrollBar(HDC dc, const ScrollBarLayout& l, const ScrollState& s, bool enabled, int pressed) {
  // The track, then the arrows and the thumb as buttons.
  RECT track = l.bar;
  FillRect(dc, &track, GetSysColorBrush(COLOR_SCROLLBAR));
  // The held part of the track is darkened before the buttons are drawn.
  if (pressed == SB_PAGEUP) FillRect(dc, &l.pageUp, GetSysColorBrush(COLOR_3DDKSHADOW));
  if (pressed == SB_PAGEDOWN) FillRect(dc, &l.pageDown, GetSysColorBrush(COLOR_3DDKSHADOW));
  // A bar with an empty range is drawn as a disabled one: grey arrows and no thumb.
  bool live = enabled && s.max > s.min;
  auto arrow = [&](RECT r, UINT way, bool on, bool down) {
    DrawFrameControl(dc, &r, DFC_SCROLL, way | (on ? 0 : DFCS_INACTIVE) | (down ? DFCS_PUSHED : 0));
  };
  arrow(l.lineUp, l.vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT, live && !(s.arrows & ESB_DISABLE_LTUP),
        pressed == SB_LINEUP);
  arrow(l.lineDown, l.vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT, live && !(s.arrows & ESB_DISABLE_RTDN),
        pressed == SB_LINEDOWN);
  if (live && length(l.thumb, l.vertical) > 0) {
    RECT thumb = l.thumb;
    DrawFrameControl(dc, &thumb, DFC_BUTTON, DFCS_BUTTONPUSH);
  }
}

// Returns once the hold is over. The point and the layout are both in screen coordinates. A press
// that hits no part returns before capture is taken and notifies nothing; any other ends with
// SB_ENDSCROLL as the last notification.
void trackScrollBar(HWND hwnd, POINT press, const std::function<ScrollBarLayout()>& screenLayout,
                    const std::function<ScrollState()>& state,
                    const std::function<void(int code, int pos)>& notify,
                    const std::function<void(int pressed)>& changed) {
  ScrollBarLayout l = screenLayout();
  int part = scrollPartAt(l, press);
  if (part < 0) return;
  POINT grab = press;
  SetCapture(hwnd);
  changed(part);
  // An arrow or track press acts at once and then waits for the longer first delay; the thumb
  // needs no timer.
  if (part != SB_THUMBTRACK) {
    notify(part, 0);
    SetTimer(hwnd, kRepeatTimer, kFirstRepeatMs, nullptr);
  }
  // Starting from the current position, a press on the thumb without a move sends no
  // SB_THUMBTRACK.
  int tracked = state().pos;
  bool over = true;
  MSG m;
  // Capture is checked before each message, so a handler that takes it away ends the tracking.
  while (GetCapture() == hwnd && GetMessageA(&m, nullptr, 0, 0)) {
    if (m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP) break;
    if (m.message == WM_TIMER && m.hwnd == hwnd && m.wParam == kRepeatTimer) {
      // Setting the same id again replaces the timer, which turns the first delay into the shorter
      // one.
      SetTimer(hwnd, kRepeatTimer, kRepeatMs, nullptr);
      // A held track part goes on only while the pointer is on it.
      l = screenLayout();
      // The layout is fresh because the last step may have moved the thumb; once the thumb reaches
      // the pointer, paging stops.
      if (over && scrollPartAt(l, press) == part) notify(part, 0);
      continue;
    }
    if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) {
      press = m.pt;
      l = screenLayout();
      if (part == SB_THUMBTRACK) {
        int pos = thumbPosition(l, state(), press, grab);
        if (pos != tracked) {
          tracked = pos;
          notify(SB_THUMBTRACK, pos);
        }
      } else {
        bool now = scrollPartAt(l, press) == part;
        // The part looks pressed just while the pointer is on it. The timer runs on meanwhile, so
        // steps resume when the pointer comes back.
        if (now != over) changed(now ? part : -1);
        over = now;
      }
      continue;
    }
    if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) break;
    // Other messages go their usual way, so windows keep painting during the hold.
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  KillTimer(hwnd, kRepeatTimer);
  // Capture that has gone to another window by now must be left alone.
  if (GetCapture() == hwnd) ReleaseCapture();
  if (part == SB_THUMBTRACK) notify(SB_THUMBPOSITION, tracked);
  changed(-1);
  notify(SB_ENDSCROLL, 0);
}

// The bar lies just outside the client area, in the strip clientOfFrame takes off for it, and is
// given in the window's coordinates.
RECT windowScrollBarRect(const Window& w, int bar) {
  bool vertical = bar == SB_VERT;
  if (!(w.style & (vertical ? WS_VSCROLL : WS_HSCROLL))) return RECT{};
  RECT c = w.client;
  int thick = GetSystemMetrics(vertical ? SM_CXVSCROLL : SM_CYHSCROLL);
  if (vertical) return RECT{c.right, c.top, c.right + thick, c.bottom};
  return RECT{c.left, c.bottom, c.right, c.bottom + thick};
}

}  // namespace vlm::user

using namespace vlm::user;
namespace gdi = vlm::gdi;

namespace {

// Gives null for anything but the two window bars, which callers report as ERROR_NO_SCROLLBARS.
ScrollState* stateOf(Window& w, int bar) {
  if (bar == SB_HORZ) return &w.hscroll;
  if (bar == SB_VERT) return &w.vscroll;
  return nullptr;
}

// The bar is outside the client area, so no client area is added; the flag makes BeginPaint send
// WM_NCPAINT.
void redrawBar(const WindowPtr& w, int bar) {
  if (!(w->style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL))) return;
  w->frameDirty = true;
  invalidate(w, gdi::Rgn(), false, false);
}

// Shows or hides a window's scroll bar; the frame is worked out again.
void showBar(const WindowPtr& w, int bar, bool show) {
  // Any value other than the two single bars means both.
  DWORD flag = bar == SB_VERT ? WS_VSCROLL : bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL | WS_HSCROLL;
  DWORD style = show ? (w->style | flag) : (w->style & ~flag);
  // An unchanged style returns here, which spares setting the frame up again on each call.
  if (style == w->style) return;
  w->style = style;
  // SWP_FRAMECHANGED has the client area worked out anew for the changed style, while size, place
  // and order stay.
  SetWindowPos(w->hwnd(), nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

}  // namespace

int WINAPI SetScrollInfo(HWND hWnd, int nBar, LPCSCROLLINFO lpsi, BOOL redraw) {
  if (!lpsi) return 0;
  if (nBar == SB_CTL)
    return static_cast<int>(SendMessageA(hWnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(lpsi)));
  WindowPtr w = WindowTree::own(hWnd);
  ScrollState* s = w ? stateOf(*w, nBar) : nullptr;
  if (!s) return fail(0, w ? ERROR_NO_SCROLLBARS : ERROR_INVALID_WINDOW_HANDLE);
  if (lpsi->fMask & SIF_RANGE) {
    s->min = lpsi->nMin;
    s->max = lpsi->nMax;
  }
  // The page arrives unsigned; the cap keeps it from turning negative in the cast.
  if (lpsi->fMask & SIF_PAGE) s->page = static_cast<int>(std::min<UINT>(lpsi->nPage, 0x7FFFFFFF));
  if (lpsi->fMask & SIF_POS) s->pos = lpsi->nPos;
  // The page is at most the range, the position within what it leaves.
  s->page = std::clamp(s->page, 0, std::max(0, s->max - s->min + 1));
  // The page must be settled first, as the last position depends on it. With a range of 0 to 99, a
  // page of 200 becomes 100 and the position can only be 0.
  s->pos = std::clamp(s->pos, s->min, maxScrollPosition(*s));
  // A bar with nothing to scroll goes away, unless asked to stay (greyed).
  bool needed = s->max > s->min && (s->page == 0 || s->page <= s->max - s->min);
  // A change of position alone never shows or hides the bar.
  if (lpsi->fMask & (SIF_RANGE | SIF_PAGE)) {
    // With SIF_DISABLENOSCROLL an unneeded bar keeps its present state. A page of 100 over 0 to 99
    // counts as unneeded.
    if (needed || !(lpsi->fMask & SIF_DISABLENOSCROLL))
      showBar(w, nBar, needed);
  }
  // Comes after showBar, because redrawBar skips a bar whose style bit is off.
  if (redraw) redrawBar(w, nBar);
  // This is the position after clamping, which may differ from the one asked for.
  return s->pos;
}

BOOL WINAPI GetScrollInfo(HWND hWnd, int nBar, LPSCROLLINFO lpsi) {
  if (!lpsi) return FALSE;
  if (nBar == SB_CTL) return SendMessageA(hWnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(lpsi)) != 0;
  WindowPtr w = WindowTree::get(hWnd);
  ScrollState* s = w ? stateOf(*w, nBar) : nullptr;
  if (!s) return fail(FALSE, w ? ERROR_NO_SCROLLBARS : ERROR_INVALID_WINDOW_HANDLE);
  // Fields not named in the mask keep what the caller had in them.
  if (lpsi->fMask & SIF_RANGE) {
    lpsi->nMin = s->min;
    lpsi->nMax = s->max;
  }
  if (lpsi->fMask & SIF_PAGE) lpsi->nPage = static_cast<UINT>(s->page);
  if (lpsi->fMask & SIF_POS) lpsi->nPos = s->pos;
  if (lpsi->fMask & SIF_TRACKPOS) lpsi->nTrackPos = s->track;
  return TRUE;
}

int WINAPI SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw) {
  // The old position is the result, so it is read before the new one is set.
  SCROLLINFO old{sizeof old, SIF_POS, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(hWnd, nBar, &old)) return 0;
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, nPos, 0};
  SetScrollInfo(hWnd, nBar, &si, bRedraw);
  return old.nPos;
}

// A result of 0 can be the position or a failure.
int WINAPI GetScrollPos(HWND hWnd, int nBar) {
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
  return GetScrollInfo(hWnd, nBar, &si) ? si.nPos : 0;
}

BOOL WINAPI SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw) {
  if (nMaxPos - nMinPos > 0x7FFF * 0x10000) return fail(FALSE, ERROR_INVALID_SCROLLBAR_RANGE);
  // As a range change this may show or hide the bar, and it pulls page and position into the new
  // range.
  SCROLLINFO si{sizeof si, SIF_RANGE, nMinPos, nMaxPos, 0, 0, 0};
  SetScrollInfo(hWnd, nBar, &si, bRedraw);
  return TRUE;
}

BOOL WINAPI GetScrollRange(HWND hWnd, int nBar, int* lpMinPos, int* lpMaxPos) {
  SCROLLINFO si{sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(hWnd, nBar, &si)) return FALSE;
  // Either pointer may be null when the caller wants one end.
  if (lpMinPos) *lpMinPos = si.nMin;
  if (lpMaxPos) *lpMaxPos = si.nMax;
  return TRUE;
}

BOOL WINAPI ShowScrollBar(HWND hWnd, int wBar, BOOL bShow) {
  // For SB_CTL the handle is the scroll bar control itself, so the whole window is shown or
  // hidden.
  if (wBar == SB_CTL) return ShowWindow(hWnd, bShow ? SW_SHOW : SW_HIDE), TRUE;
  WindowPtr w = WindowTree::own(hWnd);
  if (!w) return fail(FALSE, ERROR_INVALID_WINDOW_HANDLE);
  showBar(w, wBar, bShow != FALSE);
  return TRUE;
}

BOOL WINAPI EnableScrollBar(HWND hWnd, UINT wSBflags, UINT wArrows) {
  if (wSBflags == SB_CTL) return SendMessageA(hWnd, SBM_ENABLE_ARROWS, wArrows, 0) != 0;
  WindowPtr w = WindowTree::own(hWnd);
  if (!w) return fail(FALSE, ERROR_INVALID_WINDOW_HANDLE);
  // The new flags replace the old, so ESB_ENABLE_BOTH, which is 0, turns both arrows on again.
  if (wSBflags == SB_HORZ || wSBflags == SB_BOTH) w->hscroll.arrows = wArrows;
  if (wSBflags == SB_VERT || wSBflags == SB_BOTH) w->vscroll.arrows = wArrows;
  w->frameDirty = true;
  invalidate(w, gdi::Rgn(), false, false);
  return TRUE;
}
