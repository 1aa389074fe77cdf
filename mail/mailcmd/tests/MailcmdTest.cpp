// MAILCMD's Command, called as the mail client calls it, with real
// programs: the neighbours are stand-ins in a test installation that note
// how they were started and what they got.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cmdqueue/cmdqueue.h"
#include "hosts/customcmd.h"
#include "kernel/desktop.h"
#include "kernel/winbase.h"
#include "standins/testinstall.h"
#include "user/msgboxlog.h"
#include "user/winuser.h"

using vlm::test::TestInstallation;

namespace {

// Loads the real library for each test and reaches Command by its exported name. The installation
// is a member, so it is built before SetUp loads the library and still exists when TearDown has
// freed it.
class MailcmdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    library_ = LoadLibraryA((vlm::test::binDir() + "/mailcmd.so").c_str());
    ASSERT_TRUE(library_);
    command_ = reinterpret_cast<CUSTOMCMD_ENTRY>(GetProcAddress(library_, "Command"));
    ASSERT_TRUE(command_);
  }
  void TearDown() override {
    // Programs are stopped before the check, so a name still listed is one that stopAll could not
    // end.
    install_.stopAll();
    EXPECT_TRUE(install_.runningNames().empty()) << "a program the test started is left running";
    FreeLibrary(library_);
  }

  // Calls Command as the client does; answers what it answered.
  LONG call(WORD command, const std::string& line, const char* id, WORD version = CUSTOMCMD_VERSION) {
    // The block takes a writable pointer, so the call gets a copy; comparing it with the original
    // afterwards shows any change the handler made to the line.
    std::string copy = line;
    // An empty line is passed as a null pointer, which is how a test asks for the "no application"
    // error.
    CUSTOMCMDBLOCK block{version, command, copy.empty() ? nullptr : copy.data(), const_cast<char*>(id), nullptr};
    LONG answer = command_(&block);
    EXPECT_EQ(line, copy) << "the client's command line is left as it was";
    return answer;
  }
  // Gives the newest box as "caption|text", or an empty string when no box was shown yet.
  static std::string lastBox() {
    auto log = vlm::user::readMsgBoxLog();
    return log.empty() ? "" : log.back().caption + "|" + log.back().text;
  }
  static void setting(const std::string& key, const std::string& value) {
    vlm::test::MailInstallation::setting(key, value);
  }
  static std::string setting(const std::string& key) { return vlm::test::MailInstallation::setting(key); }
  // The started program writes its log in its own time, so the log is polled instead of read once.
  bool started(const std::string& name, const std::string& how = "start") const {
    return TestInstallation::waitFor([&] { return install_.logHas(name, how); });
  }

  TestInstallation install_;
  HMODULE library_ = nullptr;
  CUSTOMCMD_ENTRY command_ = nullptr;
};

// The expected text ends in mode and id: 0xF002 gives mode 2, 0xF004 mode 3 and the others mode 1.
// 0x1234 is there for numbers outside the command table, and the id with quotes, semicolon and
// $(x) shows that no shell takes it apart.
TEST_F(MailcmdTest, ItemCommandsStartTheConfiguredProgramWithModeAndMessageId) {
  setting("Velmora1.0\\Messaging\\MailDebug", "4");  // no delivery program
  struct Case {
    WORD command;
    const char* program;
    const char* id;
    const char* expected;
  } cases[] = {
      {CUSTOMCMD_OPEN, "TASKRUN.EXE", "m1", "start -c 1 m1"},
      {0xF002, "TASKRUN.EXE", "m2", "start -c 2 m2"},
      {0xF004, "TRACKER.EXE", "m3", "start -c 3 m3"},
      {CUSTOMCMD_NEWMAIL, "GRAPHDROP.EXE", "m4", "start -c 1 m4"},
      {0xF005, "TASKRUN.EXE", "m5", "start -c 1 m5"},
      {0x1234, "TASKRUN.EXE", "m6", "start -c 1 m6"},
      {0xF001, "TASKRUN.EXE", "a\"b'c;$(x)", "start -c 1 a\"b'c;$(x)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(0, call(c.command, install_.program(c.program), c.id));
    std::string name = c.program;
    // Log names are lower case without extension: "TASKRUN.EXE" is looked up as "taskrun".
    name = name.substr(0, name.find('.'));
    for (char& ch : name) ch = char(std::tolower(ch));
    EXPECT_TRUE(started(name, c.expected)) << c.expected;
  }
  // New mail is among the cases above, so this also covers a command that announces a message.
  EXPECT_TRUE(install_.logOf("taskdrop").empty()) << "MailDebug 4 starts no delivery program";
}

TEST_F(MailcmdTest, MessageIdsThatCannotStandAsOneArgumentAreRefused) {
  std::string line = install_.program("TASKRUN.EXE");
  // The size check adds 7 to line and id (" -c ", mode, blank, NUL). With a line of 100 characters
  // longId has 150, and 100+7+150 = 257 is one over 256; the fitting id of 149 fills the buffer
  // exactly.
  std::string longId(256 - line.size() - 6, 'x');  // one more than fits
  std::string fitting(longId.size() - 1, 'y');
  for (const char* id : {"a b", "", "tab\there", "\x01x", "caf\xc3\xa9", longId.c_str()}) {
    // All refusals show the same text, so the count is compared too: lastBox alone could be
    // reading the box of the id before.
    size_t boxes = vlm::user::readMsgBoxLog().size();
    call(CUSTOMCMD_OPEN, line, id);
    EXPECT_EQ(boxes + 1, vlm::user::readMsgBoxLog().size()) << id;
    EXPECT_EQ("WORKFLOW|The application could not be executed.", lastBox());
  }
  // A null id is caught by the same check as the empty one, before its length is ever taken.
  call(CUSTOMCMD_OPEN, line, nullptr);
  EXPECT_EQ("WORKFLOW|The application could not be executed.", lastBox());
  call(CUSTOMCMD_OPEN, line, fitting.c_str());
  EXPECT_TRUE(started("taskrun", "start -c 1 " + fitting));
  // The fitting id comes last, so a single log entry also proves that the refused ones before it
  // started nothing.
  EXPECT_EQ(1u, install_.logOf("taskrun").size()) << "only the fitting id started a program";
}

// The line opens a quote that is never closed. The id and size checks let it pass, so the refusal
// comes from the program start itself, with a caption other than WORKFLOW.
TEST_F(MailcmdTest, AConfiguredLineWhoseQuoteWouldSwallowTheArgumentsStartsNothing) {
  std::string line = "\"" + install_.program("TASKRUN.EXE");
  call(CUSTOMCMD_OPEN, line, "m1");
  EXPECT_EQ("ERROR!|Cannot run " + line + " -c 1 m1", lastBox());
  // A condition that is never true makes this a plain pause of 300 ms, time for a wrongly started
  // program to show up in the log.
  TestInstallation::waitFor([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_TRUE(install_.logOf("taskrun").empty());
}

TEST_F(MailcmdTest, BlockErrorsAndRefusedCommandsShowTheirTextAndStartNothing) {
  std::string line = install_.program("TASKRUN.EXE");
  // Line and id are good here, so only the version 0x200 can be the cause of the box.
  call(CUSTOMCMD_OPEN, line, "m1", 0x200);
  EXPECT_EQ(
      "WORKFLOW|The workflow software version is not compatible with this version of the mail application.",
      lastBox());
  call(CUSTOMCMD_OPEN, "", "m1");
  EXPECT_EQ("WORKFLOW|No application to execute is specified.  Please check your custom message configuration.",
            lastBox());
  // These five are refused whatever the line and id are; both would do for an open.
  for (WORD command : {2, 3, 4, 5, 6}) {
    call(command, line, "m1");
    EXPECT_EQ("WORKFLOW|Unsupported mail operation.  Please check your custom message configuration.", lastBox())
        << command;
  }
  // Not the primary workflow machine: the partner's mail without workflow.
  setting("Velmora1.0\\Messaging\\Type", "4");
  // The same line and id would start a program on a primary machine; only the Type setting differs
  // from the item test.
  for (WORD command : {1, 0xF002, 0xF004, 0xF005}) {
    call(command, line, "m1");
    EXPECT_EQ("WORKFLOW|Please use your primary workflow machine for workflow.", lastBox()) << command;
  }
  TestInstallation::waitFor([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_TRUE(install_.log().empty()) << "nothing was started";
  EXPECT_TRUE(install_.runningNames().empty());
}

TEST_F(MailcmdTest, StartupAndExitKeepTheMailStateAndTheMailProgramsInStep) {
  std::string line = install_.program("TASKRUN.EXE");
  // Set to 1 beforehand, so that the 0 read below must have been written by the start-up.
  setting("QPWF\\MailToken", "1");
  setting("Velmora1.0\\Messaging\\UserName", "Old User");
  call(CUSTOMCMD_STARTUP, line, nullptr);
  EXPECT_EQ("0", setting("QPWF\\MailToken"));
  EXPECT_EQ("0", setting("QPWF\\WorkflowBeingSent"));
  EXPECT_TRUE(started("memhold"));
  EXPECT_TRUE(started("taskdrop"));
  // MAILWATCH came up with mail: the broker runs and the start is recorded.
  EXPECT_TRUE(started("flowbroker"));
  EXPECT_TRUE(TestInstallation::waitFor([] { return setting("Velmora1.0\\Messaging\\MailActive") == "2"; }));
  // With its window up, MEMHOLD is past its own start, so the second start-up meets a running
  // program and not one still coming up.
  ASSERT_TRUE(TestInstallation::waitFor([] { return FindWindowA("MEMHOLD_WNDCLASS", nullptr) != nullptr; }));

  // A second start-up starts nothing that runs already.
  call(CUSTOMCMD_STARTUP, line, nullptr);
  TestInstallation::waitFor([] { return false; }, std::chrono::milliseconds(300));
  // Still one entry after the pause: the second start-up left the running MEMHOLD alone.
  EXPECT_EQ(1u, install_.logOf("memhold").size());

  // Exit reaches programs that this test never addresses itself, the broker among them, so each
  // one's own log is asked for the WM_CLOSE.
  call(CUSTOMCMD_EXIT, line, nullptr);
  EXPECT_TRUE(started("memhold", "got WM_CLOSE"));
  EXPECT_TRUE(started("taskdrop", "got WM_CLOSE"));
  EXPECT_TRUE(started("flowbroker", "got WM_CLOSE"));
  EXPECT_TRUE(TestInstallation::waitFor([&] { return install_.runningNames().empty(); }));
  EXPECT_EQ("0", setting("Velmora1.0\\Messaging\\MailActive")) << "3 at exit, 0 when the watcher shut mail down";
}

// No start-up came before, so there is no watcher to shut mail down, and the 3 written at exit
// stays instead of turning into 0.
TEST_F(MailcmdTest, ExitWritesTheStateAndStartsNothing) {
  call(CUSTOMCMD_EXIT, install_.program("TASKRUN.EXE"), nullptr);
  EXPECT_EQ("3", setting("Velmora1.0\\Messaging\\MailActive"));
  TestInstallation::waitFor([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_TRUE(install_.runningNames().empty());
}

TEST_F(MailcmdTest, DeliveriesBecomeQueueRecordsOfTheirProgramsKindAndWakeTheDeliveryProgram) {
  std::string db = install_.dbDir();
  // The configured lines as the client has them, in any case.
  call(CUSTOMCMD_DELIVERY, install_.program("taskrun.exe"), "w1");
  EXPECT_TRUE(started("taskdrop")) << "no delivery window yet: the delivery program is started";
  // The next deliveries must find this window; without it they would go the way of starting the
  // program again.
  ASSERT_TRUE(TestInstallation::waitFor([] { return FindWindowA("KVVLM_DELIVERY_APP", nullptr) != nullptr; }));
  call(CUSTOMCMD_DELIVERY, install_.program("Tracker.EXE"), "s1");
  call(CUSTOMCMD_DELIVERY, install_.program("GRAPHDROP.EXE"), "g1");
  // None of these three may leave a record: the line names no known program, the id holds a blank,
  // and the last id is printable throughout but too long.
  call(CUSTOMCMD_DELIVERY, install_.program("NOTEPAD.EXE"), "n1");
  call(CUSTOMCMD_DELIVERY, install_.program("TASKRUN.EXE"), "two words");
  call(CUSTOMCMD_DELIVERY, install_.program("TASKRUN.EXE"), std::string(212, 'x').c_str());
  EXPECT_TRUE(TestInstallation::waitFor([&] {
    size_t wakes = 0;
    // The first delivery started the program, so the posted wakes come from "s1" and "g1", at
    // least two. Refused deliveries return before the wake.
    for (const auto& l : install_.logOf("taskdrop")) wakes += l == "got 1025";
    return wakes >= 2;
  })) << "the running delivery program is woken";

  std::string bytes = vlm::test::readFile(db + "/queue1.db");
  // The file is bare records without a header, so its size alone gives their number.
  ASSERT_EQ(3 * sizeof(KvEmailCommand), bytes.size()) << "a line naming no item program and bad ids queue nothing";
  const auto* records = reinterpret_cast<const KvEmailCommand*>(bytes.data());
  // The records lie in order of kind (graph 1, reader 2, monitor 3), not in the order sent, which
  // was w1, s1, g1.
  struct Expected {
    BYTE kind;
    const char* id;
  } expected[] = {{CMD_KIND_GRAPH, "g1"}, {CMD_KIND_READER, "w1"}, {CMD_KIND_MONITOR, "s1"}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(expected[i].kind, records[i].kind);
    EXPECT_STREQ(expected[i].id, records[i].msgId);
    EXPECT_EQ(CMD_START_DELIVERY, records[i].startMethod);
    EXPECT_EQ(CMD_STATUS_NEW, records[i].status);
  }
  EXPECT_TRUE(install_.logOf("taskrun").empty()) << "a delivery starts no item program";
}

// The configured line picks the program: one naming TASKRUN starts drafter, one naming TRACKER
// starts flowhub. No message exists yet, so the id is null.
TEST_F(MailcmdTest, ComposeStartsTheDesignerOrTheInBox) {
  setting("Velmora1.0\\Messaging\\MailDebug", "4");
  call(CUSTOMCMD_COMPOSE, install_.program("taskrun.exe"), nullptr);
  EXPECT_TRUE(started("drafter", "start"));
  call(CUSTOMCMD_COMPOSE, install_.program("TRACKER.EXE"), nullptr);
  EXPECT_TRUE(started("flowhub", "start"));
}

}  // namespace
