// Where a window of this process lies. A window's rectangle is kept in its
// parent's client coordinates and its client area in its own; the screen
// positions are worked out from the tree.
#pragma once

#include "windows/Window.h"

namespace vlm::user {

// The window's top-left corner on the screen.
POINT screenOrigin(const Window& w);
// The client area's top-left corner on the screen.
POINT clientScreenOrigin(const Window& w);
// The window's top-left corner in its top-level window (0, 0 for that one),
// where it lies in the top-level window's image.
POINT originInTopLevel(const Window& w);
RECT windowRectOnScreen(const Window& w);
RECT clientRectOnScreen(const Window& w);
// The client area in client coordinates: 0, 0, width, height.
RECT clientArea(const Window& w);
// The window's rectangle in its parent's client coordinates as it stands,
// and the client area the window's frame leaves of it (WM_NCCALCSIZE).
void computeClientArea(const WindowPtr& w);

inline RECT offsetRect(RECT r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }
inline bool inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace vlm::user
