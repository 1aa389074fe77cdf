/*
 * Drives the window functions through one registered class whose procedure writes a line into a
 * shared list for creation, destruction, WM_USER and timer messages. The tests create windows,
 * send or post to them, and compare that list, return values and queried state with what they
 * expect. The fixture registers the class after its base is set up, and destroys the tracked
 * windows before unregistering it. Creating a window adds a line too, so a test that counts or
 * compares lines clears the list after its setup.
 */
#include <string>
#include <thread>
#include <vector>

#include "link/ProcessInfo.h"
#include "UserTestDesktop.h"
#include "user/winuser.h"

namespace {

std::vector<std::string> events;

LRESULT CALLBACK recordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  char title[64] = "";
  if (msg == WM_CREATE || msg == WM_DESTROY || msg == WM_NCDESTROY)
    GetWindowTextA(hwnd, title, sizeof title);
  switch (msg) {
    case WM_CREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
      events.push_back(std::string("create ") + title);
      // The line is recorded before the refusal, so a refused window still leaves its "create"
      // line. Creation data, when given, must point to an int; returning -1 makes CreateWindowExA
      // return null.
      if (cs->lpCreateParams && *static_cast<int*>(cs->lpCreateParams) == -1) return -1;
      return 0;
    }
    case WM_DESTROY:
      events.push_back(std::string("destroy ") + title);
      return 0;
    case WM_NCDESTROY:
      events.push_back(std::string("ncdestroy ") + title);
      return 0;
    case WM_USER:
      events.push_back(std::string("user ") + std::to_string(wParam));
      // The reply differs from the input, so a caller can tell that the procedure's own result
      // came back: 5 gives 6.
      return static_cast<LRESULT>(wParam + 1);
    case WM_TIMER:
      events.push_back("timer " + std::to_string(wParam));
      return 0;
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

class WindowTest : public UserTestDesktop {
 protected:
  void SetUp() override {
    UserTestDesktop::SetUp();
    // The list outlives each fixture object, so lines from an earlier test would otherwise remain.
    events.clear();
    WNDCLASSA wc{};
    wc.lpfnWndProc = recordingProc;
    // Room for two 8-byte values, at offsets 0 and 8.
    wc.cbWndExtra = 16;
    wc.lpszClassName = "RecordingWindow";
    RegisterClassA(&wc);
  }
  void TearDown() override {
    // Windows go before their class, since a class with living windows cannot be unregistered. A
    // test that destroys a tracked window itself takes it out of the list.
    for (HWND h : made_) DestroyWindow(h);
    UnregisterClassA("RecordingWindow", nullptr);
    UserTestDesktop::TearDown();
  }
  HWND make(const char* title, DWORD style = 0, HWND parent = nullptr, void* param = nullptr) {
    // The class name is in lower case on purpose: each window made here also relies on class
    // lookup ignoring case.
    HWND h = CreateWindowExA(0, "recordingwindow", title, style, 0, 0, 10, 10, parent, nullptr,
                             nullptr, param);
    // Children are not tracked because they die with their parent. HWND_MESSAGE counts as a parent
    // here too, so a message-only window must be added by the caller.
    if (h && !parent) made_.push_back(h);
    return h;
  }
  std::vector<HWND> made_;
};

TEST_F(WindowTest, CreateSendsCreateAndFailedCreateLeavesNoWindow) {
  HWND a = make("A");
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(IsWindow(a));
  EXPECT_EQ(events, std::vector<std::string>{"create A"});
  int refuse = -1;
  EXPECT_EQ(make("B", 0, nullptr, &refuse), nullptr);
  EXPECT_EQ(FindWindowA(nullptr, "B"), nullptr);
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "x", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                            nullptr),
            nullptr);
  EXPECT_EQ(RegisterClassA(nullptr), 0);
  WNDCLASSA dup{};
  dup.lpfnWndProc = recordingProc;
  dup.lpszClassName = "RECORDINGWINDOW";
  EXPECT_EQ(RegisterClassA(&dup), 0) << "class names ignore case";
}

TEST_F(WindowTest, DestroyTellsOwnedWindowsThenSelfThenChildren) {
  HWND top = make("top");
  HWND child = make("child", WS_CHILD, top);
  // Without WS_CHILD the window argument names an owner, not a parent, which is why GW_OWNER finds
  // it below.
  HWND owned = CreateWindowExA(0, "RecordingWindow", "owned", WS_POPUP, 0, 0, 1, 1, top, nullptr,
                               nullptr, nullptr);
  ASSERT_TRUE(child && owned);
  EXPECT_EQ(GetParent(child), top);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), top);
  EXPECT_TRUE(IsChild(top, child));
  events.clear();
  EXPECT_TRUE(DestroyWindow(top));
  // An owned window is finished completely before its owner hears anything. The children are then
  // destroyed between the owner's own WM_DESTROY and WM_NCDESTROY, so a parent can still reach
  // them in the former.
  std::vector<std::string> expected{"destroy owned", "ncdestroy owned", "destroy top",
                                    "destroy child", "ncdestroy child", "ncdestroy top"};
  EXPECT_EQ(events, expected);
  EXPECT_FALSE(IsWindow(top));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_FALSE(IsWindow(owned));
  made_.clear();
}

TEST_F(WindowTest, SendCallsAtOncePostGoesThroughTheLoop) {
  HWND a = make("A");
  events.clear();
  EXPECT_EQ(SendMessageA(a, WM_USER, 5, 0), 6);
  EXPECT_EQ(events.size(), 1u);
  EXPECT_TRUE(PostMessageA(a, WM_USER, 9, 0));
  EXPECT_EQ(events.size(), 1u);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, a, 0, 0, PM_REMOVE));
  // Dispatching returns the procedure's result, 9 + 1.
  EXPECT_EQ(DispatchMessageA(&m), 10);
  EXPECT_EQ(events.back(), "user 9");
  // A window's messages include its children's.
  HWND child = make("child", WS_CHILD, a);
  HWND other = make("other");
  // Posted before the child's message, so the filter on a must pass over an older entry to reach
  // the child's. It stays queued until the unfiltered peek takes it.
  PostMessageA(other, WM_USER, 2, 0);
  PostMessageA(child, WM_USER, 3, 0);
  ASSERT_TRUE(PeekMessageA(&m, a, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, child);
  EXPECT_FALSE(PeekMessageA(&m, a, 0, 0, PM_REMOVE));
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, other);
  // Messages for a destroyed window are dropped with it.
  PostMessageA(a, WM_USER, 1, 0);
  DestroyWindow(a);
  // The first entry is a, the first top-level window made; other stays for TearDown.
  made_.erase(made_.begin());
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_FALSE(PostMessageA(a, WM_USER, 1, 0));
}

TEST_F(WindowTest, StateTextAndValues) {
  HWND a = make("first", WS_VISIBLE);
  EXPECT_TRUE(IsWindowVisible(a));
  // ShowWindow returns the earlier visibility, not success, so hiding a visible window gives
  // nonzero.
  EXPECT_FALSE(ShowWindow(a, SW_HIDE) == FALSE);
  EXPECT_FALSE(IsWindowVisible(a));
  EXPECT_TRUE(IsWindowEnabled(a));
  EnableWindow(a, FALSE);
  EXPECT_FALSE(IsWindowEnabled(a));

  EXPECT_TRUE(SetWindowTextA(a, "second"));
  // Holds three characters and the terminator, so "second" is cut to "sec" while its full length
  // stays 6.
  char buf[4];
  EXPECT_EQ(GetWindowTextA(a, buf, sizeof buf), 3);
  EXPECT_STREQ(buf, "sec");
  EXPECT_EQ(GetWindowTextLengthA(a), 6);
  char cls[64];
  GetClassNameA(a, cls, sizeof cls);
  EXPECT_STREQ(cls, "RecordingWindow");

  SetWindowLongPtrA(a, GWLP_USERDATA, 1234);
  EXPECT_EQ(GetWindowLongPtrA(a, GWLP_USERDATA), 1234);
  SetWindowLongPtrA(a, 8, 99);
  EXPECT_EQ(GetWindowLongPtrA(a, 8), 99);
  // An 8-byte value at offset 12 would end at 20, beyond the 16 extra bytes.
  EXPECT_EQ(SetWindowLongPtrA(a, 12, 1), 0) << "past the extra bytes";

  DWORD pid = 0;
  EXPECT_EQ(GetWindowThreadProcessId(a, &pid), vlm::user::currentThreadId());
  EXPECT_EQ(pid, static_cast<DWORD>(getpid()));
}

TEST_F(WindowTest, FindAndEnumerateInZOrder) {
  HWND a = make("Alpha");
  HWND b = make("Beta");
  HWND msgOnly = make("Hidden", 0, HWND_MESSAGE);
  made_.push_back(msgOnly);
  EXPECT_EQ(FindWindowA("RecordingWindow", "alpha"), a);
  EXPECT_EQ(FindWindowA(nullptr, "Beta"), b);
  EXPECT_EQ(FindWindowA("recordingwindow", nullptr), b) << "topmost first";
  EXPECT_EQ(FindWindowA("Other", "Beta"), nullptr);
  EXPECT_EQ(FindWindowA(nullptr, "Hidden"), nullptr);
  EXPECT_EQ(FindWindowExA(HWND_MESSAGE, nullptr, nullptr, "Hidden"), msgOnly);
  // The search starts behind b in the Z order, so it finds a rather than b again.
  EXPECT_EQ(FindWindowExA(nullptr, b, "RecordingWindow", nullptr), a);

  std::vector<HWND> order;
  // A lambda used as a callback cannot capture, so the vector travels through the LPARAM.
  // Returning TRUE keeps the enumeration going.
  EnumWindows([](HWND h, LPARAM p) -> BOOL {
    reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
    return TRUE;
  }, reinterpret_cast<LPARAM>(&order));
  EXPECT_EQ(order, (std::vector<HWND>{b, a}));
}

TEST_F(WindowTest, ActiveForegroundAndMinimised) {
  HWND a = make("A");
  HWND child = make("child", WS_CHILD, a);
  EXPECT_EQ(GetActiveWindow(), nullptr);
  ShowWindow(a, SW_SHOW);
  EXPECT_EQ(GetActiveWindow(), a);
  HWND b = make("B");
  ShowWindow(b, SW_SHOWNOACTIVATE);
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_TRUE(SetForegroundWindow(child));
  EXPECT_EQ(GetForegroundWindow(), a) << "the child's top-level window";
  ShowWindow(a, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(a));
  ShowWindow(a, SW_RESTORE);
  EXPECT_FALSE(IsIconic(a));
  DestroyWindow(a);
  made_.erase(made_.begin());
  // b is still shown, yet the activation is not expected to pass to it.
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(GetForegroundWindow(), nullptr);
}

TEST_F(WindowTest, PositionSizeAndZOrder) {
  HWND a = make("A");
  HWND b = make("B");
  ASSERT_EQ(FindWindowA("RecordingWindow", nullptr), b);
  EXPECT_TRUE(BringWindowToTop(a));
  EXPECT_EQ(FindWindowA("RecordingWindow", nullptr), a);
  EXPECT_TRUE(SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
  EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), a);
  EXPECT_TRUE(MoveWindow(a, 5, 6, 70, 80, TRUE));
  RECT r;
  EXPECT_TRUE(GetWindowRect(a, &r));
  EXPECT_EQ(r.left, 5);
  // Bottom is top plus height, 6 + 80.
  EXPECT_EQ(r.bottom, 86);
  // An overlapped window has a caption and a dialog frame (3 pixels).
  EXPECT_TRUE(GetClientRect(a, &r));
  EXPECT_EQ(r.right, 70 - 2 * 3);
  EXPECT_EQ(r.bottom, 80 - 2 * 3 - GetSystemMetrics(SM_CYCAPTION));
  HWND c1 = make("c1", WS_CHILD, a);
  HWND c2 = make("c2", WS_CHILD, a);
  EXPECT_EQ(GetWindow(a, GW_CHILD), c1) << "children keep their creation order";
  // The second argument is the window to be placed behind, so c1 moves after c2.
  SetWindowPos(c1, c2, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(a, GW_CHILD), c2);
}

TEST_F(WindowTest, WindowTimerPostsToItsWindow) {
  HWND a = make("A");
  // The loop below stops at two lines, so a leftover "create A" would count as a tick.
  events.clear();
  EXPECT_NE(SetTimer(a, 3, 10, nullptr), 0u);
  MSG m;
  while (events.size() < 2 && GetMessageA(&m, nullptr, 0, 0)) DispatchMessageA(&m);
  EXPECT_EQ(events[0], "timer 3");
  EXPECT_TRUE(KillTimer(a, 3));
  DestroyWindow(a);
  made_.clear();
}

TEST_F(WindowTest, SendToAnotherThreadsWindowWaitsForItsLoop) {
  HWND other = nullptr;
  std::atomic<bool> ready = false;
  std::thread t([&] {
    other = CreateWindowExA(0, "RecordingWindow", "thread", 0, 0, 0, 1, 1, nullptr, nullptr,
                            nullptr, nullptr);
    // Set only after the handle is stored; the waiting thread reads the handle once it sees true.
    ready = true;
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0)) DispatchMessageA(&m);
    // A window can be destroyed only by the thread that created it, so it is not left to TearDown.
    DestroyWindow(other);
  });
  while (!ready) std::this_thread::yield();
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(SendMessageA(other, WM_USER, 41, 0), 42);
  DWORD_PTR r = 0;
  EXPECT_TRUE(SendMessageTimeoutA(other, WM_USER, 1, 0, SMTO_NORMAL, 5000, &r));
  // The procedure's reply, 1 + 1, arrives here; the return value tells only whether the call
  // succeeded.
  EXPECT_EQ(r, 2u);
  DWORD tid = GetWindowThreadProcessId(other, nullptr);
  // WM_QUIT makes GetMessageA return 0, which ends the loop. The join must follow, because the
  // thread uses this test's locals by reference.
  PostThreadMessageA(tid, WM_QUIT, 0, 0);
  t.join();
}

}  // namespace
