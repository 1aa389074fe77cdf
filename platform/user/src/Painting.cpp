// Device contexts of windows, lent by the drawing library over the window's
// area. Windows are not shown anywhere yet, so their contexts draw nowhere;
// they keep their state and answer the device's metrics.
#include "gdi/devicetarget.h"
#include "user/winuser.h"

namespace {

HDC windowContext(HWND hWnd, bool client) {
  if (hWnd && !IsWindow(hWnd)) return nullptr;
  vlm::gdi::DeviceTarget target;
  target.owner = hWnd;
  RECT area = {0, 0, 0, 0};
  if (hWnd) {
    if (client) GetClientRect(hWnd, &area);
    else if (GetWindowRect(hWnd, &area)) area = {0, 0, area.right - area.left, area.bottom - area.top};
  }
  target.visible.push_back(area);
  return vlm::gdi::openDeviceContext(std::move(target));
}

}  // namespace

HDC WINAPI GetDC(HWND hWnd) { return windowContext(hWnd, true); }

HDC WINAPI GetWindowDC(HWND hWnd) { return windowContext(hWnd, false); }

int WINAPI ReleaseDC(HWND hWnd, HDC hDC) { return vlm::gdi::closeDeviceContext(hDC, hWnd) ? 1 : 0; }

HDC WINAPI BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
  if (!hWnd || !lpPaint) return nullptr;
  HDC dc = GetDC(hWnd);
  if (!dc) return nullptr;
  *lpPaint = {};
  lpPaint->hdc = dc;
  GetClientRect(hWnd, &lpPaint->rcPaint);
  return dc;
}

BOOL WINAPI EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) {
  return lpPaint && ReleaseDC(hWnd, lpPaint->hdc) == 1;
}
