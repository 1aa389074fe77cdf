// TASKRUN's command line as the mail hooks, agents and other programs write
// it: both passes over a table of lines (good and bad), and the program
// started with a message the desktop has not received yet, which it hands
// to the delivery program without a window.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <string>
#include <thread>

#include "KvRuntimeCommandLine.h"
#include "cmdqueue/cmdqueue.h"
#include "kernel/desktop.h"
#include "postoffice/testpostoffice.h"
#include "registry/winreg.h"
#include "support/xewindows.h"
#include "testsupport/tempdesktop.h"

namespace {

using namespace std::chrono_literals;

TEST(CommandLineTest, BothPassesReadWhatTheLineSays) {
  struct Case {
    const char* line;
    // message pass
    BOOL named;
    int mode;
    const char* messageId;
    // option pass
    BOOL valid;
    int openMode;
    const char* key;
  } cases[] = {
      {"-c 1 <id@host>", TRUE, 1, "<id@host>", TRUE, OPEN_COLLATE, ""},
      {"  -C 3 <a b@host> ", TRUE, 3, "<a b@host> ", TRUE, OPEN_COLLATE, ""},
      {"-w 12 m1", TRUE, 2, "m1", TRUE, OPEN_COLLATE, ""},  // the last digit counts
      {"-c", TRUE, 1, "", TRUE, OPEN_COLLATE, ""},         // no id: nothing to open
      {"-c 2", TRUE, 2, "", TRUE, OPEN_COLLATE, ""},
      {"-k \"Budget 2027|1|bob\" tail", FALSE, 1, "", TRUE, OPEN_BY_KEY, "Budget 2027|1|bob"},
      {"-k \"unterminated key", FALSE, 1, "", TRUE, OPEN_BY_KEY, "unterminated key"},
      {"-K plain|key", FALSE, 1, "", TRUE, OPEN_BY_KEY, "plain|key"},
      {"-k", FALSE, 1, "", TRUE, OPEN_BY_KEY, ""},
      {"-k   ", FALSE, 1, "", TRUE, OPEN_BY_KEY, ""},
      {"-k \"\"", FALSE, 1, "", TRUE, OPEN_BY_KEY, ""},
      {"", FALSE, 1, "", TRUE, OPEN_BY_KEY, ""},
      {"key-without-option", FALSE, 1, "", FALSE, OPEN_BY_KEY, ""},
      {"\"-k\" quoted", FALSE, 1, "", FALSE, OPEN_BY_KEY, ""},
      {"-x 1", FALSE, 1, "", FALSE, OPEN_BY_KEY, ""},
      {"-", FALSE, 1, "", FALSE, OPEN_BY_KEY, ""},
  };
  for (const Case& c : cases) {
    KvMessageStart start = readMessageStart(c.line);
    EXPECT_EQ(start.named, c.named) << c.line;
    EXPECT_EQ(start.mode, c.mode) << c.line;
    EXPECT_EQ(std::string(start.messageId), c.messageId) << c.line;
    KvOptions options = readOptions(c.line);
    EXPECT_EQ(options.valid, c.valid) << c.line;
    if (!c.valid) continue;
    EXPECT_EQ(options.openMode, c.openMode) << c.line;
    EXPECT_EQ(std::string(options.workflowKey), c.key) << c.line;
  }
  KvOptions file = readOptions("-f C:\\Work\\Item.YMR");
  EXPECT_EQ(file.openMode, OPEN_DELIVER_FILE);
  EXPECT_EQ(std::string(file.fileName), "c:\\work\\item.ymr");
  EXPECT_TRUE(readMessageStart("-w 1 m").showAccepted);
}

// A desktop with TASKRUN installed and a delivery program's window of this
// test's own, which hears what TASKRUN posts to it.
class UndeliveredMessageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("VELMORA_DESKTOP_IDLE_MS", "1000", 1);
    installation_.install();
    vlm::test::MailInstallation::setting("Velmora1.0\\Path\\DB", vlm::windowsPath(db_.path()));
    WNDCLASSA wc{};
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (m == WM_DELIVERY_PROCESS_QUEUE) ++woken;
      return DefWindowProcA(h, m, w, l);
    };
    wc.lpszClassName = XE_DELIVERY_CLASS;
    RegisterClassA(&wc);
    window_ = CreateWindowA(XE_DELIVERY_CLASS, "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    woken = 0;
  }
  void TearDown() override {
    if (window_) DestroyWindow(window_);
  }
  // TASKRUN run to its end with the arguments, this test's window served
  // meanwhile; its exit code.
  int taskrun(std::vector<std::string> args) {
    args.insert(args.begin(), vlm::test::binDir() + "/taskrun");
    vlm::test::ChildProcess program(args);
    for (int i = 0; i < 1000; ++i) {
      MSG m;
      while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
      if (auto code = program.wait(10ms)) {
        // What it posted before it ended.
        for (int j = 0; j < 10; ++j) {
          while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
          std::this_thread::sleep_for(10ms);
        }
        return *code;
      }
    }
    return -1;
  }
  static std::vector<KvEmailCommand> queued() {
    KvEmailCommand* commands = nullptr;
    int count = 0;
    getQueueCmd(commands, count);
    std::vector<KvEmailCommand> all(commands, commands + count);
    operator delete(commands);
    return all;
  }

  static inline int woken = 0;
  vlm::test::TempDesktop desktop_;
  vlm::test::TempDirectory db_;
  vlm::test::MailInstallation installation_;
  HWND window_ = nullptr;
};

TEST_F(UndeliveredMessageTest, IsQueuedOnceForTheDeliveryProgramWhichIsWoken) {
  EXPECT_EQ(taskrun({"-c", "1", "<not-here-yet@host>"}), 0);
  std::vector<KvEmailCommand> commands = queued();
  ASSERT_EQ(commands.size(), 1u);
  const auto* bytes = reinterpret_cast<const BYTE*>(&commands[0]);
  EXPECT_EQ(bytes[0], 1);  // open
  EXPECT_EQ(bytes[1], 2);  // a work item
  EXPECT_EQ(bytes[2], 1);  // new
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 12), "<not-here-yet@host>");
  EXPECT_EQ(woken, 1);
  HWND other = FindWindowA(nullptr, nullptr);
  EXPECT_TRUE(other == nullptr || other == window_) << "TASKRUN showed no window";
}

TEST_F(UndeliveredMessageTest, LinesWithoutAFittingIdQueueNothing) {
  for (std::vector<std::string> line : {std::vector<std::string>{"-c"}, {"-c", "1", std::string(212, 'x')},
                                        {"-c", "2", "<other@host>"}, {"-x", "1", "<id@host>"}}) {
    EXPECT_EQ(taskrun(line), 0) << line[0];
    EXPECT_TRUE(queued().empty()) << line.size();
  }
  EXPECT_EQ(woken, 0);
}

}  // namespace

// Installing a desktop registers VlmRuntime.Application, so a client
// reaches it before TASKRUN has run there; TASKRUN started with /RegServer
// registers its classes and ends without a window.
TEST(InstallationTest, SetupRegistersTheApplicationClass) {
  vlm::test::TempDesktop desktop;
  auto classValue = [](const std::string& key) {
    char text[MAX_PATH * 4] = "";
    LONG size = sizeof text;
    return RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), text, &size) == ERROR_SUCCESS ? std::string(text)
                                                                                         : std::string("(missing)");
  };
  ASSERT_EQ(classValue("VlmRuntime.Application\\CLSID"), "(missing)");
  auto setup = vlm::test::runProgram({vlm::test::binDir() + "/vlmsetup"}, std::chrono::seconds(120));
  EXPECT_EQ(setup.exitCode, 0) << setup.output;
  EXPECT_NE(setup.output.find("VlmRuntime.Application = "), std::string::npos) << setup.output;
  std::string clsid = classValue("VlmRuntime.Application\\CLSID");
  ASSERT_EQ(clsid.front(), '{') << clsid;
  std::string server = classValue("CLSID\\" + clsid + "\\LocalServer32");
  for (char& c : server) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_NE(server.find("taskrun"), std::string::npos) << server;
  EXPECT_EQ(FindWindowA(nullptr, "QuillPost Velmora Professional Work Item"), nullptr);
}
