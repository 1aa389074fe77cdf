// The status bar: its place in the parent, its panes and their texts, the
// simple mode, and keyboard indicators kept by the bar's owner as a user
// toggles the keys.
#include "ComctlFixture.h"

namespace {

class StatusBarTest : public ComctlTest {
 protected:
  static RECT inParent(HWND h) {
    RECT r{};
    GetWindowRect(h, &r);
    MapWindowPoints(nullptr, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  static RECT part(HWND bar, int i) {
    RECT r{};
    EXPECT_TRUE(SendMessageA(bar, SB_GETRECT, i, reinterpret_cast<LPARAM>(&r)));
    return r;
  }
  static std::string text(HWND bar, int i) {
    char t[64] = "";
    SendMessageA(bar, SB_GETTEXT, i, reinterpret_cast<LPARAM>(t));
    return t;
  }
};

TEST_F(StatusBarTest, ItKeepsToTheBottomOrTopOfItsParent) {
  HWND top = topWindow(RECT{0, 0, 300, 200});
  RECT pc{};
  GetClientRect(top, &pc);
  HWND bottom = CreateWindowExA(0, STATUSCLASSNAME, "Ready", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, top,
                                reinterpret_cast<HMENU>(30), nullptr, nullptr);
  HWND atTop = CreateWindowExA(0, STATUSCLASSNAME, "", WS_CHILD | WS_VISIBLE | CCS_TOP, 0, 0, 0, 0, top,
                               reinterpret_cast<HMENU>(31), nullptr, nullptr);
  RECT b = inParent(bottom), t = inParent(atTop);
  EXPECT_EQ(b.left, 0);
  EXPECT_EQ(b.right, pc.right);
  EXPECT_EQ(b.bottom, pc.bottom);
  EXPECT_GT(b.bottom - b.top, 15);
  EXPECT_EQ(t.top, 0);
  EXPECT_EQ(t.right, pc.right);
  // The parent grows and passes WM_SIZE on, as frames do.
  MoveWindow(top, 0, 0, 400, 260, TRUE);
  GetClientRect(top, &pc);
  SendMessageA(bottom, WM_SIZE, SIZE_RESTORED, MAKELPARAM(pc.right, pc.bottom));
  b = inParent(bottom);
  EXPECT_EQ(b.right, pc.right);
  EXPECT_EQ(b.bottom, pc.bottom);
  // The window's text is the first pane's.
  EXPECT_EQ(text(bottom, 0), "Ready");
}

TEST_F(StatusBarTest, PartsTheirTextsAndTheSimpleMode) {
  HWND top = topWindow(RECT{0, 0, 400, 100});
  HWND bar = CreateWindowExA(0, STATUSCLASSNAME, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, top, nullptr, nullptr, nullptr);
  int rights[] = {150, 250, -1};
  ASSERT_TRUE(SendMessageA(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(rights)));
  EXPECT_FALSE(SendMessageA(bar, SB_SETPARTS, 0, reinterpret_cast<LPARAM>(rights)));
  int got[4] = {};
  EXPECT_EQ(SendMessageA(bar, SB_GETPARTS, 4, reinterpret_cast<LPARAM>(got)), 3);
  EXPECT_EQ(got[1], 250);
  EXPECT_EQ(got[2], -1);
  // Side by side with the gap between them; the last one to the end.
  int borders[3] = {};
  ASSERT_TRUE(SendMessageA(bar, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders)));
  EXPECT_EQ(part(bar, 0).right, 150);
  EXPECT_EQ(part(bar, 1).left, 150 + borders[2]);
  RECT c{};
  GetClientRect(bar, &c);
  EXPECT_EQ(part(bar, 2).right, c.right);
  RECT none{};
  EXPECT_FALSE(SendMessageA(bar, SB_GETRECT, 3, reinterpret_cast<LPARAM>(&none)));

  EXPECT_TRUE(SendMessageA(bar, SB_SETTEXT, 0, reinterpret_cast<LPARAM>("For Help, press F1")));
  EXPECT_TRUE(SendMessageA(bar, SB_SETTEXT, 1 | SBT_POPOUT, reinterpret_cast<LPARAM>("\tcentred")));
  EXPECT_FALSE(SendMessageA(bar, SB_SETTEXT, 5, reinterpret_cast<LPARAM>("none")));
  EXPECT_EQ(SendMessageA(bar, SB_GETTEXT, 1, 0), MAKELONG(8, SBT_POPOUT));
  EXPECT_EQ(SendMessageA(bar, SB_GETTEXTLENGTH, 0, 0), MAKELONG(18, 0));
  EXPECT_EQ(text(bar, 0), "For Help, press F1");

  // Simple mode: one pane across with its own text; the parts come back.
  SendMessageA(bar, SB_SIMPLE, TRUE, 0);
  EXPECT_TRUE(SendMessageA(bar, SB_ISSIMPLE, 0, 0));
  SendMessageA(bar, SB_SETTEXT, SB_SIMPLEID, reinterpret_cast<LPARAM>("Opens the workflow"));
  EXPECT_EQ(text(bar, SB_SIMPLEID), "Opens the workflow");
  EXPECT_EQ(part(bar, 0).right, c.right);
  EXPECT_EQ(differencesFromGolden(bar, "status-simple.png"), 0);
  SendMessageA(bar, SB_SIMPLE, FALSE, 0);
  EXPECT_EQ(text(bar, 0), "For Help, press F1");
  EXPECT_EQ(part(bar, 0).right, 150);
}

TEST_F(StatusBarTest, KeyboardIndicatorsFollowTheLockKeys) {
  // The owner's part, as frames do it: a message pane and three indicator
  // panes whose texts show while their key is toggled on.
  HWND top = topWindow(RECT{0, 0, 420, 120});
  HWND bar = CreateWindowExA(0, STATUSCLASSNAME, "Ready", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0, top,
                             nullptr, nullptr, nullptr);
  int rights[] = {250, 300, 350, -1};
  SendMessageA(bar, SB_SETPARTS, 4, reinterpret_cast<LPARAM>(rights));
  struct Indicator {
    int vk;
    const char* text;
  } const indicators[] = {{VK_CAPITAL, "CAP"}, {VK_NUMLOCK, "NUM"}, {VK_SCROLL, "SCRL"}};
  auto update = [&] {
    for (int i = 0; i < 3; ++i)
      SendMessageA(bar, SB_SETTEXT, i + 1,
                   reinterpret_cast<LPARAM>((GetKeyState(indicators[i].vk) & 1) ? indicators[i].text : ""));
  };
  auto base = handler();
  handler() = [&, base](HWND h, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
    if (h == top && m == WM_KEYUP) update();
    return base(h, m, w, l);
  };
  update();
  SetFocus(top);
  auto shown = [&] { return text(bar, 1) + "," + text(bar, 2) + "," + text(bar, 3); };
  EXPECT_EQ(shown(), ",,");
  ASSERT_TRUE(press(top, {"CAPSLOCK"}));
  EXPECT_EQ(shown(), "CAP,,");
  ASSERT_TRUE(press(top, {"SCROLL", "NUMLOCK"}));
  EXPECT_EQ(shown(), "CAP,NUM,SCRL");
  ASSERT_TRUE(press(top, {"SCROLL"}));
  EXPECT_EQ(shown(), "CAP,NUM,");
  EXPECT_EQ(differencesFromGolden(top, "status-indicators.png"), 0);
  ASSERT_TRUE(press(top, {"CAPSLOCK", "NUMLOCK"}));
  EXPECT_EQ(shown(), ",,");
}

}  // namespace
