// Pictures of windows: a window of the calling thread with its children,
// painted up to date, cut from its top-level window's image. A top-level
// window that was never shown gets its image now and is painted whole.
#pragma once

#include <memory>

#include "gdi/devicetarget.h"
#include "user/winuser.h"

namespace vlm::user {

// Null when the window is not one of the calling thread's.
std::shared_ptr<gdi::Image> pictureOf(HWND hwnd);

}  // namespace vlm::user
