// The choice of the display, and the images of top-level windows.
#include "display/Display.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "display/HeadlessDisplay.h"
#include "display/X11Display.h"
#include "gdi/devicetarget.h"
#include "kernel/asciicase.h"
#include "registry/winreg.h"

namespace vlm::user {

namespace {

// The desktop's setting: "headless", "x11", or nothing said.
std::string displaySetting() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Velmora\\Desktop", 0, KEY_READ, &key) != ERROR_SUCCESS)
    return "";
  char value[64] = "";
  DWORD size = sizeof value - 1, type = 0;
  LONG r = RegQueryValueExA(key, "Display", nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  if (r != ERROR_SUCCESS || type != REG_SZ) return "";
  value[std::min<DWORD>(size, sizeof value - 1)] = '\0';
  return lowerCase(value);
}

Display* choose() {
  std::string setting = displaySetting();
  const char* x = std::getenv("DISPLAY");
  bool wantX = setting == "x11" || (setting.empty() && x && *x);
  if (wantX) {
    if (Display* d = openX11Display()) return d;
    std::fprintf(stderr, "vlmuser: cannot open the X display %s; windows stay headless\n", x ? x : "");
  }
  return new HeadlessDisplay;
}

}  // namespace

Display& Display::current() {
  static Display* d = choose();
  return *d;
}

std::shared_ptr<TopLevelImage> imageOf(const WindowPtr& top) {
  std::lock_guard lock(WindowTree::lock());
  if (!top->top) {
    top->top = std::make_shared<TopLevelImage>();
    top->top->image = gdi::Image::create(std::max(1, top->width()), std::max(1, top->height()));
  } else if (top->top->image->width() != std::max(1, top->width()) ||
             top->top->image->height() != std::max(1, top->height())) {
    top->top->image->resize(std::max(1, top->width()), std::max(1, top->height()));
  }
  return top->top;
}

}  // namespace vlm::user
