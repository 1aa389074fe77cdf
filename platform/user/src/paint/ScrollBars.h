// Scroll bars. A window's own (WS_HSCROLL, WS_VSCROLL, in its frame) and
// the scroll bar control share their geometry, drawing and mouse tracking:
// the control uses these with its own rectangle and state.
#pragma once

#include <functional>

#include "windows/Window.h"

namespace vlm::user {

// The parts of a scroll bar, in the coordinates of its rectangle.
struct ScrollBarLayout {
  RECT bar{};
  bool vertical = true;
  RECT lineUp{}, pageUp{}, thumb{}, pageDown{}, lineDown{};
};

ScrollBarLayout layoutScrollBar(const RECT& bar, bool vertical, const ScrollState& s);
// The part under a point: SB_LINEUP, SB_PAGEUP, SB_THUMBTRACK, SB_PAGEDOWN,
// SB_LINEDOWN, or -1.
int scrollPartAt(const ScrollBarLayout& l, POINT p);
// `pressed`: the part held down (drawn sunken), or -1.
void drawScrollBar(HDC dc, const ScrollBarLayout& l, const ScrollState& s, bool enabled, int pressed);
// The position the thumb stands for when dragged to a point.
int thumbPosition(const ScrollBarLayout& l, const ScrollState& s, POINT p, POINT grab);
// The highest position: max less a page but one.
int maxScrollPosition(const ScrollState& s);

// Follows the mouse from a press on a scroll bar until the button is let
// go, in a loop of its own with the capture on `hwnd`: a press on an arrow
// or the track is told at once and again while it is held, the thumb tells
// SB_THUMBTRACK with its positions and SB_THUMBPOSITION at the end, and
// SB_ENDSCROLL comes last. `screenLayout` gives the bar's layout on the
// screen as it is now; `changed` redraws with the part held.
void trackScrollBar(HWND hwnd, POINT press, const std::function<ScrollBarLayout()>& screenLayout,
                    const std::function<ScrollState()>& state,
                    const std::function<void(int code, int pos)>& notify,
                    const std::function<void(int pressed)>& changed);

// A window's own scroll bar (SB_HORZ or SB_VERT) in the window's
// coordinates; empty when the window has none.
RECT windowScrollBarRect(const Window& w, int bar);

}  // namespace vlm::user
