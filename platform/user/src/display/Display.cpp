// The choice of the display, and the images of top-level windows.
#include "display/Display.h"

#include <algorithm>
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

SIZE Display::screenSize() const { return SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

std::shared_ptr<TopLevelImage> imageOf(const WindowPtr& top) {
  SIZE screen = Display::current().screenSize();
  std::lock_guard lock(WindowTree::lock());
  int width = std::clamp(top->width(), 1, std::max(1, static_cast<int>(screen.cx)));
  int height = std::clamp(top->height(), 1, std::max(1, static_cast<int>(screen.cy)));
  if (!top->top) {
    top->top = std::make_shared<TopLevelImage>();
    top->top->image = gdi::Image::create(width, height);
    // Without memory for it the window shows its corner (and tries again
    // when it is next resized).
    if (!top->top->image) top->top->image = gdi::Image::create(1, 1);
  } else if (top->top->image->width() != width || top->top->image->height() != height) {
    top->top->image->resize(width, height);  // failing, the old one stays
  }
  return top->top;
}

}  // namespace vlm::user
