// The text the edit controls copy, cut and paste: CF_TEXT on the desktop's
// clipboard, so it travels between the processes of the desktop.
#pragma once

#include <string>

#include "user/winuser.h"

namespace vlm::user {

// Empties the clipboard for `owner` and puts the text there (nothing when
// another window has the clipboard open).
void setClipboardText(HWND owner, const std::string& text);
// The clipboard's text up to its first NUL; empty when there is none.
std::string clipboardText(HWND reader);

}  // namespace vlm::user
