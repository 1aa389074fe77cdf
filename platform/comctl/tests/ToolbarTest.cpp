// The toolbar: buttons from a 16x16 bitmap strip and separators, their
// states through messages, presses and clicks and what the owner hears of
// them in order, check buttons and check groups, the hot button (the fly-by
// text's signal), and its picture.
#include <cstdio>

#include "ComctlFixture.h"

namespace {

// A strip of `count` 16x16 pictures on the buttons' grey: a dark frame
// round a square of its own colour.
HBITMAP makeStrip(int count) {
  static const COLORREF kColours[] = {RGB(255, 0, 0), RGB(0, 128, 0), RGB(0, 0, 255), RGB(255, 255, 0),
                                      RGB(128, 0, 128), RGB(0, 128, 128)};
  HDC screen = GetDC(nullptr);
  HBITMAP strip = CreateCompatibleBitmap(screen, 16 * count, 16);
  HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, strip);
  RECT all{0, 0, 16 * count, 16};
  FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
  for (int i = 0; i < count; ++i) {
    RECT frame{16 * i + 2, 2, 16 * i + 14, 14};
    HBRUSH fill = CreateSolidBrush(kColours[i % 6]);
    FillRect(dc, &frame, fill);
    DeleteObject(fill);
    FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return strip;
}

TBBUTTON button(int image, int command, BYTE style = TBSTYLE_BUTTON, BYTE state = TBSTATE_ENABLED) {
  TBBUTTON b{};
  b.iBitmap = image;
  b.idCommand = command;
  b.fsState = state;
  b.fsStyle = style;
  return b;
}
TBBUTTON separator() { return button(0, 0, TBSTYLE_SEP, 0); }

class ToolbarTest : public ComctlTest {
 protected:
  void SetUp() override {
    ComctlTest::SetUp();
    top_ = topWindow(RECT{100, 100, 420, 220});
  }
  void TearDown() override {
    ComctlTest::TearDown();
    if (strip_) DeleteObject(strip_);
  }
  // The main frame's kind of toolbar: new, open, save, a gap, cut, copy,
  // paste, a gap, two check buttons of a group and a check button.
  HWND toolbar(DWORD style = 0) {
    HWND t = CreateWindowExA(0, TOOLBARCLASSNAME, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, top_,
                             reinterpret_cast<HMENU>(50), nullptr, nullptr);
    SendMessageA(t, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageA(t, TB_SETBITMAPSIZE, 0, MAKELPARAM(16, 16));
    strip_ = makeStrip(6);
    TBADDBITMAP add{nullptr, reinterpret_cast<UINT_PTR>(strip_)};
    EXPECT_EQ(SendMessageA(t, TB_ADDBITMAP, 6, reinterpret_cast<LPARAM>(&add)), 0);
    TBBUTTON buttons[] = {button(0, 57600), button(1, 57601), button(2, 57603), separator(),
                          button(3, 57635), button(4, 57634), button(5, 57637, TBSTYLE_BUTTON, 0), separator(),
                          button(0, 12413, TBSTYLE_CHECKGROUP), button(1, 12414, TBSTYLE_CHECKGROUP),
                          button(2, 12446, TBSTYLE_CHECK)};
    EXPECT_TRUE(SendMessageA(t, TB_ADDBUTTONS, std::size(buttons), reinterpret_cast<LPARAM>(buttons)));
    pump();
    notes_.take();
    return t;
  }
  static RECT rectOf(HWND t, int index) {
    RECT r{};
    SendMessageA(t, TB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
    return r;
  }
  static POINT centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
  static LRESULT send(HWND t, UINT m, WPARAM w = 0, LPARAM l = 0) { return SendMessageA(t, m, w, l); }
  HWND top_ = nullptr;
  HBITMAP strip_ = nullptr;
};

TEST_F(ToolbarTest, ButtonsAndTheirStatesThroughMessages) {
  HWND t = toolbar();
  // Along the top of its parent, across it; 16x16 pictures make 24x23
  // buttons, a separator is 8 wide.
  RECT me{}, pc{};
  GetWindowRect(t, &me);
  GetClientRect(top_, &pc);
  EXPECT_EQ(me.right - me.left, pc.right);
  EXPECT_EQ(send(t, TB_GETBUTTONSIZE), MAKELONG(24, 23));
  EXPECT_EQ(rectOf(t, 1).left, rectOf(t, 0).right);
  EXPECT_EQ(rectOf(t, 4).left - rectOf(t, 2).right, 8);
  EXPECT_EQ(send(t, TB_BUTTONCOUNT), 11);
  EXPECT_EQ(send(t, TB_COMMANDTOINDEX, 57634), 5);
  EXPECT_EQ(send(t, TB_COMMANDTOINDEX, 1), -1);
  TBBUTTON got{};
  ASSERT_TRUE(send(t, TB_GETBUTTON, 8, reinterpret_cast<LPARAM>(&got)));
  EXPECT_EQ(got.idCommand, 12413);
  EXPECT_EQ(got.fsStyle, TBSTYLE_CHECKGROUP);

  // States by command id.
  EXPECT_FALSE(send(t, TB_ISBUTTONENABLED, 57637));
  EXPECT_TRUE(send(t, TB_ENABLEBUTTON, 57637, MAKELONG(TRUE, 0)));
  EXPECT_TRUE(send(t, TB_ISBUTTONENABLED, 57637));
  EXPECT_TRUE(send(t, TB_CHECKBUTTON, 12446, MAKELONG(TRUE, 0)));
  EXPECT_EQ(send(t, TB_GETSTATE, 12446), TBSTATE_ENABLED | TBSTATE_CHECKED);
  EXPECT_TRUE(send(t, TB_SETSTATE, 12446, MAKELONG(TBSTATE_ENABLED | TBSTATE_INDETERMINATE, 0)));
  EXPECT_TRUE(send(t, TB_ISBUTTONINDETERMINATE, 12446));
  EXPECT_FALSE(send(t, TB_ISBUTTONCHECKED, 12446));
  EXPECT_EQ(send(t, TB_GETSTATE, 4242), -1);
  EXPECT_FALSE(send(t, TB_ENABLEBUTTON, 4242, TRUE));
  // A hidden button takes no room.
  int saveLeft = rectOf(t, 2).left;
  EXPECT_TRUE(send(t, TB_HIDEBUTTON, 57601, MAKELONG(TRUE, 0)));
  EXPECT_EQ(rectOf(t, 2).left, rectOf(t, 0).right);
  RECT hidden{};
  EXPECT_FALSE(send(t, TB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&hidden)));
  send(t, TB_HIDEBUTTON, 57601, MAKELONG(FALSE, 0));
  EXPECT_EQ(rectOf(t, 2).left, saveLeft);

  // The same bitmap again answers where its pictures are; another one
  // comes after them.
  TBADDBITMAP again{nullptr, reinterpret_cast<UINT_PTR>(strip_)};
  EXPECT_EQ(send(t, TB_ADDBITMAP, 6, reinterpret_cast<LPARAM>(&again)), 0);
  HBITMAP more = makeStrip(2);
  TBADDBITMAP second{nullptr, reinterpret_cast<UINT_PTR>(more)};
  EXPECT_EQ(send(t, TB_ADDBITMAP, 2, reinterpret_cast<LPARAM>(&second)), 6);
  // Inserting and deleting by index.
  TBBUTTON extra = button(7, 777);
  EXPECT_TRUE(send(t, TB_INSERTBUTTON, 1, reinterpret_cast<LPARAM>(&extra)));
  EXPECT_EQ(send(t, TB_COMMANDTOINDEX, 57601), 2);
  EXPECT_EQ(send(t, TB_GETBITMAP, 777), 7);
  EXPECT_TRUE(send(t, TB_DELETEBUTTON, 1));
  EXPECT_FALSE(send(t, TB_DELETEBUTTON, 40));
  EXPECT_EQ(send(t, TB_COMMANDTOINDEX, 777), -1);
  DestroyWindow(t);
  DeleteObject(more);
}

TEST_F(ToolbarTest, AClickTellsTheOwnerInOrderAndAPressLetGoElsewhereDoesNot) {
  HWND t = toolbar();
  ASSERT_TRUE(clickAt(t, centre(rectOf(t, 1))));
  EXPECT_EQ(notes_.take(), "begindrag:50:57601 enddrag:50:57601 command:57601:0");
  // Disabled buttons and separators take no press.
  ASSERT_TRUE(clickAt(t, centre(rectOf(t, 6))));
  ASSERT_TRUE(clickAt(t, centre(rectOf(t, 3))));
  EXPECT_EQ(notes_.take(), "");
  // Pressed on save, let go over cut: no command, save is up again.
  RECT save = rectOf(t, 2), cut = rectOf(t, 4);
  ASSERT_TRUE(drive::drag(t, {centre(save), centre(cut)}));
  pump();
  EXPECT_EQ(notes_.take(), "begindrag:50:57603 enddrag:50:57603");
  EXPECT_FALSE(send(t, TB_ISBUTTONPRESSED, 57603));
  // Another owner hears of it instead.
  HWND other = make("owner", WS_POPUP, {0, 0, 10, 10});
  Notes otherNotes;
  auto base = handler();
  handler() = [&, base](HWND h, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
    if (h == other && m == WM_COMMAND) otherNotes.add("command:" + std::to_string(LOWORD(w)));
    if (h == other && m == WM_NOTIFY && reinterpret_cast<NMHDR*>(l)->code != TBN_HOTITEMCHANGE)
      otherNotes.add("notify:" + std::to_string(reinterpret_cast<NMTOOLBAR*>(l)->iItem));
    if (h == other) return std::nullopt;
    return base(h, m, w, l);
  };
  EXPECT_EQ(reinterpret_cast<HWND>(send(t, TB_SETPARENT, reinterpret_cast<WPARAM>(other))), top_);
  ASSERT_TRUE(clickAt(t, centre(rectOf(t, 0))));
  EXPECT_EQ(otherNotes.take(), "notify:57600 notify:57600 command:57600");
  EXPECT_EQ(notes_.take(), "");
}

TEST_F(ToolbarTest, CheckButtonsAndCheckGroups) {
  HWND t = toolbar();
  ASSERT_TRUE(clickAt(t, centre(rectOf(t, 10))));
  EXPECT_TRUE(send(t, TB_ISBUTTONCHECKED, 12446));
  ASSERT_TRUE(clickAt(t, centre(rectOf(t, 8))));
  EXPECT_TRUE(send(t, TB_ISBUTTONCHECKED, 12413));
  ASSERT_TRUE(clickAt(t, centre(rectOf(t, 9))));
  EXPECT_TRUE(send(t, TB_ISBUTTONCHECKED, 12414));
  EXPECT_FALSE(send(t, TB_ISBUTTONCHECKED, 12413));
  // A checked button of a group stays checked; a plain check button toggles.
  ASSERT_TRUE(clickAt(t, centre(rectOf(t, 9))));
  EXPECT_TRUE(send(t, TB_ISBUTTONCHECKED, 12414));
  ASSERT_TRUE(clickAt(t, centre(rectOf(t, 10))));
  EXPECT_FALSE(send(t, TB_ISBUTTONCHECKED, 12446));
  EXPECT_EQ(notes_.take(),
            "begindrag:50:12446 enddrag:50:12446 command:12446:0 begindrag:50:12413 enddrag:50:12413 command:12413:0 "
            "begindrag:50:12414 enddrag:50:12414 command:12414:0 begindrag:50:12414 enddrag:50:12414 command:12414:0 "
            "begindrag:50:12446 enddrag:50:12446 command:12446:0");
}

TEST_F(ToolbarTest, TheHotButtonFollowsTheMouseForTheFlyByText) {
  HWND t = toolbar();
  noteHot_ = true;
  auto moveTo = [&](POINT p) {
    send(t, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
    pump();
  };
  moveTo(centre(rectOf(t, 0)));
  moveTo(centre(rectOf(t, 0)));
  moveTo(centre(rectOf(t, 6)));  // disabled buttons have their prompt too
  moveTo(centre(rectOf(t, 7)));  // a separator is none
  EXPECT_EQ(notes_.take(), "hot:0:57600:entering hot:57600:57637 hot:57637:0:leaving");
  moveTo(centre(rectOf(t, 2)));
  EXPECT_EQ(send(t, TB_GETHOTITEM), 2);
  // The mouse goes elsewhere: the toolbar notices on its own.
  ASSERT_TRUE(clickAt(top_, {300, 100}));
  for (int i = 0; i < 40 && send(t, TB_GETHOTITEM) >= 0; ++i) {
    Sleep(10);
    pump();
  }
  EXPECT_EQ(notes_.take(), "hot:0:57603:entering hot:57603:0:leaving");
}

TEST_F(ToolbarTest, TooltipsAskTheOwnerForTheButtonsTexts) {
  HWND t = toolbar(TBSTYLE_TOOLTIPS);
  auto tips = reinterpret_cast<HWND>(send(t, TB_GETTOOLTIPS));
  ASSERT_TRUE(IsWindow(tips));
  char cls[32] = "";
  GetClassNameA(tips, cls, sizeof cls);
  EXPECT_STREQ(cls, TOOLTIPS_CLASS);
  // A tool for each button; a hidden one has none.
  EXPECT_EQ(SendMessageA(tips, TTM_GETTOOLCOUNT, 0, 0), 9);
  send(t, TB_HIDEBUTTON, 57601, MAKELONG(TRUE, 0));
  EXPECT_EQ(SendMessageA(tips, TTM_GETTOOLCOUNT, 0, 0), 8);
  send(t, TB_HIDEBUTTON, 57601, MAKELONG(FALSE, 0));
  SendMessageA(tips, TTM_SETDELAYTIME, TTDT_AUTOMATIC, MAKELPARAM(30, 0));
  // The owner gives the text of the button the pointer rests on.
  Notes asked;
  auto base = handler();
  handler() = [&, base](HWND h, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
    auto* n = reinterpret_cast<NMTTDISPINFOA*>(l);
    if (h == top_ && m == WM_NOTIFY && n->hdr.code == TTN_GETDISPINFO) {
      asked.add("needtext:" + std::to_string(n->hdr.idFrom));
      std::snprintf(n->szText, sizeof n->szText, "Open");
      return 0;
    }
    return base(h, m, w, l);
  };
  POINT p = centre(rectOf(t, 1)), screen = p;
  ClientToScreen(t, &screen);
  SetCursorPos(screen.x, screen.y);
  send(t, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
  for (int i = 0; i < 100 && !IsWindowVisible(tips); ++i) {
    Sleep(10);
    pump();
  }
  EXPECT_TRUE(IsWindowVisible(tips));
  EXPECT_EQ(asked.take(), "needtext:57601");
  DestroyWindow(t);
  EXPECT_FALSE(IsWindow(tips));  // the toolbar's own tooltips go with it
}

TEST_F(ToolbarTest, ItsPicture) {
  HWND t = toolbar();
  send(t, TB_CHECKBUTTON, 12413, MAKELONG(TRUE, 0));
  send(t, TB_ENABLEBUTTON, 57603, MAKELONG(FALSE, 0));
  EXPECT_EQ(differencesFromGolden(t, "toolbar.png"), 0);
}

}  // namespace
