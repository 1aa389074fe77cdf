/*
 * Provides the window class and the window in which an open pop-up menu appears. The class from
 * menuPopupClass has to be registered before createMenuPopup can succeed, since the window is
 * created by that class name. The window procedure keeps no state of its own and leaves the
 * drawing to paintMenuPopup.
 */
#include "menus/MenuPopup.h"

namespace vlm::user {

namespace {

constexpr const char* kClass = "#32768";

LRESULT CALLBACK popupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    // Clicking a menu must not activate it, but the click itself is still delivered.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_ERASEBKGND: return TRUE;  // the paint fills it
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT client;
      GetClientRect(hwnd, &client);
      paintMenuPopup(hwnd, dc, client);
      EndPaint(hwnd, &ps);
      return 0;
    }
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

WNDCLASSEXA menuPopupClass() {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_SAVEBITS | CS_DBLCLKS | CS_GLOBALCLASS;
  wc.lpfnWndProc = popupProc;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_MENU + 1);
  wc.lpszClassName = kClass;
  return wc;
}

HWND createMenuPopup(HWND owner, const RECT& r) {
  return CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME, kClass, "", WS_POPUP, r.left,
                         r.top, r.right - r.left, r.bottom - r.top, owner, nullptr, nullptr, nullptr);
}

}  // namespace vlm::user
