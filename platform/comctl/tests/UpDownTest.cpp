// The up-down control with a buddy edit: its range and position, the press
// that steps and writes the buddy's text before a subclass sees it, what
// the parent is told and in which order, the ends, the keys.
#include "ComctlFixture.h"

namespace {

class UpDownTest : public ComctlTest {
 protected:
  void SetUp() override {
    ComctlTest::SetUp();
    top_ = topWindow();
    edit_ = CreateWindowExA(WS_EX_CLIENTEDGE, "Edit", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 20, 20, 80, 22, top_,
                            reinterpret_cast<HMENU>(11), nullptr, nullptr);
  }
  HWND spin(DWORD style, HWND buddy = nullptr) {
    HWND s = CreateWindowExA(0, UPDOWN_CLASS, "", WS_CHILD | WS_VISIBLE | style, 100, 20, 16, 22, top_,
                             reinterpret_cast<HMENU>(12), nullptr, nullptr);
    if (buddy) SendMessageA(s, UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy), 0);
    pump();
    notes_.take();
    return s;
  }
  std::string text() { return name(edit_); }
  // The arrows' halves of the control.
  static POINT upArrow() { return {8, 5}; }
  static POINT downArrow() { return {8, 16}; }
  HWND top_ = nullptr, edit_ = nullptr;
};

TEST_F(UpDownTest, RangeAndPositionThroughMessages) {
  HWND s = spin(UDS_SETBUDDYINT, edit_);
  // Until set, the range runs from 100 down to 0.
  EXPECT_EQ(SendMessageA(s, UDM_GETRANGE, 0, 0), MAKELONG(0, 100));
  SendMessageA(s, UDM_SETRANGE, 0, MAKELPARAM(2038, 1996));
  EXPECT_EQ(SendMessageA(s, UDM_GETRANGE, 0, 0), MAKELONG(2038, 1996));
  // A position is kept within the range and shown in the buddy, thousands
  // separated.
  EXPECT_EQ(SendMessageA(s, UDM_SETPOS, 0, MAKELPARAM(1990, 0)), 0);
  EXPECT_EQ(text(), "1,996");
  EXPECT_EQ(SendMessageA(s, UDM_SETPOS, 0, MAKELPARAM(2001, 0)), 1996);
  // The buddy's text is read back; a text that is no number in range
  // answers the last position with the high word set.
  SetWindowTextA(edit_, " 2,010 ");
  EXPECT_EQ(SendMessageA(s, UDM_GETPOS, 0, 0), MAKELONG(2010, 0));
  for (const char* bad : {"20x1", "", "1995", "2039"}) {
    SetWindowTextA(edit_, bad);
    EXPECT_EQ(SendMessageA(s, UDM_GETPOS, 0, 0), MAKELONG(2010, 1)) << bad;
  }
  // The 32-bit forms.
  SendMessageA(s, UDM_SETRANGE32, 0, 100000);
  SendMessageA(s, UDM_SETPOS32, 0, 70000);
  EXPECT_EQ(text(), "70,000");
  BOOL error = TRUE;
  EXPECT_EQ(SendMessageA(s, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error)), 70000);
  EXPECT_FALSE(error);
  int lo = -1, hi = -1;
  SendMessageA(s, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 100000);
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(s, UDM_GETBUDDY, 0, 0)), edit_);
}

TEST_F(UpDownTest, APressStepsWritesTheBuddyAndTellsTheParentInOrder) {
  HWND s = spin(UDS_SETBUDDYINT | UDS_NOTHOUSANDS, edit_);
  SendMessageA(s, UDM_SETRANGE, 0, MAKELPARAM(2038, 1996));
  SendMessageA(s, UDM_SETPOS, 0, MAKELPARAM(2000, 0));
  notes_.take();
  ASSERT_TRUE(clickAt(s, upArrow()));
  EXPECT_EQ(text(), "2001");
  // The buddy takes the focus, the step is asked, the buddy written (its
  // own notifications), the parent told; then the end when the button is
  // let go.
  EXPECT_EQ(notes_.take(), "command:11:256 delta:12:2000:1 command:11:1024 command:11:768 vscroll:4:2001 vscroll:8:2001");
  EXPECT_EQ(GetFocus(), edit_);
  // What the user typed is where the next step starts.
  SetWindowTextA(edit_, "2020");
  ASSERT_TRUE(clickAt(s, downArrow()));
  EXPECT_EQ(text(), "2019");
  // A refused step changes nothing.
  refuseDelta_ = true;
  notes_.take();
  ASSERT_TRUE(clickAt(s, downArrow()));
  EXPECT_EQ(text(), "2019");
  EXPECT_EQ(notes_.take(), "delta:12:2019:-1 vscroll:8:2019");
}

TEST_F(UpDownTest, TheEndsStopOrWrapAndAReversedRangeStepsDown) {
  struct Case {
    DWORD style;
    int lower, upper, from;
    bool up;
    const char* after;
  } cases[] = {
      {0, 1, 12, 12, true, "12"},             // stops at the upper end
      {UDS_WRAP, 1, 12, 12, true, "1"},       // goes round to the lower one
      {UDS_WRAP, 1, 12, 1, false, "12"},      // and the other way
      {0, 1, 31, 1, false, "1"},              // stops at the lower end
      {0, 100, 0, 50, true, "49"},            // the up arrow goes toward the upper end
      {UDS_WRAP, 100, 0, 0, true, "100"},
  };
  for (const Case& c : cases) {
    HWND s = spin(UDS_SETBUDDYINT | c.style, edit_);
    SendMessageA(s, UDM_SETRANGE, 0, MAKELPARAM(c.upper, c.lower));
    SendMessageA(s, UDM_SETPOS, 0, MAKELPARAM(c.from, 0));
    ASSERT_TRUE(clickAt(s, c.up ? upArrow() : downArrow()));
    EXPECT_EQ(text(), c.after) << c.lower << ".." << c.upper << " from " << c.from;
    DestroyWindow(s);
  }
}

// A program's subclass that takes the press first and calls the control's
// own procedure, then reads what the step left (a date dialog's year spin).
WNDPROC original = nullptr;
std::string seenAfterPress;
LRESULT CALLBACK spinSubclass(HWND h, UINT m, WPARAM w, LPARAM l) {
  LRESULT r = CallWindowProcA(original, h, m, w, l);
  if (m == WM_LBUTTONDOWN) {
    HWND buddy = reinterpret_cast<HWND>(SendMessageA(h, UDM_GETBUDDY, 0, 0));
    seenAfterPress = WmTest::name(buddy) + "/" + std::to_string(LOWORD(SendMessageA(h, UDM_GETPOS, 0, 0)));
  }
  return r;
}

TEST_F(UpDownTest, ASubclassSeesTheStepDoneWhenTheDefaultPressReturns) {
  HWND s = spin(UDS_SETBUDDYINT | UDS_NOTHOUSANDS, edit_);
  SendMessageA(s, UDM_SETRANGE, 0, MAKELPARAM(2038, 1996));
  SendMessageA(s, UDM_SETPOS, 0, MAKELPARAM(1999, 0));
  original = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(s, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&spinSubclass)));
  ASSERT_TRUE(clickAt(s, upArrow()));
  EXPECT_EQ(seenAfterPress, "2000/2000");
}

TEST_F(UpDownTest, AnAutomaticBuddyAlignedAndItsArrowKeys) {
  RECT before{};
  GetWindowRect(edit_, &before);
  HWND s = spin(UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS);
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(s, UDM_GETBUDDY, 0, 0)), edit_);
  // The spin takes its place at the buddy's right end, as tall as it; the
  // two together are as wide as the buddy was.
  RECT e{}, r{};
  GetWindowRect(edit_, &e);
  GetWindowRect(s, &r);
  EXPECT_EQ(e.left, before.left);
  EXPECT_EQ(e.right, r.left);
  EXPECT_EQ(r.right, before.right);
  EXPECT_EQ(r.bottom - r.top, before.bottom - before.top);
  SendMessageA(s, UDM_SETRANGE, 0, MAKELPARAM(59, 0));
  SendMessageA(s, UDM_SETPOS, 0, MAKELPARAM(30, 0));
  SetFocus(edit_);
  notes_.take();
  ASSERT_TRUE(press(edit_, {"UP", "UP", "DOWN"}));
  EXPECT_EQ(text(), "31");
  EXPECT_EQ(notes_.take(),
            "delta:12:30:1 command:11:1024 command:11:768 vscroll:4:31 vscroll:8:31 "
            "delta:12:31:1 command:11:1024 command:11:768 vscroll:4:32 vscroll:8:32 "
            "delta:12:32:-1 command:11:1024 command:11:768 vscroll:4:31 vscroll:8:31");
  // Other keys stay the edit's.
  ASSERT_TRUE(press(edit_, {"END", "BACK", "7"}));
  EXPECT_EQ(text(), "37");
  EXPECT_EQ(differencesFromGolden(top_, "updown.png"), 0);
}

}  // namespace
