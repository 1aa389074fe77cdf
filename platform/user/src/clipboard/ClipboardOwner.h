// What the window manager asks of the clipboard: a window that promised
// formats (or one of its children) is about to be destroyed, so it renders
// them first (WM_RENDERALLFORMATS) while it still can.
#pragma once

#include "user/winuser.h"

namespace vlm::user {

void renderPromisesBefore(HWND going);

}  // namespace vlm::user
