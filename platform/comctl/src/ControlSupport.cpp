/*
 * Sends WM_NOTIFY for the controls, measures their fonts and texts, and holds small paint and copy
 * helpers. Both notifyParent forms end in notifyWindow, which fills the header before it sends.
 * The measuring functions borrow the window's DC and put its old font back before releasing it.
 */
#include "ControlSupport.h"

#include <algorithm>
#include <cstring>

#include "user/vlmdata.h"

namespace vlm::comctl {

LRESULT notifyWindow(HWND to, HWND from, UINT_PTR id, UINT code, NMHDR* hdr) {
  hdr->hwndFrom = from;
  hdr->idFrom = id;
  hdr->code = code;
  if (!to) return 0;
  return SendMessageA(to, WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(hdr));
}

LRESULT notifyParent(HWND ctl, UINT code, NMHDR* hdr) {
  return notifyWindow(GetParent(ctl), ctl, static_cast<UINT_PTR>(GetDlgCtrlID(ctl)), code, hdr);
}

LRESULT notifyParent(HWND ctl, UINT code) {
  NMHDR hdr{};
  return notifyParent(ctl, code, &hdr);
}

TEXTMETRICA fontMetrics(HWND hwnd, HFONT font) {
  TEXTMETRICA tm{};
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, vlm::user::controlFont(font));
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return tm;
}

int textWidth(HWND hwnd, HFONT font, const std::string& text) {
  SIZE s{};
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, vlm::user::controlFont(font));
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &s);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return s.cx;
}

bool fromAnotherProcess() {
  DWORD by = vlm::user::sendingProcess();
  // A zero from sendingProcess counts as a message from this process.
  return by && by != GetCurrentProcessId();
}

void fillSolid(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH b = CreateSolidBrush(colour);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

int copyText(const std::string& text, char* out, int size) {
  if (!out || size <= 0) return 0;
  // One byte is kept for the zero: 10 characters into a size of 4 copy 3 and return 3.
  int n = std::min(static_cast<int>(text.size()), size - 1);
  std::memcpy(out, text.data(), static_cast<size_t>(n));
  out[n] = '\0';
  return n;
}

}  // namespace vlm::comctl
