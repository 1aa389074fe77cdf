// What the common controls share beside the window layer's
// (user/controlsupport.h): telling the parent through WM_NOTIFY and the
// measures of a control's texts.
#pragma once

#include <string>

#include "comctl/commctrl.h"
#include "user/controlsupport.h"

namespace vlm::comctl {

// Fills in the header (the control, its id, the code) and sends WM_NOTIFY
// to the control's parent (a pop-up's owner); the parent's answer, 0 when
// there is none.
LRESULT notifyParent(HWND ctl, UINT code, NMHDR* hdr);
// The same with a header alone.
LRESULT notifyParent(HWND ctl, UINT code);
// The same to another window (a tool's window, a list view's parent).
LRESULT notifyWindow(HWND to, HWND from, UINT_PTR id, UINT code, NMHDR* hdr);

// The metrics and text widths of a control's font.
TEXTMETRICA fontMetrics(HWND hwnd, HFONT font);
int textWidth(HWND hwnd, HFONT font, const std::string& text);

// The state of a key as the control's thread took its input.
inline bool keyHeld(int vk) { return GetKeyState(vk) < 0; }

// The point of a mouse message's lParam.
inline POINT pointOf(LPARAM lParam) {
  return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

// Whether the message being served came from another process. A message
// whose parameters point to data (structures, texts, rectangles, callback
// functions) means nothing there: the controls answer it 0 without
// following the pointer.
bool fromAnotherProcess();

// A solid fill in a colour.
void fillSolid(HDC dc, const RECT& r, COLORREF colour);

// Copies a text into a caller's buffer of `size` bytes, cut to fit and
// ended with a zero; the bytes copied, without the zero.
int copyText(const std::string& text, char* out, int size);

}  // namespace vlm::comctl
