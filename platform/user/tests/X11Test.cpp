// The X11 display under Xvfb (started with xvfb-run): a program's window
// is an X window showing its image, so the X server's picture of it is the
// headless rendering of the same window; the X server's input (mouse,
// keys, the close request) becomes the window's messages. Skipped only when
// Xvfb cannot be started here.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <thread>

#include "gdi/devicetarget.h"
#include "testsupport/tempdesktop.h"
#include "user/msgboxlog.h"
#include "user/vlmdrive.h"
#include "user/winuser.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

std::string binPath(const std::string& program) { return vlm::test::binDir() + "/" + program; }

// One X server for the tests of this program.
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
    // xvfb-run picks a free display and sets up its authority file; the
    // shell tells us both and then waits on its input, which keeps the
    // server up until this program ends.
    server_ = std::make_unique<vlm::test::ChildProcess>(std::vector<std::string>{
        "/usr/bin/env", "xvfb-run", "-a", "-s", "-screen 0 1280x1024x24 -nolisten tcp", "/bin/sh", "-c",
        "echo \"$DISPLAY $XAUTHORITY\"; exec cat"});
    std::string line;
    if (!server_->started() || !server_->readLine(line, std::chrono::seconds(30)) || line.empty() || line[0] != ':') {
      why_ = "Xvfb could not be started (xvfb-run: " + line + ")";
      return;
    }
    std::istringstream in(line);
    std::string display, authority;
    in >> display >> authority;
    ::setenv("DISPLAY", display.c_str(), 1);
    if (!authority.empty()) ::setenv("XAUTHORITY", authority.c_str(), 1);
    display_ = XOpenDisplay(display.c_str());
    if (!display_) why_ = "the X server at " + display + " does not take connections";
  }
  std::unique_ptr<vlm::test::ChildProcess> server_;
  ::Display* display_ = nullptr;
  std::string why_;
};

class X11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XServer::get().running()) GTEST_SKIP() << XServer::get().why();
    dpy_ = XServer::get().display();
    desktop_ = std::make_unique<vlm::test::TempDesktop>();
    ::setenv("VELMORA_DESKTOP_IDLE_MS", "1000", 1);
    helper_ = std::make_unique<vlm::test::ChildProcess>(
        std::vector<std::string>{binPath("user_test_helper"), "controls", "XHelper", "On X"});
    std::string line;
    ASSERT_TRUE(helper_->readLine(line));
    std::istringstream in(line.substr(5));
    unsigned long h[4] = {};
    in >> h[0] >> h[1] >> h[2] >> h[3];
    top_ = VLM_ULONG_TO_HWND(h[0]);
    ok_ = VLM_ULONG_TO_HWND(h[1]);
    recorder_ = VLM_ULONG_TO_HWND(h[2]);
    log_ = VLM_ULONG_TO_HWND(h[3]);
  }
  void TearDown() override {
    helper_.reset();
    desktop_.reset();
  }

  // The X window named like the helper's window (or as given).
  Window xwindow(const std::string& title = "On X") {
    for (int i = 0; i < 250; ++i) {
      Window root = DefaultRootWindow(dpy_), parent, *children = nullptr;
      unsigned n = 0;
      Window found = 0;
      if (XQueryTree(dpy_, root, &root, &parent, &children, &n)) {
        for (unsigned k = 0; k < n && !found; ++k) {
          char* name = nullptr;
          if (XFetchName(dpy_, children[k], &name) && name) {
            if (std::string(name) == title) found = children[k];
            XFree(name);
          }
        }
        XFree(children);
      }
      if (found) return found;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
  }

  // The top-level window a helper program prints ("HWND <n> ..."), once
  // the X server shows it under `title`; null when it does not.
  HWND shownOnX(vlm::test::ChildProcess& helper, const std::string& title) {
    std::string line;
    if (!helper.readLine(line) || line.rfind("HWND ", 0) != 0) {
      ADD_FAILURE() << "the helper said \"" << line << "\"";
      return nullptr;
    }
    HWND top = VLM_ULONG_TO_HWND(std::stoul(line.substr(5)));
    return xwindow(title) ? top : nullptr;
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

  // Pixels differing between the X server's picture and the headless one.
  int differencesFromScreen(HWND top = nullptr) {
    if (!top) top = top_;
    auto png = vlm::user::drive::shot(top);
    if (!png) return -1;
    auto headless = vlm::gdi::Image::fromPng(*png);
    RECT r;
    if (!headless || !GetWindowRect(top, &r) || !screenshot(r)) return -1;
    int differences = 0;
    for (int y = 0; y < headless->height(); ++y)
      for (int x = 0; x < headless->width(); ++x)
        if (lastPixels_[static_cast<size_t>(y * headless->width() + x)] != headless->pixel(x, y)) ++differences;
    return differences;
  }

  // The differences once the X server has drawn what it was given, in its
  // own time: asked again until none are left or ten seconds have passed
  // (a loaded machine draws late).
  int differencesOnceDrawn(HWND top = nullptr) {
    int differences = -1;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((differences = differencesFromScreen(top)) != 0 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return differences;
  }

  void send(Window w, XEvent ev) {
    ev.xany.window = w;
    ev.xany.display = dpy_;
    XSendEvent(dpy_, w, True, 0, &ev);
    XFlush(dpy_);
  }
  void button(Window w, int type, int x, int y) {
    XEvent ev{};
    ev.type = type;
    ev.xbutton.button = Button1;
    ev.xbutton.x = x;
    ev.xbutton.y = y;
    ev.xbutton.same_screen = True;
    send(w, ev);
  }
  void key(Window w, int type, KeySym sym) {
    XEvent ev{};
    ev.type = type;
    ev.xkey.keycode = XKeysymToKeycode(dpy_, sym);
    ev.xkey.same_screen = True;
    send(w, ev);
  }
  // Waits until the helper's log says `want` (the X events come
  // asynchronously).
  bool logSays(const std::string& want) {
    char text[1024] = "";
    for (int i = 0; i < 250; ++i) {
      GetWindowTextA(log_, text, sizeof text);
      if (want == text) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ADD_FAILURE() << "the log says \"" << text << "\", not \"" << want << "\"";
    return false;
  }

  ::Display* dpy_ = nullptr;
  std::unique_ptr<vlm::test::TempDesktop> desktop_;
  std::unique_ptr<vlm::test::ChildProcess> helper_;
  std::vector<uint32_t> lastPixels_;
  HWND top_ = nullptr, ok_ = nullptr, recorder_ = nullptr, log_ = nullptr;
};

TEST_F(X11Test, TheScreenShowsTheWindowsHeadlessPicture) {
  ASSERT_NE(xwindow(), 0u);
  EXPECT_EQ(differencesOnceDrawn(), 0);
}

// The owner-drawn lists of the list helper (its golden picture is checked
// headless by ListDriveTest): the X server shows the same pixels.
TEST_F(X11Test, TheOwnerDrawnListsOnTheScreenAreTheirHeadlessPicture) {
  vlm::test::ChildProcess lists({binPath("list_test_helper"), "Lists on X"});
  HWND top = shownOnX(lists, "Lists on X");
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(differencesOnceDrawn(top), 0);
}

// gdi's MM_LOENGLISH golden drawing (every pen style, wide pens, R2_NOT)
// painted by a window: the X server shows the window's headless picture,
// and the client area it shows is the golden file, pixel for pixel.
TEST_F(X11Test, TheLoEnglishDrawingOnTheScreenIsItsGoldenPicture) {
  vlm::test::ChildProcess drawing({binPath("user_test_helper"), "drawing", "XDrawing", "Drawing on X"});
  HWND top = shownOnX(drawing, "Drawing on X");
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(differencesOnceDrawn(top), 0);

  // The client area of that picture (so of the X server's) is the golden file.
  auto golden = vlm::gdi::Image::readPng(VLM_GDI_TEST_DATA "/loenglish_pens.png");
  ASSERT_TRUE(golden);
  auto png = vlm::user::drive::shot(top);
  ASSERT_TRUE(png);
  auto picture = vlm::gdi::Image::fromPng(*png);
  ASSERT_TRUE(picture);
  RECT window, client;
  ASSERT_TRUE(GetWindowRect(top, &window) && GetClientRect(top, &client));
  MapWindowPoints(top, nullptr, reinterpret_cast<POINT*>(&client), 2);
  OffsetRect(&client, -window.left, -window.top);
  auto shown = picture->crop(client);
  EXPECT_EQ(shown->differences(*golden), 0) << "the client area against loenglish_pens.png";
  if (shown->differences(*golden) != 0) shown->writePng(::testing::TempDir() + "loenglish_pens.x11.png");
}

// A dialog of the base language library on the X server: its picture there
// is its headless one, and X keys drive it.
TEST_F(X11Test, ADialogOnTheScreenIsItsHeadlessPicture) {
  vlm::test::ChildProcess dialog({binPath("user_test_helper"), "dialog", binPath("USFC32.DLL"), "9720"});
  std::string line;
  ASSERT_TRUE(dialog.readLine(line));
  HWND dlg = VLM_ULONG_TO_HWND(std::stoul(line.substr(5)));
  Window w = xwindow("User Workflow Properties");
  ASSERT_NE(w, 0u);
  EXPECT_EQ(differencesOnceDrawn(dlg), 0);
  key(w, KeyPress, XK_Escape);
  key(w, KeyRelease, XK_Escape);
  ASSERT_TRUE(dialog.readLine(line));
  EXPECT_EQ(line.rfind("LOG", 0), 0u);
  ASSERT_TRUE(dialog.readLine(line));
  EXPECT_EQ(line, "RESULT 2");
}

// With a display, a message box no rule answers is a real dialog: its
// buttons take the keys, and the log has what the user chose.
TEST_F(X11Test, AMessageBoxOnTheScreenIsARealDialog) {
  static std::string seen;
  static int ticks;
  seen.clear();
  ticks = 0;
  SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
    HWND box = GetActiveWindow();
    if (++ticks > 400) {  // never hang the tests
      KillTimer(nullptr, id);
      if (box) PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
      return;
    }
    if (!box) return;
    KillTimer(nullptr, id);
    char text[64] = "";
    GetClassNameA(box, text, sizeof text);
    seen = text;
    for (HWND h = GetWindow(box, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
      GetWindowTextA(h, text, sizeof text);
      seen += std::string("|") + text;
    }
    vlm::user::drive::keys(box, {"TAB", "RETURN"});
  });
  int answer = MessageBoxA(nullptr, "Remove the step?", "Designer", MB_YESNO | MB_ICONQUESTION);
  EXPECT_EQ(answer, IDNO) << "Tab from Yes to No, then Return";
  EXPECT_EQ(seen, "#32770||Remove the step?|&Yes|&No");
  auto log = vlm::user::readMsgBoxLog();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().answer, IDNO);
  EXPECT_FALSE(log.back().scripted);
  // A box the policy has a rule for is answered without being shown.
  ::setenv("VELMORA_MSGBOX", "YES Remove*", 1);
  EXPECT_EQ(MessageBoxA(nullptr, "Remove the step?", "Designer", MB_YESNO), IDYES);
  ::unsetenv("VELMORA_MSGBOX");
}

TEST_F(X11Test, TheServersInputReachesTheWindows) {
  Window w = xwindow();
  ASSERT_NE(w, 0u);
  SendMessageA(top_, WM_USER + 11, 0, 0);
  // A click on the button (at 10,10 of the client area, below the caption
  // and inside the sizing frame).
  button(w, ButtonPress, 4 + 20, 4 + 18 + 15);
  button(w, ButtonRelease, 4 + 20, 4 + 18 + 15);
  EXPECT_TRUE(logSays("command:1:0"));
  SendMessageA(top_, WM_USER + 11, 0, 0);
  // Into the recorder, which takes the focus, then a key.
  button(w, ButtonPress, 4 + 110, 4 + 18 + 20);
  button(w, ButtonRelease, 4 + 110, 4 + 18 + 20);
  key(w, KeyPress, XK_a);
  key(w, KeyRelease, XK_a);
  EXPECT_TRUE(logSays("down@10,10 focus up@10,10 key:65 char:a"));
  // The close request ends the program.
  XEvent close{};
  close.type = ClientMessage;
  close.xclient.message_type = XInternAtom(dpy_, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy_, "WM_DELETE_WINDOW", False));
  send(w, close);
  auto exit = helper_->wait(std::chrono::seconds(10));
  ASSERT_TRUE(exit);
  EXPECT_EQ(*exit, 0);
}

}  // namespace
