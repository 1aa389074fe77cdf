// Focus, activation, capture and the computer-based-training hook: the
// messages in their order, kill-focus handlers that move the focus
// themselves (with a message box on the way), and what happens to the
// focus of a window that goes.
#include "WmFixture.h"

namespace {

class FocusTest : public WmTest {
 protected:
  // Notes focus and activation messages as "kill a>b", "set b<a",
  // "activate t 1<s", "ncactivate t 0".
  void noteFocus(Notes& notes) {
    handler() = [&notes](HWND h, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
      if (m == WM_KILLFOCUS) notes.add("kill " + name(h) + ">" + name(reinterpret_cast<HWND>(w)));
      if (m == WM_SETFOCUS) notes.add("set " + name(h) + "<" + name(reinterpret_cast<HWND>(w)));
      if (m == WM_ACTIVATE)
        notes.add("activate " + name(h) + " " + std::to_string(LOWORD(w)) + "<" + name(reinterpret_cast<HWND>(l)));
      if (m == WM_NCACTIVATE) notes.add("ncactivate " + name(h) + " " + std::to_string(w));
      return std::nullopt;
    };
  }
};

TEST_F(FocusTest, TheFocusMovesWithKillThenSet) {
  HWND t = top("t");
  HWND a = child(t, "a", {0, 0, 10, 10});
  HWND b = child(t, "b", {20, 0, 30, 10});
  Notes notes;
  noteFocus(notes);
  SetFocus(a);
  EXPECT_EQ(notes.take(), "kill t>a set a<t") << "the shown window was active with the focus";
  EXPECT_EQ(SetFocus(b), a);
  EXPECT_EQ(notes.take(), "kill a>b set b<a");
  EXPECT_EQ(GetFocus(), b);
  EXPECT_EQ(SetFocus(b), b);
  EXPECT_EQ(notes.take(), "") << "no change";
  // A window that goes gives the focus to its parent; a disabled one loses it.
  DestroyWindow(b);
  EXPECT_EQ(GetFocus(), t);
  SetFocus(a);
  notes.take();
  EnableWindow(a, FALSE);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(notes.take(), "kill a>-");
}

TEST_F(FocusTest, AKillFocusCheckThatGivesTheFocusBackWins) {
  // The year field checks itself when it loses the focus (unless to Cancel):
  // a message box says what is wrong and the focus goes back to it.
  HWND t = top("t");
  HWND year = child(t, "year", {0, 0, 10, 10});
  HWND day = child(t, "day", {20, 0, 30, 10});
  HWND cancel = child(t, "cancel", {40, 0, 50, 10});
  int checks = 0, daySet = 0;
  handler() = [&](HWND h, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
    if (h == day && m == WM_SETFOCUS) ++daySet;
    if (h == year && m == WM_KILLFOCUS && reinterpret_cast<HWND>(w) != cancel) {
      ++checks;
      MessageBoxA(t, "The year is not valid.", "t", MB_OK | MB_ICONINFORMATION);
      SetFocus(year);
    }
    return std::nullopt;
  };
  SetFocus(year);
  SetFocus(day);
  EXPECT_EQ(GetFocus(), year);
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(daySet, 0) << "the focus never reached the day";
  SetFocus(cancel);
  EXPECT_EQ(GetFocus(), cancel) << "no check on the way to Cancel";
  EXPECT_EQ(checks, 1);
}

TEST_F(FocusTest, HandlersThatPassTheFocusOnForEverAreStopped) {
  HWND t = top("t");
  HWND a = child(t, "a", {0, 0, 10, 10});
  HWND b = child(t, "b", {20, 0, 30, 10});
  int kills = 0, sets = 0;
  // Two fields that both refuse to lose the focus, and each takes it back
  // from the other as soon as it has it.
  handler() = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (h != a && h != b) return std::nullopt;
    if (m == WM_KILLFOCUS) {
      ++kills;
      SetFocus(h);
    }
    if (m == WM_SETFOCUS) {
      ++sets;
      SetFocus(h == a ? b : a);
    }
    return std::nullopt;
  };
  SetFocus(a);
  SetFocus(b);
  EXPECT_LT(kills + sets, 100) << "the focus changes ended";
  HWND now = GetFocus();
  EXPECT_TRUE(now == a || now == b);
}

TEST_F(FocusTest, ActivationTellsBothWindowsAndGivesTheFocus) {
  HWND s = top("s", {0, 0, 50, 50});
  HWND t = top("t", {60, 0, 110, 50});
  EXPECT_EQ(GetActiveWindow(), t) << "the last shown";
  Notes notes;
  noteFocus(notes);
  EXPECT_EQ(SetActiveWindow(s), t);
  EXPECT_EQ(notes.take(), "ncactivate t 0 activate t 0<s kill t>- ncactivate s 1 activate s 1<t set s<-");
  EXPECT_EQ(GetActiveWindow(), s);
  EXPECT_EQ(GetFocus(), s);
  // Focus on a window of another top-level window activates that one.
  HWND inT = child(t, "in-t", {0, 0, 5, 5});
  SetFocus(inT);
  EXPECT_EQ(GetActiveWindow(), t);
  EXPECT_EQ(GetFocus(), inT);
  // The active window goes: its owner takes over.
  HWND owned = make("owned", WS_POPUP | WS_VISIBLE, {0, 0, 10, 10}, t);
  EXPECT_EQ(GetActiveWindow(), owned);
  DestroyWindow(owned);
  EXPECT_EQ(GetActiveWindow(), t);
}

TEST_F(FocusTest, CaptureTellsTheWindowThatLosesIt) {
  HWND t = top("t");
  HWND a = child(t, "a", {0, 0, 10, 10});
  HWND b = child(t, "b", {20, 0, 30, 10});
  Notes notes;
  handler() = [&](HWND h, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (m == WM_CAPTURECHANGED) notes.add(name(h) + ">" + name(reinterpret_cast<HWND>(l)));
    return std::nullopt;
  };
  EXPECT_EQ(SetCapture(a), nullptr);
  EXPECT_EQ(GetCapture(), a);
  EXPECT_EQ(SetCapture(b), a);
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(notes.take(), "a>b b>-");
  SetCapture(a);
  DestroyWindow(a);
  EXPECT_EQ(GetCapture(), nullptr) << "a window that goes lets go";
}

HWND createdByHook = nullptr;
int ncCreateSeen = 0;
WNDPROC previous = nullptr;

LRESULT CALLBACK attached(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_NCCREATE) ++ncCreateSeen;
  return CallWindowProcA(previous, h, m, w, l);
}

LRESULT CALLBACK cbt(int code, WPARAM w, LPARAM l) {
  if (code == HCBT_CREATEWND) {
    auto* c = reinterpret_cast<CBT_CREATEWNDA*>(l);
    if (c->lpcs->lpszName && std::string(c->lpcs->lpszName) == "refused") return 1;
    // The class library attaches its window object here, before the first
    // message: the window's procedure is replaced.
    createdByHook = reinterpret_cast<HWND>(w);
    previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(createdByHook, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(attached)));
  }
  if (code == HCBT_SETFOCUS && reinterpret_cast<HWND>(w) && WmTest::name(reinterpret_cast<HWND>(w)) == "locked") return 1;
  return CallNextHookEx(nullptr, code, w, l);
}

TEST_F(FocusTest, TheTrainingHookSeesWindowsBeforeTheirFirstMessage) {
  HHOOK hook = SetWindowsHookExA(WH_CBT, cbt, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  ncCreateSeen = 0;
  HWND t = top("t");
  EXPECT_EQ(createdByHook, t);
  EXPECT_EQ(ncCreateSeen, 1) << "the attached procedure got WM_NCCREATE";
  EXPECT_EQ(CreateWindowA("WmTestWindow", "refused", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(FindWindowA(nullptr, "refused"), nullptr);
  HWND locked = child(t, "locked", {0, 0, 5, 5});
  HWND before = GetFocus();
  EXPECT_EQ(SetFocus(locked), nullptr);
  EXPECT_EQ(GetFocus(), before);
  EXPECT_TRUE(UnhookWindowsHookEx(hook));
  EXPECT_FALSE(UnhookWindowsHookEx(hook));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HOOK_HANDLE));
  EXPECT_EQ(SetWindowsHookExA(WH_CBT, cbt, nullptr, GetCurrentThreadId() + 1), nullptr) << "another thread's";
}

}  // namespace
