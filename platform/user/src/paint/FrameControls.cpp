// The parts controls are drawn of (DrawFrameControl): a button face, a
// button with a small arrow (scroll bars, up-down controls, a tab strip's
// scroll arrows) and a window's size grip.
#include "user/winuser.h"

namespace {

// A small filled triangle, four rows deep, pointing the way given.
void drawArrow(HDC dc, const RECT& r, UINT way, bool enabled) {
  bool vertical = way == DFCS_SCROLLUP || way == DFCS_SCROLLDOWN;
  bool back = way == DFCS_SCROLLUP || way == DFCS_SCROLLLEFT;
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  HBRUSH brush = GetSysColorBrush(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  for (int i = 0; i < 4; ++i) {
    RECT line;
    if (vertical) {
      int y = back ? cy - 2 + i : cy + 1 - i;
      line = RECT{cx - i, y, cx + i + 1, y + 1};
    } else {
      int x = back ? cx - 2 + i : cx + 1 - i;
      line = RECT{x, cy - i, x + 1, cy + i + 1};
    }
    FillRect(dc, &line, brush);
  }
}

void drawButton(HDC dc, RECT r, bool pressed, bool flat) {
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  if (flat)
    FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
  else
    DrawEdge(dc, &r, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | (pressed ? BF_FLAT : 0));
}

// Three ridges across the bottom-right corner, each a light line and two
// dark ones.
void drawSizeGrip(HDC dc, const RECT& r) {
  HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  HGDIOBJ old = SelectObject(dc, light);
  for (int ridge = 0; ridge < 3; ++ridge)
    for (int line = 0; line < 3; ++line) {
      int d = 4 * ridge + line + 2;
      SelectObject(dc, line == 0 ? light : dark);
      MoveToEx(dc, r.right - d, r.bottom - 1, nullptr);
      LineTo(dc, r.right, r.bottom - 1 - d);
    }
  SelectObject(dc, old);
  DeleteObject(light);
  DeleteObject(dark);
}

}  // namespace

BOOL WINAPI DrawFrameControl(HDC hdc, LPRECT lprc, UINT uType, UINT uState) {
  if (!hdc || !lprc) return FALSE;
  bool pressed = uState & DFCS_PUSHED, flat = uState & DFCS_FLAT;
  switch (uType) {
    case DFC_BUTTON:
      if ((uState & 0xFF) != DFCS_BUTTONPUSH) return FALSE;
      drawButton(hdc, *lprc, pressed, flat);
      return TRUE;
    case DFC_SCROLL: {
      UINT part = uState & 0xFF;
      if (part == DFCS_SCROLLSIZEGRIP) {
        drawSizeGrip(hdc, *lprc);
        return TRUE;
      }
      if (part > DFCS_SCROLLRIGHT) return FALSE;
      drawButton(hdc, *lprc, pressed, flat);
      drawArrow(hdc, *lprc, part, !(uState & DFCS_INACTIVE));
      return TRUE;
    }
    default: return FALSE;
  }
}
