// Tooltips: tools kept, found and changed through their messages; a tip
// shown after the pointer rests on a tool (told to the tool's window), gone
// at a press, when the pointer leaves or after the auto-pop delay; texts
// asked of the tool's window; tools whose windows the control wraps to see
// the pointer itself; tips only for the active window without
// TTS_ALWAYSTIP.
#include "NotifyParent.h"

namespace {

class ToolTipsTest : public NotifyParent {
 protected:
  HWND makeTips(DWORD style = TTS_ALWAYSTIP) {
    HWND tip = CreateWindowExA(0, TOOLTIPS_CLASS, nullptr, WS_POPUP | style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, parent(), nullptr, nullptr, nullptr);
    SendMessageA(tip, TTM_SETDELAYTIME, TTDT_AUTOMATIC, MAKELPARAM(30, 0));
    return tip;
  }
  static TOOLINFOA info(HWND owner, UINT_PTR id, UINT flags = 0, LPSTR text = nullptr, RECT r = RECT{}) {
    TOOLINFOA ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = flags;
    ti.hwnd = owner;
    ti.uId = id;
    ti.rect = r;
    ti.lpszText = text;
    return ti;
  }
  static bool addTool(HWND tip, TOOLINFOA ti) { return SendMessageA(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)) != 0; }
  // The pointer put at a client point of a window and the move relayed.
  static void moveTo(HWND tip, HWND over, int x, int y) {
    POINT screen{x, y};
    ClientToScreen(over, &screen);
    SetCursorPos(screen.x, screen.y);
    MSG m{over, WM_MOUSEMOVE, 0, MAKELPARAM(x, y), 0, screen};
    SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
  }
  static bool shown(HWND tip) { return IsWindowVisible(tip) != FALSE; }
  static bool becomes(HWND tip, bool visible) {
    return pumpUntil([&] { return shown(tip) == visible; });
  }
};

TEST_F(ToolTipsTest, ToolsAreKeptFoundAndChanged) {
  HWND tip = makeTips();
  char first[] = "First &tool";
  EXPECT_TRUE(addTool(tip, info(parent(), 1, 0, first, RECT{10, 10, 110, 60})));
  HWND button = control("Button", BS_PUSHBUTTON, 150, 10, 80, 25, 7);
  EXPECT_TRUE(addTool(tip, info(parent(), reinterpret_cast<UINT_PTR>(button), TTF_IDISHWND, LPSTR_TEXTCALLBACK)));
  TOOLINFOA bad = info(parent(), 3);
  bad.cbSize = 8;
  EXPECT_FALSE(SendMessageA(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&bad)));
  // The first form of the structure, without lParam, is taken too.
  TOOLINFOA old = info(parent(), 4, 0, first, RECT{0, 200, 10, 210});
  old.cbSize = TTTOOLINFOA_V1_SIZE;
  EXPECT_TRUE(SendMessageA(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&old)));
  EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 3);

  TTHITTESTINFOA hit{parent(), {50, 30}, {}};
  hit.ti.cbSize = sizeof hit.ti;
  ASSERT_TRUE(SendMessageA(tip, TTM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  EXPECT_EQ(hit.ti.uId, 1u);
  hit.pt = POINT{5, 5};
  EXPECT_FALSE(SendMessageA(tip, TTM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));

  char text[80] = "";
  TOOLINFOA ask = info(parent(), 1, 0, text);
  SendMessageA(tip, TTM_GETTEXT, 0, reinterpret_cast<LPARAM>(&ask));
  EXPECT_STREQ(text, "First &tool");
  char renamed[] = "Renamed";
  TOOLINFOA up = info(parent(), 1, 0, renamed);
  SendMessageA(tip, TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&up));
  SendMessageA(tip, TTM_GETTEXT, 0, reinterpret_cast<LPARAM>(&ask));
  EXPECT_STREQ(text, "Renamed");
  TOOLINFOA moved = info(parent(), 1, 0, nullptr, RECT{0, 100, 50, 150});
  SendMessageA(tip, TTM_NEWTOOLRECT, 0, reinterpret_cast<LPARAM>(&moved));
  TOOLINFOA got = info(parent(), 1);
  ASSERT_TRUE(SendMessageA(tip, TTM_GETTOOLINFO, 0, reinterpret_cast<LPARAM>(&got)));
  EXPECT_EQ(got.rect.top, 100);
  TOOLINFOA second = info(nullptr, 0);
  ASSERT_TRUE(SendMessageA(tip, TTM_ENUMTOOLS, 1, reinterpret_cast<LPARAM>(&second)));
  EXPECT_EQ(second.uId, reinterpret_cast<UINT_PTR>(button));
  EXPECT_TRUE(second.uFlags & TTF_IDISHWND);
  SendMessageA(tip, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&got));
  EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 2);
  EXPECT_FALSE(SendMessageA(tip, TTM_GETTOOLINFO, 0, reinterpret_cast<LPARAM>(&got)));
  SendMessageA(tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(900, 0));
  EXPECT_EQ(SendMessageA(tip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 900);
  EXPECT_EQ(SendMessageA(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 30);
  DestroyWindow(tip);
}

TEST_F(ToolTipsTest, ATipShowsWhileThePointerRests) {
  HWND tip = makeTips();
  char first[] = "First &tool";
  addTool(tip, info(parent(), 1, 0, first, RECT{10, 10, 110, 60}));
  HWND button = control("Button", BS_PUSHBUTTON, 150, 10, 80, 25, 7);
  addTool(tip, info(parent(), reinterpret_cast<UINT_PTR>(button), TTF_IDISHWND, LPSTR_TEXTCALLBACK));
  int asked = 0;
  onNotify = [&](NMHDR* h) {
    if (h->code != TTN_GETDISPINFO) return;
    ++asked;
    EXPECT_EQ(h->idFrom, reinterpret_cast<UINT_PTR>(button));
    snprintf(reinterpret_cast<NMTTDISPINFOA*>(h)->szText, 80, "asked %d", asked);
  };
  events();
  moveTo(tip, parent(), 20, 20);
  EXPECT_FALSE(shown(tip));  // not before the delay
  ASSERT_TRUE(becomes(tip, true));
  EXPECT_EQ(events(), "show");
  RECT r{};
  GetWindowRect(tip, &r);
  POINT cursor{};
  GetCursorPos(&cursor);
  EXPECT_GT(r.top, cursor.y);  // below the pointer
  EXPECT_TRUE(SendMessageA(tip, TTM_GETCURRENTTOOL, 0, 0));

  // A press takes it away; it does not come back until the pointer leaves.
  MSG press{parent(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20), 0, cursor};
  SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&press));
  EXPECT_FALSE(shown(tip));
  EXPECT_EQ(events(), "pop");
  moveTo(tip, parent(), 22, 22);
  pump(120);
  EXPECT_FALSE(shown(tip));

  // Another tool: its window is asked for the text each time.
  moveTo(tip, button, 5, 5);
  EXPECT_TRUE(becomes(tip, true));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(events(), "needtext show");
  // The pointer leaving without a move the control sees: the watch finds it.
  SetCursorPos(300, 250);
  EXPECT_TRUE(becomes(tip, false));
  EXPECT_EQ(events(), "pop");

  // The auto-pop delay.
  SendMessageA(tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(60, 0));
  moveTo(tip, parent(), 30, 30);
  EXPECT_TRUE(becomes(tip, true));
  moveTo(tip, parent(), 31, 30);  // the same tool: nothing new
  EXPECT_TRUE(becomes(tip, false));
  EXPECT_EQ(events(), "show pop");
  // Deactivated, no tip.
  SendMessageA(tip, TTM_ACTIVATE, FALSE, 0);
  moveTo(tip, button, 6, 6);
  pump(120);
  EXPECT_FALSE(shown(tip));
  DestroyWindow(tip);
}

TEST_F(ToolTipsTest, WrappedToolWindowsAreWatchedByTheControl) {
  HWND tip = makeTips();
  HWND button = control("Button", BS_PUSHBUTTON, 150, 10, 80, 25, 7);
  auto own = GetWindowLongPtrA(button, GWLP_WNDPROC);
  char text[] = "Wrapped";
  addTool(tip, info(parent(), reinterpret_cast<UINT_PTR>(button), TTF_IDISHWND | TTF_SUBCLASS, text));
  EXPECT_NE(GetWindowLongPtrA(button, GWLP_WNDPROC), own);
  POINT screen{5, 5};
  ClientToScreen(button, &screen);
  SetCursorPos(screen.x, screen.y);
  SendMessageA(button, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));  // the button's own message
  EXPECT_TRUE(becomes(tip, true));
  TOOLINFOA ti = info(parent(), reinterpret_cast<UINT_PTR>(button));
  SendMessageA(tip, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
  EXPECT_FALSE(shown(tip));
  EXPECT_EQ(GetWindowLongPtrA(button, GWLP_WNDPROC), own);
  // A tip destroyed with its tools unwraps them too.
  addTool(tip, info(parent(), reinterpret_cast<UINT_PTR>(button), TTF_IDISHWND | TTF_SUBCLASS, text));
  DestroyWindow(tip);
  EXPECT_EQ(GetWindowLongPtrA(button, GWLP_WNDPROC), own);
  SendMessageA(button, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
}

TEST_F(ToolTipsTest, WithoutAlwaysTipOnlyTheActiveWindowsToolsShowTips) {
  HWND other = CreateWindowA("Static", "other", WS_POPUP | WS_VISIBLE, 500, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  char text[] = "Tip";
  for (DWORD style : {DWORD{0}, DWORD{TTS_ALWAYSTIP}}) {
    SCOPED_TRACE(style);
    HWND tip = makeTips(style);
    addTool(tip, info(parent(), 1, 0, text, RECT{10, 10, 110, 60}));
    SetActiveWindow(other);
    moveTo(tip, parent(), 20, 20);
    if (style == TTS_ALWAYSTIP) {
      EXPECT_TRUE(becomes(tip, true));
    } else {
      pump(150);
      EXPECT_FALSE(shown(tip));
    }
    DestroyWindow(tip);
  }
  DestroyWindow(other);
}

}  // namespace
