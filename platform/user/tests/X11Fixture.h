// The X11 display's tests under Xvfb: one X server for the test program
// (it dies with the program, however that ends), a throw-away desktop for
// each test, the X server's
// picture of any window compared with the window's headless rendering,
// and X events sent to the X windows as the server's input. Skipped only
// when Xvfb cannot be started here.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <sys/stat.h>

#include <chrono>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

#include "gdi/devicetarget.h"
#include "testsupport/tempdesktop.h"
#include "user/vlmdrive.h"
#include "user/winuser.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

inline std::string binPath(const std::string& program) { return vlm::test::binDir() + "/" + program; }

// One X server for the tests of this program: Xvfb on a display number it
// picks itself, letting in only who holds the cookie of its authority file
// (in a directory of the program's own). It is the program's child and
// gets SIGKILL when the program ends.
class XServer {
 public:
  static XServer& get() {
    static XServer s;
    return s;
  }
  bool running() const { return display_ != nullptr; }
  const std::string& why() const { return why_; }
  ::Display* display() const { return display_; }

 private:
  XServer() {
    std::string authority = files_.path() + "/Xauthority", log = files_.path() + "/Xvfb.log";
    writeAuthority(authority);
    // Xvfb writes its display number on its standard output once it takes
    // connections; what it says besides goes to its log.
    server_ = std::make_unique<vlm::test::ChildProcess>(std::vector<std::string>{
        "/bin/sh", "-c", "exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp -auth \"$0\" 2>\"$1\"",
        authority, log});
    std::string number;
    if (!server_->started() || !server_->readLine(number, std::chrono::seconds(30)) || number.empty() ||
        number.find_first_not_of("0123456789") != std::string::npos) {
      why_ = "Xvfb could not be started: " + vlm::test::readFile(log);
      return;
    }
    std::string display = ":" + number;
    ::setenv("DISPLAY", display.c_str(), 1);
    ::setenv("XAUTHORITY", authority.c_str(), 1);
    display_ = XOpenDisplay(display.c_str());
    if (!display_) why_ = "the X server at " + display + " does not take connections";
  }
  // An authority file of one cookie for any display of this host.
  static void writeAuthority(const std::string& path) {
    auto field = [](const std::string& bytes) {
      return std::string{static_cast<char>(bytes.size() >> 8), static_cast<char>(bytes.size() & 0xFF)} + bytes;
    };
    std::random_device random;
    std::string cookie;
    while (cookie.size() < 16) cookie.push_back(static_cast<char>(random() & 0xFF));
    std::string entry = std::string("\xFF\xFF") + field("") + field("") + field("MIT-MAGIC-COOKIE-1") + field(cookie);
    vlm::test::writeFile(path, entry);
    ::chmod(path.c_str(), 0600);
  }
  vlm::test::TempDirectory files_;
  std::unique_ptr<vlm::test::ChildProcess> server_;
  ::Display* display_ = nullptr;
  std::string why_;
};

class X11Fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XServer::get().running()) GTEST_SKIP() << XServer::get().why();
    dpy_ = XServer::get().display();
    desktop_ = std::make_unique<vlm::test::TempDesktop>();
    ::setenv("VELMORA_DESKTOP_IDLE_MS", "1000", 1);
  }
  void TearDown() override { desktop_.reset(); }

  // The shown X window that `pick` takes, looked for until it comes.
  template <typename Pick>
  Window xwindowWhere(Pick pick) {
    for (int i = 0; i < 250; ++i) {
      Window root = DefaultRootWindow(dpy_), parent, *children = nullptr;
      unsigned n = 0;
      Window found = 0;
      if (XQueryTree(dpy_, root, &root, &parent, &children, &n)) {
        for (unsigned k = 0; k < n && !found; ++k)
          if (pick(children[k])) found = children[k];
        XFree(children);
      }
      if (found) return found;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
  }
  // The X window named `title`.
  Window xwindow(const std::string& title) {
    return xwindowWhere([&](Window w) {
      char* name = nullptr;
      bool same = false;
      if (XFetchName(dpy_, w, &name) && name) {
        same = std::string(name) == title;
        XFree(name);
      }
      return same;
    });
  }
  // The X window shown where the window `hwnd` is on the screen.
  Window xwindowOf(HWND hwnd) {
    RECT r;
    if (!GetWindowRect(hwnd, &r)) return 0;
    return xwindowWhere([&](Window w) {
      XWindowAttributes a;
      return XGetWindowAttributes(dpy_, w, &a) && a.map_state == IsViewable && a.x == r.left && a.y == r.top &&
             a.width == r.right - r.left && a.height == r.bottom - r.top;
    });
  }

  // The X server's picture of a part of the screen, as 0x00RRGGBB pixels.
  bool screenshot(const RECT& r) {
    XImage* xi = XGetImage(dpy_, DefaultRootWindow(dpy_), r.left, r.top, r.right - r.left, r.bottom - r.top,
                           AllPlanes, ZPixmap);
    if (!xi) return false;
    lastPixels_.clear();
    for (int y = 0; y < r.bottom - r.top; ++y)
      for (int x = 0; x < r.right - r.left; ++x) lastPixels_.push_back(static_cast<uint32_t>(XGetPixel(xi, x, y)) & 0xFFFFFF);
    XDestroyImage(xi);
    return true;
  }
  // Pixels differing between the X server's picture and the headless one,
  // leaving out the part of the screen another window `covered`.
  int differencesFromScreen(HWND top, const RECT& covered = {}) {
    auto png = vlm::user::drive::shot(top);
    if (!png) return -1;
    auto headless = vlm::gdi::Image::fromPng(*png);
    RECT r;
    if (!headless || !GetWindowRect(top, &r) || !screenshot(r)) return -1;
    int differences = 0;
    for (int y = 0; y < headless->height(); ++y)
      for (int x = 0; x < headless->width(); ++x) {
        POINT p{r.left + x, r.top + y};
        if (PtInRect(&covered, p)) continue;
        if (lastPixels_[static_cast<size_t>(y * headless->width() + x)] != headless->pixel(x, y)) ++differences;
      }
    return differences;
  }

  // The differences once the X server has drawn what it was given, in its
  // own time: asked again until none are left or ten seconds have passed
  // (a loaded machine draws late).
  int differencesOnceDrawn(HWND top, const RECT& covered = {}) {
    int differences = -1;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((differences = differencesFromScreen(top, covered)) != 0 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return differences;
  }

  void send(Window w, XEvent ev) {
    ev.xany.window = w;
    ev.xany.display = dpy_;
    XSendEvent(dpy_, w, True, 0, &ev);
    XFlush(dpy_);
  }
  void button(Window w, int type, int x, int y, unsigned which = Button1) {
    XEvent ev{};
    ev.type = type;
    ev.xbutton.button = which;
    ev.xbutton.x = x;
    ev.xbutton.y = y;
    ev.xbutton.same_screen = True;
    send(w, ev);
  }
  void click(Window w, int x, int y, unsigned which = Button1) {
    button(w, ButtonPress, x, y, which);
    button(w, ButtonRelease, x, y, which);
  }
  void key(Window w, int type, KeySym sym) {
    XEvent ev{};
    ev.type = type;
    ev.xkey.keycode = XKeysymToKeycode(dpy_, sym);
    ev.xkey.same_screen = True;
    send(w, ev);
  }

  ::Display* dpy_ = nullptr;
  std::unique_ptr<vlm::test::TempDesktop> desktop_;
  std::vector<uint32_t> lastPixels_;
};
