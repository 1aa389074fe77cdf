// Files dropped on a window that accepts them, raised by vlmctl as a file
// manager's drop, and the drop's block read back within its bounds.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "shell/shellapi.h"
#include "testsupport/tempdesktop.h"
#include "user/dropfiles.h"

namespace {

// Drives a drop from end to end: vlmctl runs as a separate process and raises it, the window
// procedure records the handle and the receiving window in these two globals, and the test reads
// the block through the Drag calls. The fixture clears both globals before each test, and a test
// that receives a drop must finish it. The block tests at the end need no window and build their
// memory by hand.
HDROP dropped = nullptr;
HWND droppedOn = nullptr;

LRESULT CALLBACK proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_DROPFILES) {
    // Only the handle is kept; the block stays allocated after the message returns, so the test
    // can query it and then free it with DragFinish.
    dropped = reinterpret_cast<HDROP>(wParam);
    droppedOn = h;
    return 0;
  }
  return DefWindowProcA(h, msg, wParam, lParam);
}

class ShellDropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the desktop is made, so that processes started from here on inherit it.
    setenv("VELMORA_DESKTOP_IDLE_MS", "1000", 1);
    desktop_ = std::make_unique<vlm::test::TempDesktop>();
    WNDCLASSA wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = "DropTest";
    RegisterClassA(&wc);
    window_ = CreateWindowA("DropTest", "drop here", WS_POPUP | WS_VISIBLE, 50, 50, 200, 100, nullptr, nullptr,
                            nullptr, nullptr);
    child_ = CreateWindowA("Static", "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, window_, nullptr, nullptr, nullptr);
    dropped = nullptr;
    droppedOn = nullptr;
  }
  void TearDown() override {
    // The window goes before its class, because a class with a living window cannot be
    // unregistered, and the desktop goes last because both calls still use it.
    DestroyWindow(window_);
    UnregisterClassA("DropTest", nullptr);
    desktop_.reset();
  }
  // Runs vlmctl beside the test, serving this thread's windows until it
  // ends; its exit code.
  int vlmctl(const std::vector<std::string>& args) {
    std::vector<std::string> argv{vlm::test::binDir() + "/vlmctl"};
    argv.insert(argv.end(), args.begin(), args.end());
    vlm::test::ChildProcess ctl(argv);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The drop is sent to a window of this thread, so messages must be served while vlmctl runs;
    // simply waiting for its exit would leave WM_DROPFILES undelivered. The 5 ms wait paces the
    // loop, a last round after the exit collects messages still queued, and 20 seconds without an
    // exit gives -1.
    while (std::chrono::steady_clock::now() < end) {
      MSG m;
      while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
      if (auto code = ctl.wait(std::chrono::milliseconds(5))) {
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
        return *code;
      }
    }
    return -1;
  }
  static std::string hwnd(HWND h) { return std::to_string(VLM_HWND_TO_ULONG(h)); }

  std::unique_ptr<vlm::test::TempDesktop> desktop_;
  HWND window_ = nullptr, child_ = nullptr;
};

TEST_F(ShellDropTest, FilesDroppedOnAChildReachTheParentThatAcceptsThem) {
  // Nothing there accepts files yet: no drop.
  EXPECT_EQ(vlmctl({"dropfiles", hwnd(window_), "20,15", "C:\\docs\\a.txt"}), 1);
  EXPECT_EQ(dropped, nullptr);

  DragAcceptFiles(window_, TRUE);
  EXPECT_TRUE(GetWindowLongA(window_, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  ASSERT_EQ(vlmctl({"dropfiles", hwnd(child_), "5,5", "C:\\docs\\a.txt", "Z:\\tmp\\b c.txt"}), 0);
  ASSERT_TRUE(dropped);
  EXPECT_EQ(droppedOn, window_);
  EXPECT_EQ(DragQueryFileA(dropped, 0xFFFFFFFF, nullptr, 0), 2u);
  // With no buffer the answer is the path's length without its zero: "Z:\tmp\b c.txt" has 14
  // characters.
  EXPECT_EQ(DragQueryFileA(dropped, 1, nullptr, 0), 14u);
  char path[MAX_PATH];
  EXPECT_EQ(DragQueryFileA(dropped, 0, path, sizeof path), 13u);
  EXPECT_STREQ(path, "C:\\docs\\a.txt");
  EXPECT_EQ(DragQueryFileA(dropped, 1, path, 5), 4u);
  EXPECT_STREQ(path, "Z:\\t");
  EXPECT_EQ(DragQueryFileA(dropped, 2, path, sizeof path), 0u);
  POINT pt;
  EXPECT_TRUE(DragQueryPoint(dropped, &pt));
  // The child sits at 10,10 in its parent, so its point 5,5 becomes 15,15 there.
  EXPECT_EQ(pt.x, 15);  // the child's 5,5 in the parent's client area
  EXPECT_EQ(pt.y, 15);
  DragFinish(dropped);

  DragAcceptFiles(window_, FALSE);
  dropped = nullptr;
  EXPECT_EQ(vlmctl({"dropfiles", hwnd(window_), "C:\\x"}), 1);
  EXPECT_EQ(dropped, nullptr);
}

TEST_F(ShellDropTest, APathThatMakesNoDropIsRefused) {
  DragAcceptFiles(window_, TRUE);
  // The window accepts files here, so the refusal comes from the path: MAX_PATH characters leave
  // no room for a closing zero.
  EXPECT_EQ(vlmctl({"dropfiles", hwnd(window_), std::string(MAX_PATH, 'x')}), 1);
  EXPECT_EQ(dropped, nullptr);
}

// Blocks another program might have made: what they say is read within the
// block, and a block that is no drop reads as none.
TEST(DropBlock, ReadsOnlyWhatLiesWithinTheBlock) {
  struct Case {
    const char* what;
    DWORD offset;
    std::string paths;
    UINT count;
  };
  // The lengths are given explicitly because a std::string made from a bare literal would stop at
  // the first zero. "a\0bc\0\0" is 6 bytes: two paths, each with its zero, and the empty path that
  // ends the list. Cut to 4 bytes, the list never ends and counts as no drop at all, not as one
  // path.
  const Case cases[] = {
      {"two paths", sizeof(DROPFILES), std::string("a\0bc\0\0", 6), 2},
      {"no closing empty path", sizeof(DROPFILES), std::string("a\0bc", 4), 0},
      {"paths start past the end", 4096, std::string("a\0\0", 3), 0},
      {"paths start inside the header", 4, std::string("a\0\0", 3), 0},
      {"an empty list", sizeof(DROPFILES), std::string("\0", 1), 0},
  };
  for (const Case& c : cases) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(DROPFILES) + c.paths.size());
    auto* p = static_cast<char*>(GlobalLock(block));
    DROPFILES header{c.offset, {1, 2}, FALSE, FALSE};
    std::memcpy(p, &header, sizeof header);
    std::memcpy(p + sizeof header, c.paths.data(), c.paths.size());
    GlobalUnlock(block);
    EXPECT_EQ(DragQueryFileA(reinterpret_cast<HDROP>(block), 0xFFFFFFFF, nullptr, 0), c.count) << c.what;
    DragFinish(reinterpret_cast<HDROP>(block));
  }
  int notABlock = 0;
  EXPECT_EQ(DragQueryFileA(reinterpret_cast<HDROP>(&notABlock), 0xFFFFFFFF, nullptr, 0), 0u);
  POINT pt;
  EXPECT_FALSE(DragQueryPoint(reinterpret_cast<HDROP>(&notABlock), &pt));
}

}  // namespace
