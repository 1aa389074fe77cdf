/*
 * Sends WM_NOTIFY synchronously, so a header on the caller's stack outlives the call, and measures
 * text on a borrowed window DC, putting the old font back before the DC is released.
 */
#include "Notify.h"

#include <cstring>

#include "user/controlsupport.h"

namespace vlm::comctl {

LRESULT notify(HWND to, HWND from, UINT code, NMHDR* hdr) {
  if (!to) return 0;
  hdr->hwndFrom = from;
  hdr->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(from));
  hdr->code = code;
  return SendMessageA(to, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr));
}

LRESULT notifyParent(HWND ctl, UINT code) {
  NMHDR hdr{};
  return notify(GetParent(ctl), ctl, code, &hdr);
}

// A negative length means the text ends in a null and is counted here; otherwise exactly that many
// bytes are measured.
SIZE textSize(HWND ctl, HGDIOBJ font, const char* text, int length) {
  SIZE s{0, 0};
  HDC dc = GetDC(ctl);
  HGDIOBJ old = SelectObject(dc, vlm::user::controlFont(font));
  GetTextExtentPoint32A(dc, text, length < 0 ? static_cast<int>(std::strlen(text)) : length, &s);
  SelectObject(dc, old);
  ReleaseDC(ctl, dc);
  return s;
}

int lineHeight(HWND ctl, HGDIOBJ font) {
  HDC dc = GetDC(ctl);
  HGDIOBJ old = SelectObject(dc, vlm::user::controlFont(font));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(ctl, dc);
  return tm.tmHeight;
}

}  // namespace vlm::comctl
