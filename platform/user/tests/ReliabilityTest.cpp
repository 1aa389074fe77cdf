// The desktop stays usable when programs misbehave: a process that dies in
// its modal loop (another's window disabled, the capture and the
// foreground held), windows destroyed inside their own handlers, and texts
// of other processes' windows that stay bounded.
#include <sstream>

#include "CrossProcessFixture.h"
#include "WmFixture.h"
#include "user/vlmdrive.h"

namespace {

// Checks that a failing program or handler leaves the rest of the desktop working. The two
// cross-process tests start copies of user_test_helper and steer them by window message, reading
// results back through window titles. The last test works in its own process: one handler lambda
// destroys windows in the middle of their own messages, and the drive calls trigger those messages
// one after another.
TEST_F(CrossProcessTest, AProcessThatDiesInItsModalLoopLeavesTheOthersUsable) {
  helpers_.push_back(std::make_unique<vlm::test::ChildProcess>(
      std::vector<std::string>{binPath("user_test_helper"), "controls", "Survivor", "survivor"}));
  std::string line;
  ASSERT_TRUE(helpers_.back()->readLine(line));
  // The helper prints "HWND " and four numbers, so dropping five characters leaves the window, the
  // OK button, the recorder and the log, in that order.
  std::istringstream in(line.substr(5));
  unsigned long top = 0, ok = 0, recorder = 0, log = 0;
  in >> top >> ok >> recorder >> log;
  HWND survivor = VLM_ULONG_TO_HWND(top);
  HWND dying = startHelper("Dying", "dying");
  ASSERT_TRUE(survivor && dying);
  // The dying program disables the survivor's window for its modal dialog,
  // holds the capture and the foreground, and dies.
  DWORD_PTR result = 0;
  // The helper aborts inside its handler and never replies, so the call has to fail; the 5000 ms
  // limit keeps a missing reply from hanging the test.
  EXPECT_FALSE(SendMessageTimeoutA(dying, WM_USER + 10, reinterpret_cast<WPARAM>(survivor), 0, SMTO_NORMAL, 5000, &result));
  bool enabled = false;
  // The window is enabled again at some moment after the death, so this polls up to 250 times at
  // 20 ms, about 5 seconds in all.
  for (int i = 0; i < 250 && !enabled; ++i) {
    enabled = IsWindowEnabled(survivor);
    if (!enabled) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(enabled) << "enabled again once the program that disabled it ended";
  EXPECT_NE(GetForegroundWindow(), dying);
  // Empties the log, so that the exact comparison below sees only the events of the click.
  SendMessageA(survivor, WM_USER + 11, 0, 0);
  EXPECT_TRUE(vlm::user::drive::click(VLM_ULONG_TO_HWND(ok), std::nullopt));
  // The log's title holds "command:<id>:<code>": id 1 is the OK button and code 0 is BN_CLICKED.
  EXPECT_EQ(titleOf(VLM_ULONG_TO_HWND(log)), "command:1:0") << "its button works";
}

TEST_F(CrossProcessTest, TextOfAnotherProcesssWindowStaysBounded) {
  HWND h = startHelper("Wordy", "wordy");
  ASSERT_TRUE(h);
  std::string longTitle(100000, 'w');
  ASSERT_TRUE(SetWindowTextA(h, longTitle.c_str()));
  auto nodes = vlm::user::drive::tree(h);
  ASSERT_TRUE(nodes && !nodes->empty());
  // The tree cuts the 100000 characters to 256, while GetWindowTextA is bounded by the caller's
  // buffer: 1000 bytes hold 999 characters and the terminator.
  EXPECT_EQ(nodes->front().text.size(), 256u);
  std::string buffer(1000, '\0');
  EXPECT_EQ(GetWindowTextA(h, buffer.data(), 1000), 999);
}

class ReliabilityTest : public WmTest {};

TEST_F(ReliabilityTest, WindowsDestroyedInsideTheirOwnHandlers) {
  HWND t = top("t");
  HWND pressed = child(t, "pressed", {0, 0, 20, 20});
  HWND painted = child(t, "painted", {30, 0, 50, 20});
  HWND focused = child(t, "focused", {60, 0, 80, 20});
  HWND button = CreateWindowA("Button", "go", WS_CHILD | WS_VISIBLE, 90, 0, 40, 20, t,
                              reinterpret_cast<HMENU>(7), nullptr, nullptr);
  HWND dialog = top("dialog", {200, 200, 300, 300});
  HWND end = CreateWindowA("Button", "end", WS_CHILD | WS_VISIBLE, 10, 10, 40, 20, dialog,
                           reinterpret_cast<HMENU>(8), nullptr, nullptr);
  int paints = 0;
  handler() = [&](HWND h, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
    // The comma expression destroys the window first and then answers the message with 0.
    if (h == pressed && m == WM_LBUTTONDOWN) return DestroyWindow(h), 0;
    if (h == painted && m == WM_PAINT) return ++paints, DestroyWindow(h), 0;
    if (h == focused && m == WM_SETFOCUS) return DestroyWindow(h), 0;
    // The button sends WM_COMMAND while still handling its own click, so it is gone when that call
    // returns to it.
    if (m == WM_COMMAND && LOWORD(w) == 7) return DestroyWindow(button), 0;       // a control deletes itself
    if (m == WM_COMMAND && LOWORD(w) == 8) return DestroyWindow(dialog), 0;       // a dialog ends itself
    if (m == WM_CREATE && name(h) == "stillborn") return DestroyWindow(h), 0;
    return std::nullopt;
  };
  ASSERT_TRUE(vlm::user::drive::click(pressed, std::nullopt));
  // Only marks the window as needing paint; WM_PAINT arrives later, when messages are fetched.
  RedrawWindow(painted, nullptr, nullptr, RDW_INVALIDATE);
  ASSERT_TRUE(vlm::user::drive::type(focused, "x"));
  ASSERT_TRUE(vlm::user::drive::click(button, std::nullopt));
  ASSERT_TRUE(vlm::user::drive::click(end, std::nullopt));
  pump();
  // The end button is never destroyed by name; it goes as a child of the dialog.
  for (HWND h : {pressed, painted, focused, button, dialog, end}) EXPECT_FALSE(IsWindow(h)) << name(h);
  EXPECT_EQ(paints, 1);
  // Destroying the window during WM_CREATE makes the creation itself fail, so the caller gets
  // null.
  EXPECT_EQ(CreateWindowA("WmTestWindow", "stillborn", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_TRUE(IsWindow(t));
}

}  // namespace
