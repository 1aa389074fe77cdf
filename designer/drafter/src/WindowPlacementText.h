// The main window's placement as the designer keeps it in one setting: ten
// numbers, "flags,show command,minimised x,y,maximised x,y,left,top,right,
// bottom" of the normal rectangle.
#pragma once

#include "afx/afxstr.h"
#include "user/winuser.h"

CString formatPlacement(const WINDOWPLACEMENT& placement);
// TRUE when the text holds all ten numbers (and nothing after them); the
// placement is then filled, else it is left alone.
BOOL parsePlacement(const char* text, WINDOWPLACEMENT& placement);
