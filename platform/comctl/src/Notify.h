// What the controls tell their parent (or the window a control was told to
// notify): WM_NOTIFY with an NMHDR that begins a larger structure or stands
// alone, and the answer.
#pragma once

#include "ControlSupport.h"  // fromAnotherProcess
#include "comctl/commctrl.h"

namespace vlm::comctl {

// Fills the header (from, its id, code) and sends WM_NOTIFY to `to`; 0
// when there is nobody to tell.
LRESULT notify(HWND to, HWND from, UINT code, NMHDR* hdr);
// The same, to the control's parent, with a bare header.
LRESULT notifyParent(HWND ctl, UINT code);

// The size of a text in a font (the control's, or the system's).
SIZE textSize(HWND ctl, HGDIOBJ font, const char* text, int length = -1);
// The height of a line of text in a font.
int lineHeight(HWND ctl, HGDIOBJ font);

}  // namespace vlm::comctl
