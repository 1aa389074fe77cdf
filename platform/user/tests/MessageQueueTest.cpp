/*
 * Checks the calling thread's message queue: order, filters, quit, timers, posts from another
 * thread, nested loops and use after a fork. Messages are posted without a window, so they can be
 * read back and compared with no window procedure involved. The tests share one thread and so one
 * queue, which is why the fixture drains it on both sides of each test.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "link/ProcessInfo.h"
#include "testsupport/tempdesktop.h"
#include "user/winuser.h"

namespace {

// Empties the calling thread's queue so every test starts clean.
void drain() {
  // Peeking returns at once when nothing is left, and it also removes a pending WM_QUIT that would
  // end a later test's loop.
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
  }
}

class MessageQueueTest : public ::testing::Test {
 protected:
  void SetUp() override { drain(); }
  void TearDown() override { drain(); }
};

TEST_F(MessageQueueTest, PostedMessagesComeInOrderAndPeekCanLeaveThem) {
  PostMessageA(nullptr, WM_USER + 1, 10, 20);
  PostMessageA(nullptr, WM_USER + 2, 11, 21);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, UINT(WM_USER + 1));
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, UINT(WM_USER + 1));
  EXPECT_EQ(m.wParam, 10u);
  EXPECT_EQ(m.lParam, 20);
  ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, UINT(WM_USER + 2));
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, RangeFilterSkipsOtherMessages) {
  PostMessageA(nullptr, WM_USER + 1, 0, 0);
  PostMessageA(nullptr, WM_USER + 5, 0, 0);
  MSG m;
  // The message posted first is outside the range; it is passed over but stays queued for the
  // unfiltered peek below.
  ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_USER + 5, WM_USER + 9, PM_REMOVE));
  EXPECT_EQ(m.message, UINT(WM_USER + 5));
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, UINT(WM_USER + 1));
}

TEST_F(MessageQueueTest, QuitComesAfterPostedMessagesWhateverTheFilter) {
  PostQuitMessage(7);
  PostMessageA(nullptr, WM_USER, 0, 0);
  MSG m;
  ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, UINT(WM_USER));
  // WM_QUIT lies outside this range yet is still delivered, and GetMessageA returns FALSE for it
  // with the exit code in wParam.
  EXPECT_FALSE(GetMessageA(&m, nullptr, WM_USER + 100, WM_USER + 200));
  EXPECT_EQ(m.message, UINT(WM_QUIT));
  EXPECT_EQ(m.wParam, 7u);
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

int timerCalls = 0;
void CALLBACK countTimer(HWND, UINT msg, UINT_PTR, DWORD) {
  if (msg == WM_TIMER) ++timerCalls;
}

TEST_F(MessageQueueTest, TimerFiresThroughDispatchUntilKilled) {
  timerCalls = 0;
  // Without a window the id passed in is not used; the returned one arrives in wParam and is what
  // KillTimer needs.
  UINT_PTR id = SetTimer(nullptr, 0, 20, countTimer);
  ASSERT_NE(id, 0u);
  auto start = std::chrono::steady_clock::now();
  MSG m;
  // The count is tested first, so after the third call the loop ends without waiting for a fourth
  // message.
  while (timerCalls < 3 && GetMessageA(&m, nullptr, 0, 0)) {
    EXPECT_EQ(m.message, UINT(WM_TIMER));
    EXPECT_EQ(m.wParam, id);
    DispatchMessageA(&m);
  }
  // Three periods of 20 ms make 60; the limit of 55 leaves a little slack.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(55));
  EXPECT_TRUE(KillTimer(nullptr, id));
  EXPECT_FALSE(KillTimer(nullptr, id));
  // Two periods pass, long enough for a timer still running to show up in the peek.
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, PostFromAnotherThreadWakesBlockedGet) {
  // Taken outside the lambda, where it would give the other thread's id.
  DWORD me = vlm::user::currentThreadId();
  std::thread other([me] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    PostThreadMessageA(me, WM_USER + 3, 1, 2);
  });
  MSG m;
  ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, UINT(WM_USER + 3));
  other.join();
  EXPECT_FALSE(PostThreadMessageA(0x7fffffff, WM_USER, 0, 0));
}

TEST_F(MessageQueueTest, NestedLoopLeavesOuterMessagesAndRepostsQuit) {
  PostMessageA(nullptr, WM_USER + 1, 0, 0);
  PostMessageA(nullptr, WM_USER + 2, 0, 0);
  MSG m;
  ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
  // A modal loop inside the handling of the first message takes the rest and
  // gives the quit back to the outer loop, as modal loops must.
  int inner = 0;
  // WM_USER + 2 is still queued, so the inner loop counts one message before it sees the quit.
  PostQuitMessage(3);
  while (GetMessageA(&m, nullptr, 0, 0)) ++inner;
  // The inner loop has consumed the quit; without this the outer GetMessageA would block. The code
  // 3 is passed on in wParam.
  PostQuitMessage(static_cast<int>(m.wParam));
  EXPECT_EQ(inner, 1);
  EXPECT_FALSE(GetMessageA(&m, nullptr, 0, 0));
  EXPECT_EQ(m.wParam, 3u);
}

TEST_F(MessageQueueTest, ForkedChildDoesNotReadItsParentsConnection) {
  vlm::test::TempDesktop desktop;
  // This thread has a link (and a window) before the fork.
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "ForkWindow";
  RegisterClassA(&wc);
  HWND h = CreateWindowA("ForkWindow", "parent", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  pid_t child = fork();
  if (child == 0) {
    MSG m;
    PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);  // must not touch the parent's sockets
    // The child gets a connection of its own.
    _exit(FindWindowA("ForkWindow", "parent") == h ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // Tells a child killed by a signal from one that exited with a failure.
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // And the parent's connection still works.
  EXPECT_EQ(FindWindowA("ForkWindow", "parent"), h);
  // The window goes first, as a class with a window still open cannot be unregistered.
  DestroyWindow(h);
  UnregisterClassA("ForkWindow", nullptr);
}

}  // namespace
