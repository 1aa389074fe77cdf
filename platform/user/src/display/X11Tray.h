// The notification area's icons of this process on an X display: each icon
// is a small X window docked into the display's system tray (the
// freedesktop system-tray protocol: the tray owns the selection
// _NET_SYSTEM_TRAY_S<screen> and embeds the windows it is asked to dock),
// showing the icon's picture, named by its tip. The mouse on it reaches the
// owner window as the icon's callback message. Without a tray the icons
// wait, unshown, and dock when one announces itself; a tray that goes
// leaves them waiting again.
#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "tray/TrayIcons.h"

#include <X11/Xlib.h>

namespace vlm::user {

class X11Tray {
 public:
  X11Tray(::Display* dpy, int screen) : dpy_(dpy), screen_(screen) {}

  // An icon added or changed, or gone (any thread of the process).
  void shown(const TrayEntry& entry);
  void gone(uint32_t owner, UINT id);
  // Takes an X event that is the tray's: an icon's window, or the root
  // window's news of a tray. False for any other.
  bool handle(const XEvent& ev);

 private:
  struct Icon {
    TrayEntry entry;
    ::Window xw = 0;
    bool docked = false;
    // The last press, for double clicks.
    unsigned lastButton = 0;
    std::chrono::steady_clock::time_point lastPress;
  };
  using Key = std::pair<uint32_t, UINT>;

  void start();  // atoms and the root's news, on first use
  ::Window manager() const;  // the tray, or 0
  // The icon's window, named by its tip (unshown until a tray takes it).
  void create(Icon& icon);
  void name(const Icon& icon);
  void dock(Icon& icon, ::Window tray);
  void paint(const Icon& icon);
  Icon* iconOf(::Window xw);
  // The callback messages of a press or release, posted to the owner.
  void mouse(Icon& icon, const XButtonEvent& b);

  ::Display* dpy_;
  int screen_;
  bool started_ = false;
  Atom selection_ = 0, opcode_ = 0, managerAtom_ = 0, xembedInfo_ = 0, netWmName_ = 0, utf8_ = 0;
  ::Window tray_ = 0;  // the tray the icons are docked in
  std::mutex mu_;
  std::map<Key, Icon> icons_;
};

}  // namespace vlm::user
