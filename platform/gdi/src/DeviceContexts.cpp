// Device contexts of the headless display: windows' and memory ones. They
// draw nothing yet; they answer the device's capabilities.
#include "ObjectTable.h"
#include "user/winuser.h"

using namespace vlm::gdi;

namespace {

// The headless display's logical inch, both ways.
constexpr int kPixelsPerInch = 96;

const DeviceContextObject* asDeviceContext(const std::optional<GdiObject>& object) {
  return object ? std::get_if<DeviceContextObject>(&*object) : nullptr;
}

}  // namespace

int WINAPI GetDeviceCaps(HDC hdc, int index) {
  if (!asDeviceContext(ObjectTable::get(hdc))) return 0;
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return kPixelsPerInch;
    default: return 0;
  }
}

HDC WINAPI CreateCompatibleDC(HDC hdc) {
  if (hdc && !asDeviceContext(ObjectTable::get(hdc))) return nullptr;
  return static_cast<HDC>(ObjectTable::add(DeviceContextObject{true, nullptr}));
}

BOOL WINAPI DeleteDC(HDC hdc) {
  return ObjectTable::remove(hdc, [](const GdiObject& o) {
    auto* dc = std::get_if<DeviceContextObject>(&o);
    return dc && dc->memory;
  });
}

HDC WINAPI GetDC(HWND hWnd) {
  if (hWnd && !IsWindow(hWnd)) return nullptr;
  return static_cast<HDC>(ObjectTable::add(DeviceContextObject{false, hWnd}));
}

int WINAPI ReleaseDC(HWND hWnd, HDC hDC) {
  return ObjectTable::remove(hDC, [hWnd](const GdiObject& o) {
    auto* dc = std::get_if<DeviceContextObject>(&o);
    return dc && !dc->memory && dc->window == hWnd;
  }) ? 1 : 0;
}
