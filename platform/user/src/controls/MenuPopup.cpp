// The window a pop-up menu is shown in (class "#32768"): a top-level window
// owned by the menu's owner, never activated by a click. Whoever shows a
// menu in it puts its painter in the window's extra bytes (index 0).
#include "controls/Controls.h"

namespace vlm::user {

namespace {

LRESULT CALLBACK popupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_ERASEBKGND: return TRUE;  // the painter fills it
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT client;
      GetClientRect(hwnd, &client);
      if (auto paint = reinterpret_cast<MenuPopupPainter>(GetWindowLongPtrA(hwnd, 0))) paint(hwnd, dc, client);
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
  wc.cbWndExtra = sizeof(LONG_PTR);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_MENU + 1);
  wc.lpszClassName = kMenuPopupClass;
  return wc;
}

}  // namespace vlm::user
