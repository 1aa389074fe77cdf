// WinHelp as a recorder: each command resolved and logged, and the help a
// user asks for on another process's controls (a right click, F1) as the
// help log shows it through vlmctl.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <sstream>

#include "help/helplog.h"
#include "help/winhelp.h"
#include "testsupport/tempdesktop.h"

namespace {

using vlm::help::HelpRecord;

class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the desktop is made, so that processes started from here on inherit it.
    setenv("VELMORA_DESKTOP_IDLE_MS", "1000", 1);
    desktop_ = std::make_unique<vlm::test::TempDesktop>();
  }
  // Runs after the test's body has ended, so a helper process held there is gone before its
  // desktop is.
  void TearDown() override { desktop_.reset(); }
  // Runs vlmctl and gives its output. A failed run gives text starting with "(failed: ", so
  // comparing the result with "" checks both that the command succeeded and that it printed
  // nothing.
  static std::string vlmctl(const std::vector<std::string>& args) {
    std::vector<std::string> argv{vlm::test::binDir() + "/vlmctl"};
    argv.insert(argv.end(), args.begin(), args.end());
    auto r = vlm::test::runProgram(argv);
    return r.exitCode == 0 ? r.output : "(failed: " + r.output + ")";
  }
  std::unique_ptr<vlm::test::TempDesktop> desktop_;
};

// Makes one call per case, then compares the log with the cases index by index. This relies on the
// log starting empty, which the fixture's own desktop provides, and on records keeping the order
// of the calls.
TEST_F(HelpTest, EachCommandIsRecordedWithTheTopicItResolvesTo) {
  HWND dialog = CreateWindowA("Static", "dialog", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  // For a child window the menu argument carries the control id: 11465 is in the table below,
  // while 7 is not and so must resolve to no context.
  HWND known = CreateWindowA("Edit", "", WS_CHILD, 0, 0, 10, 10, dialog, reinterpret_cast<HMENU>(11465), nullptr, nullptr);
  HWND unknown = CreateWindowA("Edit", "", WS_CHILD, 0, 0, 10, 10, dialog, reinterpret_cast<HMENU>(7), nullptr, nullptr);
  const DWORD table[] = {11465, 1781465, 11464, 1781464, 0, 0};
  const char* file = "C:\\VELMORA\\US.HLP>TOPICS";
  struct Case {
    HWND window;
    UINT command;
    ULONG_PTR data;
    std::optional<DWORD> context;
    int controlId;
    std::string key;
  };
  // The key with a tab tests the escaping: written raw, it would split its line into nine fields,
  // fromLine would refuse it and the count below would be one short.
  const Case cases[] = {
      {dialog, HELP_CONTEXT, 3000012, 3000012, 0, ""},
      {dialog, HELP_CONTEXTPOPUP, 3100004, 3100004, 0, ""},
      {known, HELP_WM_HELP, reinterpret_cast<ULONG_PTR>(table), 1781465, 11465, ""},
      {known, HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(table), 1781465, 11465, ""},
      {unknown, HELP_WM_HELP, reinterpret_cast<ULONG_PTR>(table), std::nullopt, 7, ""},
      {dialog, HELP_FINDER, 0, std::nullopt, 0, ""},
      {dialog, HELP_KEY, reinterpret_cast<ULONG_PTR>("route\tresponses"), std::nullopt, 0, "route\tresponses"},
      {dialog, HELP_QUIT, 0, std::nullopt, 0, ""},
  };
  for (const Case& c : cases) EXPECT_TRUE(WinHelpA(c.window, file, c.command, c.data)) << c.command;
  auto log = vlm::help::readHelpLog();
  // Must stop the test on a mismatch, since the loop uses the log's index to reach into cases.
  ASSERT_EQ(log.size(), std::size(cases));
  for (size_t i = 0; i < log.size(); ++i) {
    SCOPED_TRACE(log[i].commandName());
    EXPECT_EQ(log[i].command, cases[i].command);
    EXPECT_EQ(log[i].file, file);
    EXPECT_EQ(log[i].context, cases[i].context);
    EXPECT_EQ(log[i].controlId, cases[i].controlId);
    EXPECT_EQ(log[i].key, cases[i].key);
    EXPECT_EQ(log[i].pid, static_cast<int>(GetCurrentProcessId()));
    EXPECT_EQ(log[i].program, "help_tests");
  }

  // What no viewer could take is refused and not recorded.
  EXPECT_FALSE(WinHelpA(dialog, nullptr, HELP_CONTEXT, 1));
  // A null table is refused before the record is appended, so this call leaves no line.
  EXPECT_FALSE(WinHelpA(known, file, HELP_WM_HELP, 0));
  EXPECT_TRUE(WinHelpA(dialog, nullptr, HELP_QUIT, 0));
  // Of the three calls above only HELP_QUIT, which needs no file, adds a record: 8 cases and 1
  // more make 9.
  EXPECT_EQ(vlm::help::readHelpLog().size(), std::size(cases) + 1);
  DestroyWindow(dialog);
}

TEST_F(HelpTest, TheHelpLogShowsTheContextOfAClickedControl) {
  vlm::test::ChildProcess helper({vlm::test::binDir() + "/help_test_helper"});
  std::string line;
  // The helper prints this line after creating its windows, so the handles in it are ready for
  // use. The substr below skips "HWND " and leaves the four numbers.
  ASSERT_TRUE(helper.readLine(line));
  std::istringstream in(line.substr(5));
  std::string window, edit, button, label;
  in >> window >> edit >> button >> label;

  ASSERT_EQ(vlmctl({"rclick", button}), "");
  // F1 asks about the control with the focus.
  ASSERT_EQ(vlmctl({"click", edit}), "");
  ASSERT_EQ(vlmctl({"key", edit, "F1"}), "");
  // A label lets the click through to the window under it, which the table
  // does not name.
  ASSERT_EQ(vlmctl({"rclick", label}), "");
  ASSERT_EQ(vlmctl({"post", window, "WM_CLOSE"}), "");
  // Waiting for the exit puts the last record in the log before it is read: closing destroys the
  // window, whose WM_DESTROY handler records HELP_QUIT and then ends the message loop with code 0.
  EXPECT_EQ(helper.wait(), std::optional<int>(0));

  std::istringstream log(vlmctl({"help-log"}));
  std::vector<std::vector<std::string>> records;
  while (std::getline(log, line)) {
    auto r = HelpRecord::fromLine(line);
    ASSERT_TRUE(r) << line;
    EXPECT_EQ(r->program, "help_test_helper");
    EXPECT_EQ(r->file, "C:\\VELMORA\\US.HLP>TOPICS");
    records.push_back({r->commandName(), r->context ? std::to_string(*r->context) : "-", std::to_string(r->controlId)});
  }
  // One record per action, in order. The right click on the label is answered by the main window,
  // whose id 0 matches neither 101 nor 102, hence "-" and "0".
  std::vector<std::vector<std::string>> expected = {
      {"HELP_CONTEXTMENU", "4102", "102"},
      {"HELP_WM_HELP", "4101", "101"},
      {"HELP_CONTEXTMENU", "-", "0"},
      {"HELP_QUIT", "-", "0"},
  };
  EXPECT_EQ(records, expected);
}

}  // namespace
