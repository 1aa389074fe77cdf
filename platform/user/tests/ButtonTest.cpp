// The "Button" class: check states, clicks, radio groups and the parent's
// notification.
#include <string>
#include <vector>

#include "UserTestDesktop.h"
#include "user/winuser.h"

namespace {

// Holds one "id code text" entry per WM_COMMAND the parent gets, in order of arrival. It is
// file-wide because the window procedure has no fixture to write to, so SetUp has to clear it or
// one test would see another's clicks.
std::vector<std::string> commands;

LRESULT CALLBACK parentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND) {
    char text[32] = "";
    // For a control's notification lParam is the control's window, so the entry names the sender
    // by its own text, cut to 31 characters and a NUL.
    GetWindowTextA(reinterpret_cast<HWND>(lParam), text, sizeof(text));
    // The low word is the control's id and the high word the notification code: a click on "auto"
    // (id 2, BN_CLICKED is 0) gives "2 0 auto".
    commands.push_back(std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam)) +
                       " " + text);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class ButtonTest : public UserTestDesktop {
 protected:
  void SetUp() override {
    UserTestDesktop::SetUp();
    commands.clear();
    WNDCLASSA wc{};
    wc.lpfnWndProc = parentProc;
    wc.lpszClassName = "ButtonTestParent";
    RegisterClassA(&wc);
    parent_ = CreateWindowExA(0, "ButtonTestParent", "dialog", 0, 0, 0, 300, 200, nullptr,
                              nullptr, nullptr, nullptr);
    ASSERT_NE(parent_, nullptr);
  }
  void TearDown() override {
    // Destroying the parent takes its child buttons along. It has to come before the
    // unregistering, which fails while a window of the class exists.
    DestroyWindow(parent_);
    UnregisterClassA("ButtonTestParent", nullptr);
    UserTestDesktop::TearDown();
  }
  HWND button(const char* text, DWORD style, int id) {
    // A child window has no menu, so the HMENU argument carries its id, widened to pointer size
    // first.
    HWND h = CreateWindowExA(0, "button", text, WS_CHILD | WS_VISIBLE | style, 0, 0, 80, 20,
                             parent_, reinterpret_cast<HMENU>(static_cast<LONG_PTR>(id)),
                             nullptr, nullptr);
    EXPECT_NE(h, nullptr) << text;
    return h;
  }
  static LRESULT check(HWND h) { return SendMessageA(h, BM_GETCHECK, 0, 0); }
  HWND parent_ = nullptr;
};

}  // namespace

TEST_F(ButtonTest, ClicksCheckAndNotifyTheParent) {
  HWND push = button("push", BS_DEFPUSHBUTTON, 1);
  HWND autoBox = button("auto", BS_AUTOCHECKBOX, 2);
  HWND plainBox = button("plain", BS_CHECKBOX, 3);
  HWND frame = button("frame", BS_GROUPBOX, 4);
  HWND off = button("off", BS_AUTOCHECKBOX | WS_DISABLED, 5);

  // Only check boxes and radio buttons keep a check.
  for (HWND h : {push, frame}) {
    SendMessageA(h, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(check(h), BST_UNCHECKED);
  }
  SendMessageA(plainBox, BM_SETCHECK, BST_INDETERMINATE, 0);
  EXPECT_EQ(check(plainBox), BST_CHECKED);  // two states only

  SendMessageA(autoBox, BM_CLICK, 0, 0);
  EXPECT_EQ(check(autoBox), BST_CHECKED);
  SendMessageA(autoBox, BM_CLICK, 0, 0);
  EXPECT_EQ(check(autoBox), BST_UNCHECKED);
  SendMessageA(plainBox, BM_CLICK, 0, 0);  // a plain box leaves it to the parent
  EXPECT_EQ(check(plainBox), BST_CHECKED);
  SendMessageA(push, BM_CLICK, 0, 0);
  SendMessageA(off, BM_CLICK, 0, 0);  // a disabled button takes no click
  EXPECT_EQ(check(off), BST_UNCHECKED);
  // The order is that of the clicks. BM_SETCHECK above left no entry, and neither did the click on
  // "off".
  EXPECT_EQ(commands, (std::vector<std::string>{"2 0 auto", "2 0 auto", "3 0 plain", "1 0 push"}));
  // The mouse goes through a group box to the controls it frames.
  EXPECT_EQ(SendMessageA(frame, WM_NCHITTEST, 0, MAKELPARAM(5, 5)), HTTRANSPARENT);

  // The font is kept as given, whatever it is.
  HANDLE font = reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(0x100040));
  SendMessageA(push, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  EXPECT_EQ(SendMessageA(push, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));
  // The font belongs to one button: a box that was never given one answers 0.
  EXPECT_EQ(SendMessageA(autoBox, WM_GETFONT, 0, 0), 0);
}

TEST_F(ButtonTest, AnAutomaticRadioButtonUnchecksItsGroupOnly) {
  // WS_GROUP opens a group that runs in creation order up to the next WS_GROUP, so ids 10 to 13
  // form one group and 20 to 21 the other.
  HWND a = button("a", BS_AUTORADIOBUTTON | WS_GROUP, 10);
  HWND b = button("b", BS_AUTORADIOBUTTON, 11);
  HWND manual = button("manual", BS_RADIOBUTTON, 12);
  HWND c = button("c", BS_AUTORADIOBUTTON, 13);
  HWND x = button("x", BS_AUTORADIOBUTTON | WS_GROUP, 20);  // the next group
  HWND y = button("y", BS_AUTORADIOBUTTON, 21);
  // Leaves a checked button of each kind for the click on "c" to meet: an automatic one in its
  // group, a manual one there, and one in the next group.
  for (HWND h : {a, manual, x}) SendMessageA(h, BM_SETCHECK, BST_CHECKED, 0);

  SendMessageA(c, BM_CLICK, 0, 0);
  EXPECT_EQ(check(c), BST_CHECKED);
  EXPECT_EQ(check(a), BST_UNCHECKED);
  EXPECT_EQ(check(b), BST_UNCHECKED);
  EXPECT_EQ(check(manual), BST_CHECKED);  // not an automatic one
  EXPECT_EQ(check(x), BST_CHECKED);       // another group

  SendMessageA(y, BM_CLICK, 0, 0);
  EXPECT_EQ(check(x), BST_UNCHECKED);
  EXPECT_EQ(check(c), BST_CHECKED);
  // "c" had to clear a button before it; "a" has to clear one after it, so the search must cover
  // the group in both directions.
  SendMessageA(a, BM_CLICK, 0, 0);  // the group's first button
  EXPECT_EQ(check(c), BST_UNCHECKED);
  EXPECT_EQ(check(y), BST_CHECKED);
  EXPECT_EQ(commands, (std::vector<std::string>{"13 0 c", "21 0 y", "10 0 a"}));
}
