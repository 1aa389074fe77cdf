// vlmctl drives windows from the shell.
#include "CtlArgs.h"
#include "UserTestDesktop.h"
#include "user/winuser.h"

namespace {

// Runs the vlmctl program as a child process and checks its exit status and output against real
// windows. Most calls go through ctl, which keeps only the first output line; tests that need the
// whole output or standard error alone call runProgram themselves. The windows belong to
// user_test_helper processes or to the test itself, and the last test checks message name parsing
// without any desktop.
class VlmctlTest : public UserTestDesktop {
 protected:
  // Runs vlmctl; answers its exit status and first output line.
  std::pair<int, std::string> ctl(std::vector<std::string> args) {
    args.insert(args.begin(), binPath("vlmctl"));
    auto r = vlm::test::runProgram(args);
    // Without a newline find gives npos, and substr then keeps the whole output.
    return {r.exitCode, r.output.substr(0, r.output.find('\n'))};
  }
};

TEST_F(VlmctlTest, DrivesAHelperWindowFromOutside) {
  vlm::test::ChildProcess helper(
      {binPath("user_test_helper"), "window", "KVVLM_FLOWBROKER", "Broker"});
  std::string hello;
  ASSERT_TRUE(helper.readLine(hello));
  ASSERT_EQ(hello.rfind("HWND ", 0), 0u);
  std::string hwnd = hello.substr(5);

  EXPECT_EQ(ctl({"find", "-c", "KVVLM_FLOWBROKER"}), std::make_pair(0, hwnd));
  EXPECT_EQ(ctl({"wait", "-t", "Broker", "--timeout", "2000"}), std::make_pair(0, hwnd));
  EXPECT_EQ(ctl({"find", "-t", "nobody"}).first, 1);
  // The helper answers WM_USER+1 with wParam * 2, so 8 gives 16.
  EXPECT_EQ(ctl({"send", hwnd, "WM_USER+1", "8"}), std::make_pair(0, std::string("16")));
  // The reply is the byte count the helper got, 3 for "KEY" with no terminator; the data also
  // becomes its title, which the next line reads.
  EXPECT_EQ(ctl({"copydata", hwnd, "2027", "KEY"}), std::make_pair(0, std::string("3")));
  EXPECT_EQ(ctl({"text", hwnd}), std::make_pair(0, std::string("copy:2027:KEY")));
  // 0x409 is WM_USER (0x400) + 9, which sets the title to "posted:6". A post does not wait for the
  // handler, so the next line waits for that title.
  EXPECT_EQ(ctl({"post", hwnd, "0x409", "6"}).first, 0);
  EXPECT_EQ(ctl({"wait", "-t", "posted:6", "--timeout", "5000"}).first, 0);

  auto listed = ctl({"list"});
  EXPECT_EQ(listed.first, 0);
  EXPECT_EQ(listed.second.rfind(hwnd + "\t" + std::to_string(helper.pid()) + "\t", 0), 0u)
      << listed.second;
  EXPECT_NE(listed.second.find("KVVLM_FLOWBROKER\tposted:6"), std::string::npos);

  // WM_CLOSE destroys the window, WM_DESTROY posts the quit message and the helper's loop returns
  // 0, which is the exit status checked below.
  EXPECT_EQ(ctl({"post", hwnd, "WM_CLOSE"}).first, 0);
  EXPECT_EQ(ctl({"wait", "-c", "KVVLM_FLOWBROKER", "--gone", "--timeout", "5000"}).first, 0);
  EXPECT_EQ(helper.wait().value_or(-1), 0);
  EXPECT_EQ(ctl({"send", hwnd, "WM_USER"}).first, 1);
}

TEST_F(VlmctlTest, ListsAndAnswersMessageBoxes) {
  // The answers are used up in order by boxes whose text matches the pattern: the first gets NO,
  // the second YES.
  EXPECT_EQ(ctl({"answer", "NO,YES", "Delete *"}).first, 0);
  // An unknown answer name exits with 2, unlike the 1 for a window that is not found.
  EXPECT_EQ(ctl({"answer", "MAYBE", "x"}).first, 2);
  EXPECT_EQ(MessageBoxA(nullptr, "Delete it?", "Q", MB_YESNO), IDNO);
  EXPECT_EQ(MessageBoxA(nullptr, "Delete that?", "Q", MB_YESNO), IDYES);
  MessageBoxA(nullptr, "Cannot run x", "ERROR!", MB_OK | MB_ICONHAND);
  // Called directly because ctl would drop every line after the first.
  auto r = vlm::test::runProgram({binPath("vlmctl"), "boxes"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.output.find("ERROR!\tCannot run x"), std::string::npos) << r.output;
}

// Every verb on a window that is not there (never was, destroyed, its
// program killed) says which on standard error and fails.
TEST_F(VlmctlTest, EveryVerbSaysWhichWindowIsMissing) {
  HWND destroyed = CreateWindowA("STATIC", "gone", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(destroyed);
  DestroyWindow(destroyed);
  vlm::test::ChildProcess helper({binPath("user_test_helper"), "window", "Doomed", "doomed"});
  std::string hello;
  ASSERT_TRUE(helper.readLine(hello));
  ASSERT_EQ(hello.rfind("HWND ", 0), 0u);
  helper.kill();
  // Waits for the killed process to end before its old window number is tried.
  helper.wait();
  const std::vector<std::pair<const char*, std::string>> missing = {
      {"never was", "999999"},
      {"destroyed", std::to_string(VLM_HWND_TO_ULONG(destroyed))},
      {"its program killed", hello.substr(5)},
  };
  const std::vector<std::vector<std::string>> verbs = {
      {"tree"}, {"text"}, {"post", "WM_CLOSE"}, {"send", "WM_USER"}, {"copydata", "1", "x"},
      {"click"}, {"dblclick"}, {"rclick"}, {"drag", "1,1", "5,5"}, {"type", "abc"}, {"key", "TAB"},
      {"select", "entry"}, {"shot", dir_ + "/shot.png"}, {"menu", "File"},
  };
  for (const auto& [why, hwnd] : missing) {
    // Each verb is copied, since the inserts below change the list and it is used again for the
    // next window.
    for (auto args : verbs) {
      // The window goes right after the verb: {"send", "WM_USER"} becomes {"send", hwnd,
      // "WM_USER"}.
      args.insert(args.begin() + 1, hwnd);
      args.insert(args.begin(), binPath("vlmctl"));
      // Standard error alone.
      args.insert(args.begin(), {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1 >/dev/null"});
      // The shell points standard error at the captured output before discarding standard output,
      // so the order of the redirections matters. Four entries now precede the verb, which makes
      // it args[4].
      auto r = vlm::test::runProgram(args);
      EXPECT_EQ(r.exitCode, 1) << why << ": " << args[4];
      EXPECT_EQ(r.output, "vlmctl: no window " + hwnd + " on the desktop\n") << why << ": " << args[4];
    }
  }
}

TEST(CtlArgs, MessageNames) {
  using vlm::user::CtlArgs;
  EXPECT_EQ(CtlArgs::parseMessage("WM_CLOSE"), UINT(WM_CLOSE));
  // Names match in any case and may carry an offset; numbers may be decimal or hexadecimal, and an
  // unknown name gives 0xFFFFFFFF.
  EXPECT_EQ(CtlArgs::parseMessage("wm_user+1"), UINT(WM_USER + 1));
  EXPECT_EQ(CtlArgs::parseMessage("1025"), 1025u);
  EXPECT_EQ(CtlArgs::parseMessage("0x4A"), UINT(WM_COPYDATA));
  EXPECT_EQ(CtlArgs::parseMessage("WM_BOGUS"), 0xFFFFFFFFu);
}

}  // namespace
