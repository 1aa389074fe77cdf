// The progress bar: a sunken well filled in proportion to the position
// within the range, in blocks two thirds as wide as the bar is high, or
// evenly with PBS_SMOOTH.
#include <algorithm>

#include "ControlClasses.h"
#include "ControlSupport.h"
#include "user/controlsupport.h"

namespace vlm::comctl {

namespace {

struct ProgressState {
  int calls = 0;
  bool gone = false;
  int low = 0, high = 100, pos = 0, step = 10;
  COLORREF bar = CLR_DEFAULT, back = CLR_DEFAULT;
};

using Held = vlm::user::HeldState<ProgressState>;

// The part of `span` pixels that the position fills.
int filled(const ProgressState& s, int span) {
  // An empty or reversed range fills nothing, which also keeps the division below from a zero
  // divisor.
  if (s.high <= s.low) return 0;
  // Multiplied in 64 bits before dividing, so wide ranges do not overflow and small ones keep
  // their precision: position 50 of 0 to 100 over 180 pixels gives 9000 / 100 = 90.
  long long done = static_cast<long long>(std::clamp(s.pos, s.low, s.high) - s.low) * span;
  return static_cast<int>(done / (static_cast<long long>(s.high) - s.low));
}

void paint(HWND hwnd, const ProgressState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT c{};
  GetClientRect(hwnd, &c);
  DrawEdge(dc, &c, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  HBRUSH back = s.back == CLR_DEFAULT ? GetSysColorBrush(COLOR_BTNFACE) : CreateSolidBrush(s.back);
  HBRUSH bar = s.bar == CLR_DEFAULT ? GetSysColorBrush(COLOR_HIGHLIGHT) : CreateSolidBrush(s.bar);
  FillRect(dc, &c, back);
  RECT well = c;
  InflateRect(&well, -1, -1);
  DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
  bool vertical = style & PBS_VERTICAL;
  int span = vertical ? well.bottom - well.top : well.right - well.left;
  int across = vertical ? well.right - well.left : well.bottom - well.top;
  int done = filled(s, span);
  if (style & PBS_SMOOTH) {
    // A vertical bar grows upward from the bottom edge, so its length is taken off the bottom
    // coordinate.
    RECT r = vertical ? RECT{well.left, well.bottom - done, well.right, well.bottom}
                      : RECT{well.left, well.top, well.left + done, well.bottom};
    FillRect(dc, &r, bar);
  } else {
    // Blocks with a gap of two pixels; a block begun is drawn whole.
    int block = std::max(2, across * 2 / 3);
    // With the bar 15 pixels across, blocks are 10 wide and start every 12. A fill of 25 starts
    // blocks at 0, 12 and 24, the last reaching 34 unless the well ends sooner.
    for (int at = 0; at < done; at += block + 2) {
      int end = std::min(at + block, span);
      RECT r = vertical ? RECT{well.left, well.bottom - end, well.right, well.bottom - at}
                        : RECT{well.left + at, well.top, well.left + end, well.bottom};
      FillRect(dc, &r, bar);
    }
  }
  // Only brushes created above are deleted; those from GetSysColorBrush belong to the system.
  if (s.back != CLR_DEFAULT) DeleteObject(back);
  if (s.bar != CLR_DEFAULT) DeleteObject(bar);
  EndPaint(hwnd, &ps);
}

// Moves to a position within the range; answers the old one.
LRESULT moveTo(HWND hwnd, ProgressState& s, long long pos) {
  int old = s.pos;
  // The bounds are sorted because PBM_SETRANGE32 can set a reversed range and std::clamp needs low
  // <= high. The wide argument lets callers pass sums that do not fit an int.
  s.pos = static_cast<int>(std::clamp<long long>(pos, std::min(s.low, s.high), std::max(s.low, s.high)));
  if (s.pos != old) InvalidateRect(hwnd, nullptr, TRUE);
  return old;
}

LRESULT setRange(HWND hwnd, ProgressState& s, int low, int high) {
  // The old range is packed as two 16-bit halves, so limits set by PBM_SETRANGE32 come back
  // truncated when they need more.
  LRESULT old = MAKELONG(static_cast<WORD>(s.low), static_cast<WORD>(s.high));
  s.low = low;
  s.high = high;
  // Runs after the new limits are stored, so the position is pulled into them: 80 becomes 50 when
  // the range shrinks to 0 to 50.
  moveTo(hwnd, s, s.pos);
  // Needed even if the position stayed put, since the same position fills a different share of the
  // new range.
  InvalidateRect(hwnd, nullptr, TRUE);
  return old;
}

// Messages whose parameters point to the sender's data.
bool carriesPointer(UINT msg) {
  switch (msg) {
    case PBM_GETRANGE:
      return true;
    default: return false;
  }
}

LRESULT CALLBACK progressProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (carriesPointer(msg) && fromAnotherProcess()) return 0;
  if (msg == WM_NCCREATE) {
    Held::attach(hwnd, new ProgressState);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  Held held(hwnd);
  ProgressState* s = held.get();
  // Without state attached, as before WM_NCCREATE or after WM_NCDESTROY, messages get default
  // handling.
  if (!s) return DefWindowProcA(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCDESTROY: held.detach(hwnd); return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_PAINT: paint(hwnd, *s); return 0;
    // Claims the erase as done, because paint() fills the whole background itself.
    case WM_ERASEBKGND: return 1;
    case PBM_SETRANGE: return setRange(hwnd, *s, static_cast<WORD>(LOWORD(lParam)), static_cast<WORD>(HIWORD(lParam)));
    case PBM_SETRANGE32: return setRange(hwnd, *s, static_cast<int>(wParam), static_cast<int>(lParam));
    case PBM_GETRANGE:
      if (auto* r = reinterpret_cast<PBRANGE*>(lParam)) *r = PBRANGE{s->low, s->high};
      return wParam ? s->low : s->high;
    case PBM_SETPOS: return moveTo(hwnd, *s, static_cast<int>(wParam));
    // Added in 64 bits so a large delta is clamped to the range rather than overflowing.
    case PBM_DELTAPOS: return moveTo(hwnd, *s, static_cast<long long>(s->pos) + static_cast<int>(wParam));
    case PBM_GETPOS: return s->pos;
    case PBM_SETSTEP: {
      int old = s->step;
      s->step = static_cast<int>(wParam);
      return old;
    }
    case PBM_STEPIT: {
      long long next = static_cast<long long>(s->pos) + s->step;
      // Stepping past an end wraps round, carrying the excess: in 0 to 100, 95 plus 10 gives 5,
      // and 5 minus 10 gives 95. Landing exactly on an end stays there.
      if (next > s->high && s->high > s->low) next = s->low + (next - s->low) % (static_cast<long long>(s->high) - s->low);
      if (next < s->low && s->high > s->low) next = s->high - (s->low - next) % (static_cast<long long>(s->high) - s->low);
      return moveTo(hwnd, *s, next);
    }
    case PBM_SETBARCOLOR:
    case PBM_SETBKCOLOR: {
      COLORREF& c = msg == PBM_SETBARCOLOR ? s->bar : s->back;
      COLORREF old = c;
      // Storing CLR_DEFAULT makes paint() go back to the system colour.
      c = static_cast<COLORREF>(lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return static_cast<LRESULT>(old);
    }
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

WNDCLASSEXA progressClass() {
  // The redraw styles repaint the whole bar on resizing, as the fill and block sizes depend on the
  // client area.
  return describeControl(PROGRESS_CLASSA, progressProc, static_cast<int>(sizeof(LONG_PTR)), CS_HREDRAW | CS_VREDRAW);
}

}  // namespace vlm::comctl
