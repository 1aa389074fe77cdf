// The static control: text, an icon or a bitmap, frames and filled
// rectangles, owner-drawn (SS_OWNERDRAW asks the parent) and owner-painted
// (SS_USERITEM draws nothing itself; the class that subclasses it paints).
// The font and the picture live in the window's extra bytes.
#include "controls/Controls.h"

namespace vlm::user {

namespace {

constexpr int kFontOffset = 0;
// Follows the font's slot; staticClass must reserve room for both, 16 bytes where LONG_PTR has 8.
constexpr int kImageOffset = static_cast<int>(sizeof(LONG_PTR));

DWORD styleOf(HWND h) { return static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)); }
// The kinds are numbers under SS_TYPEMASK, not separate flags, and SS_LEFT is 0, so they have to
// be masked and compared whole.
DWORD kindOf(HWND h) { return styleOf(h) & SS_TYPEMASK; }
HANDLE imageOf(HWND h) { return reinterpret_cast<HANDLE>(GetWindowLongPtrA(h, kImageOffset)); }

bool isImage(DWORD kind) { return kind == SS_ICON || kind == SS_BITMAP; }
bool isText(DWORD kind) {
  return kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT || kind == SS_SIMPLE || kind == SS_LEFTNOWORDWRAP;
}

// The old handle goes back to the caller and is not deleted here, so whoever sets a picture has to
// see to the one it replaces.
HANDLE setImage(HWND h, HANDLE image) {
  HANDLE old = imageOf(h);
  SetWindowLongPtrA(h, kImageOffset, reinterpret_cast<LONG_PTR>(image));
  InvalidateRect(h, nullptr, TRUE);
  return old;
}

SIZE imageSize(HWND h) { return pictureSize(imageOf(h), kindOf(h) == SS_ICON); }

// An icon or bitmap named by the template's title, from the dialog's
// module; the static takes the picture's size.
void loadImage(HWND h, const CREATESTRUCTA* cs) {
  DWORD kind = kindOf(h);
  if (!isImage(kind) || !cs->lpszName || !*cs->lpszName) return;
  HANDLE image = kind == SS_ICON ? static_cast<HANDLE>(LoadIconA(cs->hInstance, cs->lpszName))
                                 : static_cast<HANDLE>(LoadBitmapA(cs->hInstance, cs->lpszName));
  // A picture that can't be loaded leaves the slot and the control's size as they were.
  if (!image) return;
  SetWindowLongPtrA(h, kImageOffset, reinterpret_cast<LONG_PTR>(image));
  // With either of these styles the control keeps the size it was created with. Otherwise it takes
  // the picture's size, and its position and place in the Z order stay put.
  if (!(styleOf(h) & (SS_CENTERIMAGE | SS_REALSIZEIMAGE))) {
    SIZE s = imageSize(h);
    SetWindowPos(h, nullptr, 0, 0, s.cx, s.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void drawFrameOrRect(HDC dc, RECT r, DWORD kind) {
  // The black kinds use the window frame colour, the others the button shadow and highlight, so
  // all of them follow the system colours. The horizontal and vertical etched kinds draw a single
  // edge, at the top or the left of the client area.
  int colour = COLOR_WINDOWFRAME;
  if (kind == SS_GRAYRECT || kind == SS_GRAYFRAME) colour = COLOR_BTNSHADOW;
  if (kind == SS_WHITERECT || kind == SS_WHITEFRAME) colour = COLOR_BTNHIGHLIGHT;
  switch (kind) {
    case SS_BLACKRECT:
    case SS_GRAYRECT:
    case SS_WHITERECT: FillRect(dc, &r, GetSysColorBrush(colour)); return;
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME: FrameRect(dc, &r, GetSysColorBrush(colour)); return;
    case SS_ETCHEDHORZ: DrawEdge(dc, &r, EDGE_ETCHED, BF_TOP); return;
    case SS_ETCHEDVERT: DrawEdge(dc, &r, EDGE_ETCHED, BF_LEFT); return;
    case SS_ETCHEDFRAME: DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT); return;
    default: return;
  }
}

void drawText(HWND h, HDC dc, RECT r, DWORD style) {
  // Text beyond 1023 characters is cut off when drawn, as the last byte holds the terminating
  // zero.
  char text[1024] = "";
  GetWindowTextA(h, text, sizeof text);
  UINT format = DT_EXPANDTABS;
  switch (style & SS_TYPEMASK) {
    case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP: format |= DT_SINGLELINE; break;
    default: format |= DT_WORDBREAK; break;
  }
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  // Comes after the switch because it overrides its choice: DrawText centres vertically for single
  // lines only, so word breaking has to go.
  if (style & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
  if ((style & SS_ENDELLIPSIS) == SS_ENDELLIPSIS) format |= DT_END_ELLIPSIS;
  HGDIOBJ old = SelectObject(dc, controlFont(reinterpret_cast<HGDIOBJ>(GetWindowLongPtrA(h, kFontOffset))));
  // The background is already filled by paint, so the letters are drawn over it without boxes of
  // their own.
  SetBkMode(dc, TRANSPARENT);
  // Replaces the text colour in the DC for a disabled control; an enabled one keeps the colour the
  // DC came with.
  if (!IsWindowEnabled(h)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  DrawTextA(dc, text, -1, &r, format);
  // The DC gets its earlier font back before paint ends the painting.
  SelectObject(dc, old);
}

void drawImage(HWND h, HDC dc, RECT r) {
  HANDLE image = imageOf(h);
  if (!image) return;
  SIZE s = imageSize(h);
  int x = r.left, y = r.top;
  if (styleOf(h) & SS_CENTERIMAGE) {
    // A 32 pixel picture in a 100 pixel client area starts at 34. One larger than the area gets a
    // negative offset, -6 for 32 in 20, and so overhangs both sides equally.
    x += (r.right - r.left - s.cx) / 2;
    y += (r.bottom - r.top - s.cy) / 2;
  }
  drawPicture(dc, x, y, image, kindOf(h) == SS_ICON);
}

void paint(HWND h) {
  PAINTSTRUCT ps;
  // Called for SS_USERITEM too, though nothing is drawn then: BeginPaint validates the window, and
  // without it WM_PAINT would keep coming.
  HDC dc = BeginPaint(h, &ps);
  DWORD style = styleOf(h), kind = style & SS_TYPEMASK;
  RECT r;
  GetClientRect(h, &r);
  if (kind == SS_OWNERDRAW) {
    ownerDraw(h, ODT_STATIC, dc, ODA_DRAWENTIRE, IsWindowEnabled(h) ? 0 : ODS_DISABLED);
  } else if (kind != SS_USERITEM) {
    // Asked for before any drawing, since colours set in the DC at this point are the ones
    // drawText uses. Frames and rectangles don't fill the background with this brush.
    HBRUSH brush = controlBrush(h, WM_CTLCOLORSTATIC, dc);
    if (isText(kind) || isImage(kind)) FillRect(dc, &r, brush);
    // BF_ADJUST shrinks r by the edge, so the text or picture drawn next stays inside it.
    if (style & SS_SUNKEN) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    if (isText(kind))
      drawText(h, dc, r, style);
    else if (isImage(kind))
      drawImage(h, dc, r);
    else
      drawFrameOrRect(dc, r, kind);
  }
  EndPaint(h, &ps);
}

LRESULT CALLBACK staticProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE: loadImage(h, reinterpret_cast<const CREATESTRUCTA*>(lParam)); return 0;
    case WM_PAINT: paint(h); return 0;
    // Without SS_NOTIFY the mouse passes through to the window beneath. This is why the two click
    // cases below need no style test, while WM_ENABLE, which doesn't depend on the mouse, makes
    // its own.
    case WM_NCHITTEST: return (styleOf(h) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONDOWN: notifyParent(h, STN_CLICKED); return 0;
    case WM_LBUTTONDBLCLK: notifyParent(h, STN_DBLCLK); return 0;
    case WM_ENABLE:
      if (styleOf(h) & SS_NOTIFY) notifyParent(h, wParam ? STN_ENABLE : STN_DISABLE);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_SETTEXT: {
      // The default handling stores the new text first, so the repaint shows it. Icons and bitmaps
      // don't display the text and are not repainted.
      LRESULT r = DefWindowProcA(h, msg, wParam, lParam);
      if (!isImage(kindOf(h))) InvalidateRect(h, nullptr, TRUE);
      return r;
    }
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_SETFONT:
      SetWindowLongPtrA(h, kFontOffset, static_cast<LONG_PTR>(wParam));
      // The low word of lParam is the sender's wish for a redraw.
      if (LOWORD(lParam)) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return GetWindowLongPtrA(h, kFontOffset);
    case STM_SETICON: return kindOf(h) == SS_ICON ? reinterpret_cast<LRESULT>(setImage(h, reinterpret_cast<HANDLE>(wParam))) : 0;
    case STM_GETICON: return kindOf(h) == SS_ICON ? reinterpret_cast<LRESULT>(imageOf(h)) : 0;
    case STM_SETIMAGE:
      // The picture's type has to match the control's kind; otherwise nothing changes and the
      // answer is 0, the same as when there was no earlier picture.
      if ((wParam == IMAGE_ICON && kindOf(h) == SS_ICON) || (wParam == IMAGE_BITMAP && kindOf(h) == SS_BITMAP))
        return reinterpret_cast<LRESULT>(setImage(h, reinterpret_cast<HANDLE>(lParam)));
      return 0;
    case STM_GETIMAGE: return isImage(kindOf(h)) ? reinterpret_cast<LRESULT>(imageOf(h)) : 0;
    default: return DefWindowProcA(h, msg, wParam, lParam);
  }
}

}  // namespace

WNDCLASSEXA staticClass() { return controlClass("Static", staticProc, CS_DBLCLKS, 2 * static_cast<int>(sizeof(LONG_PTR))); }

}  // namespace vlm::user
