// Menus on the X server: the menu bar's pop-up and a context menu the
// program tracks are X windows showing their headless pictures, and X
// clicks choose their commands, which reach the owner.
#include "MenuHelper.h"
#include "X11Fixture.h"

namespace {

class MenuX11Test : public X11Fixture {
 protected:
  void SetUp() override {
    X11Fixture::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(helper_.start());
    top_ = helper_.top;
    frame_ = xwindow("Menus");
    ASSERT_NE(frame_, 0u);
  }
  void TearDown() override {
    helper_.process.reset();
    X11Fixture::TearDown();
  }

  // The menu pop-up shown now (waited for).
  HWND popup() {
    for (int i = 0; i < 500; ++i) {
      if (HWND p = FindWindowA("#32768", nullptr); p && IsWindowVisible(p)) return p;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return nullptr;
  }
  MenuHelper helper_;
  HWND top_ = nullptr;
  Window frame_ = 0;
};

// In a pop-up's X window: the middle of its item `i` of text (a frame of 3
// pixels, then 18 pixels an item).
constexpr int kItemX = 20;
int itemY(int i) { return 3 + 18 * i + 9; }

TEST_F(MenuX11Test, TheBarsMenuOnTheScreenIsItsHeadlessPictureAndAClickChooses) {
  // A press and release on File in the bar (below the caption).
  int barY = GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU) / 2;
  click(frame_, GetSystemMetrics(SM_CXFRAME) + 8, barY);
  HWND file = popup();
  ASSERT_NE(file, nullptr);
  Window shown = xwindowOf(file);
  ASSERT_NE(shown, 0u) << "the pop-up is an X window where it is on the screen";
  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(dpy_, shown, &attributes));
  EXPECT_TRUE(attributes.override_redirect) << "a window manager leaves a menu alone";
  ASSERT_TRUE(XGetWindowAttributes(dpy_, frame_, &attributes));
  EXPECT_FALSE(attributes.override_redirect);
  EXPECT_EQ(differencesOnceDrawn(file), 0);
  RECT under;
  GetWindowRect(file, &under);
  EXPECT_EQ(differencesOnceDrawn(top_, under), 0) << "the frame with File pressed in, beside the pop-up";
  // Open... chosen by a click in the pop-up's X window.
  click(shown, kItemX, itemY(1));
  EXPECT_EQ(helper_.eventsEndingWith("command:202:0"),
            "enter:0 init select:0:8090 popup:201:0:0 select:202:8080 select:end exit command:202:0");
  EXPECT_EQ(differencesOnceDrawn(top_), 0) << "the frame drawn again without the menu";
}

TEST_F(MenuX11Test, AContextMenuOnTheScreenIsItsHeadlessPictureAndAClickChooses) {
  // A right click in the client area (40 pixels in from its corner): the
  // program tracks its context menu there.
  POINT in{GetSystemMetrics(SM_CXFRAME) + 40,
           GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU) + 40};
  RECT window;
  GetWindowRect(top_, &window);
  POINT at{window.left + in.x, window.top + in.y};
  click(frame_, in.x, in.y, Button3);
  HWND context = popup();
  ASSERT_NE(context, nullptr);
  RECT r;
  GetWindowRect(context, &r);
  EXPECT_EQ(r.left, at.x);
  EXPECT_EQ(r.top, at.y);
  Window shown = xwindowOf(context);
  ASSERT_NE(shown, 0u);
  EXPECT_EQ(differencesOnceDrawn(context), 0);
  click(shown, kItemX, itemY(1));
  EXPECT_EQ(helper_.eventsEndingWith("command:502:0"), "enter:1 init popup:501:0:0 select:502:8080 select:end exit command:502:0");
}

// The system menu's Close grayed shows in the close button on the screen
// with nothing else happening to the window.
TEST_F(MenuX11Test, GrayingTheSystemMenusCloseShowsOnTheScreenAtOnce) {
  ASSERT_EQ(differencesOnceDrawn(top_), 0);
  std::vector<uint32_t> enabled = lastPixels_;
  SendMessageA(top_, WM_USER + 21, 1, 0);
  RECT r;
  GetWindowRect(top_, &r);
  bool changed = false;
  for (int i = 0; i < 500 && !changed; ++i) {
    ASSERT_TRUE(screenshot(r));
    changed = lastPixels_ != enabled;
    if (!changed) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(changed);
  EXPECT_EQ(differencesOnceDrawn(top_), 0);
  SendMessageA(top_, WM_USER + 21, 0, 0);
  EXPECT_EQ(differencesOnceDrawn(top_), 0);
  EXPECT_EQ(lastPixels_, enabled);
}

}  // namespace
