// Update regions and WM_PAINT. Each window keeps the part of its client
// area to be painted again; a window with one (and visible in its
// top-level window) is due for WM_PAINT, which the thread's queue makes
// after input and before timers, parents before their children. Every
// top-level window paints into its own image (see display/).
#pragma once

#include <functional>

#include "gdi/region.h"
#include "windows/Window.h"

namespace vlm::user {

// Adds to the window's update region (client coordinates). With
// `children`, the children under the area are invalidated too (as when the
// parent does not clip them).
void invalidate(const WindowPtr& w, const gdi::Rgn& area, bool erase, bool children);
// The whole window, its frame, its children: as when it is first shown.
void invalidateWhole(const WindowPtr& w);
// The area (in the window's client coordinates) was uncovered: the window
// and every descendant visible there paint it again, except the subtree of
// window `except` (the one that uncovered it).
void exposeArea(const Window& w, const RECT& area, uint32_t except = 0);
void validate(Window& w, const gdi::Rgn* area);
// Sends WM_PAINT (and what BeginPaint sends) now to the window, and with
// `children` to its descendants, where they have something to paint.
void paintNow(const WindowPtr& w, bool children);
// The next WM_PAINT of the calling thread that `accept` takes; false when
// no window of the thread has anything to paint.
bool takePaint(MSG* out, const std::function<bool(const MSG&)>& accept);
// The part of the window (or of its client area) that can be seen in its
// top-level window, in the window's (or client) coordinates.
gdi::Rgn visibleRegion(const Window& w, bool client);
// A window leaves: nothing of it is painted any more.
void windowGone(const Window& w);
// Whether the window and its ancestors up to its top-level window are
// visible (the top-level window's own visibility included).
bool visibleInTopLevel(const Window& w);

}  // namespace vlm::user
