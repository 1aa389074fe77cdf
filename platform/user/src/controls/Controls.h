// The system's window classes, one file per control: each describes its
// class (procedure, styles, extra bytes, cursor, background) for the table
// of built-in classes (windows/BuiltinClasses.cpp), which every process
// has from its start.
#pragma once

#include "user/controlsupport.h"
#include "user/winuser.h"

namespace vlm::user {

WNDCLASSEXA buttonClass();
WNDCLASSEXA listBoxClass();
WNDCLASSEXA comboListClass();
WNDCLASSEXA comboBoxClass();

// The drop-down list of a combo box of this thread; null for any other window.
HWND comboListOf(HWND combo);
WNDCLASSEXA staticClass();
WNDCLASSEXA editClass();
WNDCLASSEXA scrollBarClass();
WNDCLASSEXA dialogClass();

// What the controls share (ControlSupport.cpp; the brush and the font are
// declared in user/controlsupport.h).
// The control's id and WM_COMMAND with a notification to its parent.
void notifyParent(HWND ctl, WORD code);
// An owner-drawn control's WM_DRAWITEM to its parent.
void ownerDraw(HWND ctl, UINT type, HDC dc, UINT action, UINT state);
// A control class's description: a global class with the arrow cursor
// unless another is named.
WNDCLASSEXA controlClass(LPCSTR name, WNDPROC proc, UINT style, int extraBytes, LPCSTR cursor = IDC_ARROW);
// The size of a bitmap or an icon, and drawing it with its top-left corner
// at x, y.
SIZE pictureSize(HANDLE picture, bool icon);
void drawPicture(HDC dc, int x, int y, HANDLE picture, bool icon);

// Pop-up menus' windows; their painter is in the extra bytes at index 0.
constexpr const char* kMenuPopupClass = "#32768";
using MenuPopupPainter = void (*)(HWND popup, HDC dc, const RECT& client);
WNDCLASSEXA menuPopupClass();

}  // namespace vlm::user
