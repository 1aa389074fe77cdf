#include "controls/Controls.h"

namespace vlm::user {

HBRUSH controlBrush(HWND ctl, UINT msg, HDC dc) {
  HWND parent = GetParent(ctl);
  HBRUSH b = nullptr;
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

}  // namespace vlm::user
