// The system's window classes, one file per control: each describes its
// class (procedure, styles, extra bytes, cursor, background) for the table
// of built-in classes (windows/BuiltinClasses.cpp), which every process
// has from its start.
#pragma once

#include "user/winuser.h"

namespace vlm::user {

WNDCLASSEXA buttonClass();
WNDCLASSEXA listBoxClass();
WNDCLASSEXA comboListClass();
WNDCLASSEXA comboBoxClass();

// The drop-down list of a combo box of this thread; null for any other window.
HWND comboListOf(HWND combo);

}  // namespace vlm::user
