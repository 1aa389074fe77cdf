// The window a pop-up menu is shown in (class "#32768"): a top-level
// window owned by the menu's owner, never active, painted by the menu loop.
#pragma once

#include "user/winuser.h"

namespace vlm::user {

WNDCLASSEXA menuPopupClass();
// A shown pop-up's window at `rect` on the screen (hidden until shown).
HWND createMenuPopup(HWND owner, const RECT& rect);
// Paints the open pop-up shown in the window (MenuLoop.cpp).
void paintMenuPopup(HWND popup, HDC dc, const RECT& client);

}  // namespace vlm::user
