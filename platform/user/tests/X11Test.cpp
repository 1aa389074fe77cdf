// The X11 display under Xvfb: a program's window
// is an X window showing its image, so the X server's picture of it is the
// headless rendering of the same window; the X server's input (mouse,
// keys, the close request) becomes the window's messages. Skipped only when
// Xvfb cannot be started here.
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

#include "X11Fixture.h"
#include "testsupport/tempdesktop.h"
#include "user/msgboxlog.h"

namespace {

// The user test helper's window of controls on the X server.
class X11Test : public X11Fixture {
 protected:
  void SetUp() override {
    X11Fixture::SetUp();
    if (IsSkipped()) return;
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
    X11Fixture::TearDown();
  }

  Window xwindow(const std::string& title = "On X") { return X11Fixture::xwindow(title); }
  int differencesOnceDrawn(HWND top = nullptr) { return X11Fixture::differencesOnceDrawn(top ? top : top_); }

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

  std::unique_ptr<vlm::test::ChildProcess> helper_;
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
  auto golden = vlm::gdi::Image::readPng(vlm::test::sourcePath(VLM_GDI_TEST_DATA "/loenglish_pens.png"));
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

// Two shown top-level windows of one program settle: the X server's focus
// events that answer the program's own activations are not taken for new
// ones, so the windows do not hand the activation back and forth.
TEST_F(X11Test, TwoShownWindowsOfOneProgramSettle) {
  static int activations;
  WNDCLASSA wc{};
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_ACTIVATE) ++activations;
    return DefWindowProcA(h, m, w, l);
  };
  wc.lpszClassName = "XTwoWindows";
  RegisterClassA(&wc);
  HWND one = CreateWindowA("XTwoWindows", "One", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 500, 100, 200, 150, nullptr,
                           nullptr, nullptr, nullptr);
  HWND two = CreateWindowA("XTwoWindows", "Two", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 750, 100, 200, 150, nullptr,
                           nullptr, nullptr, nullptr);
  ASSERT_TRUE(one && two);
  EXPECT_NE(xwindow("One"), 0u);
  EXPECT_NE(xwindow("Two"), 0u);
  // The thread's loop for a while, woken by a timer when nothing comes.
  auto loopFor = [](std::chrono::milliseconds during) {
    UINT_PTR timer = SetTimer(nullptr, 0, 20, nullptr);
    MSG m;
    for (auto end = std::chrono::steady_clock::now() + during;
         std::chrono::steady_clock::now() < end && GetMessageA(&m, nullptr, 0, 0);)
      DispatchMessageA(&m);
    KillTimer(nullptr, timer);
  };
  auto cpu = [] {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
  };
  loopFor(std::chrono::milliseconds(500));
  activations = 0;
  double before = cpu();
  loopFor(std::chrono::seconds(1));
  EXPECT_LT(activations, 3) << "the windows hand the activation back and forth";
  EXPECT_LT(cpu() - before, 0.3) << "the program spins";
  EXPECT_EQ(GetActiveWindow(), two) << "the one shown last";
  DestroyWindow(one);
  DestroyWindow(two);
  UnregisterClassA("XTwoWindows", nullptr);
}

// A display that takes the connection and never answers holds a program
// no longer than the desktop server's calls would: it goes on headless.
TEST(X11Display, ADisplayThatNeverAnswersLeavesTheProgramHeadless) {
  vlm::test::TempDesktop desktop;
  // A display number nobody serves, its socket taken by one that answers
  // nothing (in the abstract names, where Xlib looks first).
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int number = -1;
  for (int n = 4000 + ::getpid() % 1000; n < 6000 && number < 0; ++n) {
    std::string name = "/tmp/.X11-unix/X" + std::to_string(n);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path + 1, name.data(), name.size());
    auto len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (::access(name.c_str(), F_OK) != 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0) number = n;
  }
  ASSERT_GE(number, 0);
  ASSERT_EQ(::listen(fd, 4), 0);
  vlm::test::TempDirectory out;
  // The same program without a display first: what it takes on this
  // machine now to start, draw and write its picture, which a loaded
  // machine stretches to seconds.
  auto run = [&](const std::string& display, const std::string& picture) {
    auto start = std::chrono::steady_clock::now();
    auto r = vlm::test::runProgram({binPath("vlmdialog"), binPath("USFC32.DLL"), "9720", out.path() + "/" + picture},
                                   std::chrono::seconds(20), {"DISPLAY=" + display, "VELMORA_SERVER_TIMEOUT_MS=500"});
    return std::make_pair(r, std::chrono::steady_clock::now() - start);
  };
  auto [headless, headlessTook] = run("", "headless.png");
  EXPECT_EQ(headless.exitCode, 0) << headless.output;
  auto [r, took] = run(":" + std::to_string(number), "dialog.png");
  ::close(fd);
  EXPECT_FALSE(r.timedOut) << "it waits for the display";
  // The display costs it its bound of 500 ms, far less than the 5 s a
  // wait unbounded by the setting would take.
  EXPECT_LT(took - headlessTook, std::chrono::milliseconds(4500));
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("did not answer within 500 ms"), std::string::npos) << r.output;
  EXPECT_TRUE(vlm::gdi::Image::readPng(out.path() + "/dialog.png"));
}

}  // namespace
