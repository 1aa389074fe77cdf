// Where top-level windows are shown. Every top-level window paints into
// its own image; a display shows those images. Headless (the default) shows
// them nowhere: a window is seen through a picture of it (Snapshot.h). The
// X11 display gives each shown top-level window an X window of its size
// with the image in it, and turns the X server's input into input events
// of the window's thread. It is chosen by the desktop's setting
// (HKEY_CURRENT_USER\Software\Velmora\Desktop, value "Display": "headless"
// or "x11"), else X11 when DISPLAY is set.
#pragma once

#include "windows/Window.h"

namespace vlm::user {

struct TrayEntry;

class Display {
 public:
  // The process's display, chosen on first use.
  static Display& current();
  virtual ~Display() = default;

  // A top-level window was shown: it gets its image (made here when it has
  // none) and, on a screen, its place.
  virtual void shown(const WindowPtr& top) = 0;
  virtual void hidden(const Window& top) = 0;
  virtual void moved(const WindowPtr& top) = 0;
  virtual void retitled(const Window& top) = 0;
  virtual void destroyed(const Window& top) = 0;
  // Shows what was painted into the thread's top-level images since the
  // last time (called before the thread waits).
  virtual void present() = 0;
  // The pointer's shape over the thread's windows.
  virtual void setCursor(HCURSOR cursor) = 0;
  virtual void warpPointer(POINT p) = 0;
  // The display takes its input to the window (the window was activated).
  virtual void focus(const Window& top) = 0;
  virtual bool onScreen() const { return false; }
  // The most a screen shows of a window: its size. Headless, the screen the
  // system metrics describe.
  virtual SIZE screenSize() const;
  // An icon of this process's in the notification area was added or
  // changed, or has gone (see tray/TrayIcons.h): a screen with a system
  // tray shows it there; headless shows it nowhere.
  virtual void trayIconShown(const TrayEntry&) {}
  virtual void trayIconGone(uint32_t /*owner*/, UINT /*id*/) {}
};

// Makes the window's image when it has none (a window pictured before it
// was ever shown), sized to the window; answers it. The image holds what a
// screen can show of the window, its top-left part up to the display's
// screenSize(): a larger window is clipped there, not allocated whole.
std::shared_ptr<TopLevelImage> imageOf(const WindowPtr& top);

}  // namespace vlm::user
