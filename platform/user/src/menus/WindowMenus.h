// A top-level window's menus: its menu bar (the window's menu) and its own
// copy of the system menu.
#pragma once

#include <vector>

#include "user/winuser.h"

namespace vlm::user {

// Whether the window may be closed from its frame (the close button,
// Alt+F4): its class allows it and its system menu's Close is not grayed.
bool closeEnabled(HWND hwnd);
// A window's system menu had its Close enabled or grayed: the frame's close
// button shows it at once.
void systemMenuChanged(HMENU menu);
// The bar's rectangle on the screen, and its item rectangles there.
RECT menuBarOnScreen(HWND hwnd);
std::vector<RECT> barItemsOnScreen(HWND hwnd);

}  // namespace vlm::user
