// The notification area on an X display (Xvfb): a program's icon docks into
// the display's system tray, here a small tray of the test's own that
// speaks the freedesktop system-tray protocol as a panel does (it owns the
// selection _NET_SYSTEM_TRAY_S0, announces itself to the root window,
// embeds the windows it is asked to dock and keeps them in its save-set,
// on a connection of its own).
// The icon shows its picture with the tray's background where it is
// transparent, carries its tip as its name, tells its owner the mouse, and
// docks again into the next tray when the first goes.
#include "X11Fixture.h"

#include <X11/Xatom.h>

namespace {

class TrayX11Test : public X11Fixture {
 protected:
  void TearDown() override {
    helper_.reset();
    stopTray();
    X11Fixture::TearDown();
  }

  // A tray (blue) at 100,100 that owns the selection and says so.
  void startTray() {
    trayDpy_ = XOpenDisplay(nullptr);
    ASSERT_NE(trayDpy_, nullptr);
    Window root = DefaultRootWindow(trayDpy_);
    tray_ = XCreateSimpleWindow(trayDpy_, root, 100, 100, 200, 40, 0, 0, 0x0000FF);
    XSelectInput(trayDpy_, tray_, SubstructureNotifyMask);
    XMapWindow(trayDpy_, tray_);
    Atom selection = XInternAtom(trayDpy_, "_NET_SYSTEM_TRAY_S0", False);
    XSetSelectionOwner(trayDpy_, selection, tray_, CurrentTime);
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = root;
    ev.xclient.message_type = XInternAtom(trayDpy_, "MANAGER", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = CurrentTime;
    ev.xclient.data.l[1] = static_cast<long>(selection);
    ev.xclient.data.l[2] = static_cast<long>(tray_);
    XSendEvent(trayDpy_, root, False, StructureNotifyMask, &ev);
    XSync(trayDpy_, False);
  }
  // The tray's program ends: its connection closes, and the windows it
  // embedded go back to the root window.
  void stopTray() {
    if (trayDpy_) XCloseDisplay(trayDpy_);
    trayDpy_ = nullptr;
    tray_ = 0;
  }
  // The tray's next event that `pick` takes, within ten seconds.
  template <class Pick> bool trayEvent(XEvent& ev, Pick pick) {
    for (int i = 0; i < 500; ++i) {
      while (XCheckWindowEvent(trayDpy_, tray_, SubstructureNotifyMask, &ev) ||
             XCheckTypedWindowEvent(trayDpy_, tray_, ClientMessage, &ev))
        if (pick(ev)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  // The window a dock request asks the tray to take, embedded as a panel
  // embeds it (24 by 24 at 10,8); 0 when none comes.
  Window docked() {
    Atom opcode = XInternAtom(trayDpy_, "_NET_SYSTEM_TRAY_OPCODE", False);
    XEvent ev;
    if (!trayEvent(ev, [&](const XEvent& e) {
          return e.type == ClientMessage && e.xclient.message_type == opcode && e.xclient.data.l[1] == 0;
        }))
      return 0;
    Window icon = static_cast<Window>(ev.xclient.data.l[2]);
    XAddToSaveSet(trayDpy_, icon);
    XReparentWindow(trayDpy_, icon, tray_, 10, 8);
    XResizeWindow(trayDpy_, icon, 24, 24);
    XMapWindow(trayDpy_, icon);
    XSync(trayDpy_, False);
    return icon;
  }
  std::string nameOf(Window w) {
    char* name = nullptr;
    std::string s;
    if (XFetchName(dpy_, w, &name) && name) {
      s = name;
      XFree(name);
    }
    return s;
  }
  // The screen's pixel at a point of the tray.
  uint32_t trayPixel(int x, int y) {
    return screenshot(RECT{100 + x, 100 + y, 101 + x, 101 + y}) ? lastPixels_[0] : 0xFFFFFFFF;
  }
  template <class Condition> bool soon(Condition c) {
    for (int i = 0; i < 500; ++i) {
      if (c()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  bool says(const std::string& want) {
    std::string line;
    if (!helper_->readLine(line)) return false;
    EXPECT_EQ(line, want);
    return line == want;
  }
  void command(ULONG_PTR what, const std::string& data = "") {
    COPYDATASTRUCT cds{what, static_cast<DWORD>(data.size()), const_cast<char*>(data.data())};
    SendMessageA(owner_, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
    EXPECT_TRUE(says("DONE 1"));
  }

  ::Display* trayDpy_ = nullptr;
  Window tray_ = 0;
  std::unique_ptr<vlm::test::ChildProcess> helper_;
  HWND owner_ = nullptr;
};

TEST_F(TrayX11Test, TheIconDocksIntoTheTrayWithItsPictureAndTipAndTakesTheMouse) {
  // The icon comes before any tray runs: it waits, and docks into the tray
  // that announces itself.
  helper_ = std::make_unique<vlm::test::ChildProcess>(
      std::vector<std::string>{binPath("shell_tray_helper"), "You have new workflow."});
  std::string line;
  ASSERT_TRUE(helper_->readLine(line));
  ASSERT_EQ(line.rfind("HWND ", 0), 0u) << line;
  owner_ = VLM_ULONG_TO_HWND(std::stoul(line.substr(5)));
  startTray();
  Window icon = docked();
  ASSERT_NE(icon, 0u) << "no dock request";
  EXPECT_EQ(nameOf(icon), "You have new workflow.");

  // The picture: red, its transparent border showing the tray's blue (the
  // 16-pixel icon fills the 24-pixel window, the border 3 pixels wide).
  EXPECT_TRUE(soon([&] { return trayPixel(10 + 12, 8 + 12) == 0xFF0000; })) << std::hex << trayPixel(22, 20);
  EXPECT_EQ(trayPixel(10 + 1, 8 + 1), 0x0000FFu);
  EXPECT_EQ(trayPixel(10 + 22, 8 + 12), 0x0000FFu);

  // A double click on it: its owner hears it as the shell reports it.
  click(icon, 12, 12);
  click(icon, 12, 12);
  for (int mouse : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
    ASSERT_TRUE(says("CALLBACK 7 " + std::to_string(mouse)));
  click(icon, 12, 12, Button3);
  for (int mouse : {WM_RBUTTONDOWN, WM_RBUTTONUP}) ASSERT_TRUE(says("CALLBACK 7 " + std::to_string(mouse)));

  // A new tip is its new name.
  command(1, "Three new items");
  EXPECT_TRUE(soon([&] { return nameOf(icon) == "Three new items"; })) << nameOf(icon);

  // The tray goes (the icon comes back to the root window, out of sight)
  // and another starts: the icon docks into it.
  stopTray();
  EXPECT_TRUE(soon([&] {
    XWindowAttributes a{};
    return XGetWindowAttributes(dpy_, icon, &a) && a.map_state == IsUnmapped;
  })) << "back on the root window, unshown";
  startTray();
  EXPECT_EQ(docked(), icon);
  EXPECT_TRUE(soon([&] { return trayPixel(10 + 12, 8 + 12) == 0xFF0000; }));

  // The owner window destroyed: the icon's window goes with it.
  PostMessageA(owner_, WM_CLOSE, 0, 0);
  XEvent ev;
  EXPECT_TRUE(trayEvent(ev, [&](const XEvent& e) { return e.type == DestroyNotify && e.xdestroywindow.window == icon; }));
}

}  // namespace
