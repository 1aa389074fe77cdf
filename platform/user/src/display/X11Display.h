// The X11 display: each shown top-level window is an X window of its size
// (without the window manager's decoration: the window draws its own frame)
// showing the window's image; the X server's mouse, keys, focus and close
// requests become input events of the window's thread, taken as the test
// driver's are.
#pragma once

#include "display/Display.h"

namespace vlm::user {

// The display of $DISPLAY; null when it cannot be opened.
Display* openX11Display();

}  // namespace vlm::user
