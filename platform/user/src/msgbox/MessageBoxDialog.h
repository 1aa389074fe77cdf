// A message box shown as a real dialog: the icon, the text and the
// buttons of its type; answers the button chosen (Escape is Cancel's, or
// OK's in a box with OK alone).
#pragma once

#include <string>

#include "user/winuser.h"

namespace vlm::user {

int runMessageBoxDialog(HWND owner, const std::string& text, const std::string& caption, UINT type);

}  // namespace vlm::user
