/*
 * Shared helpers for the controls' window procedures: they ask the parent for a brush, report to
 * it, describe a window class, and measure and draw pictures. Nothing is kept between calls. The
 * parent is looked up anew each time and reached with SendMessageA, so its handler has finished
 * before the helper returns. drawPicture takes the extent it draws from pictureSize.
 */
#include "controls/Controls.h"

namespace vlm::user {

HBRUSH controlBrush(HWND ctl, UINT msg, HDC dc) {
  HWND parent = GetParent(ctl);
  HBRUSH b = nullptr;
  // GetParent answers the owner for a pop-up window, so WS_CHILD is tested before the brush is
  // asked for.
  if (parent && (GetWindowLongA(ctl, GWL_STYLE) & WS_CHILD))
    b = reinterpret_cast<HBRUSH>(SendMessageA(parent, msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(ctl)));
  if (!b) b = reinterpret_cast<HBRUSH>(DefWindowProcA(ctl, msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(ctl)));
  return b;
}

HGDIOBJ controlFont(HGDIOBJ given) { return given ? given : GetStockObject(DEFAULT_GUI_FONT); }

void notifyParent(HWND ctl, WORD code) {
  if (HWND parent = GetParent(ctl))
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(ctl), code), reinterpret_cast<LPARAM>(ctl));
}

void ownerDraw(HWND ctl, UINT type, HDC dc, UINT action, UINT state) {
  DRAWITEMSTRUCT d{};
  d.CtlType = type;
  d.CtlID = static_cast<UINT>(GetDlgCtrlID(ctl));
  d.itemAction = action;
  d.itemState = state;
  d.hwndItem = ctl;
  d.hDC = dc;
  GetClientRect(ctl, &d.rcItem);
  if (HWND parent = GetParent(ctl)) SendMessageA(parent, WM_DRAWITEM, d.CtlID, reinterpret_cast<LPARAM>(&d));
}

WNDCLASSEXA controlClass(LPCSTR name, WNDPROC proc, UINT style, int extraBytes, LPCSTR cursor) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  wc.style = style | CS_GLOBALCLASS;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = extraBytes;
  wc.hCursor = LoadCursorA(nullptr, cursor);
  wc.lpszClassName = name;
  return wc;
}

SIZE pictureSize(HANDLE picture, bool icon) {
  if (!picture) return {0, 0};
  BITMAP bm{};
  if (!icon) {
    GetObjectA(picture, sizeof bm, &bm);
    return {bm.bmWidth, bm.bmHeight};
  }
  ICONINFO ii{};
  if (!GetIconInfo(static_cast<HICON>(picture), &ii)) return {GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)};
  // A monochrome icon's mask holds the AND and the XOR halves.
  GetObjectA(ii.hbmColor ? ii.hbmColor : ii.hbmMask, sizeof bm, &bm);
  // A monochrome icon with a 32 by 64 mask thus measures 32 by 32.
  SIZE s{bm.bmWidth, ii.hbmColor ? bm.bmHeight : bm.bmHeight / 2};
  // GetIconInfo made copies of both bitmaps for the caller, so they are deleted here.
  if (ii.hbmColor) DeleteObject(ii.hbmColor);
  if (ii.hbmMask) DeleteObject(ii.hbmMask);
  return s;
}

void drawPicture(HDC dc, int x, int y, HANDLE picture, bool icon) {
  SIZE s = pictureSize(picture, icon);
  if (icon) {
    DrawIconEx(dc, x, y, static_cast<HICON>(picture), s.cx, s.cy, 0, nullptr, DI_NORMAL);
    return;
  }
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, picture);
  BitBlt(dc, x, y, s.cx, s.cy, mem, 0, 0, SRCCOPY);
  // The picture has to leave the memory DC before the DC goes, or it would stay selected.
  SelectObject(mem, old);
  DeleteDC(mem);
}

}  // namespace vlm::user
