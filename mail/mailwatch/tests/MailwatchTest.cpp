// MAILWATCH with real processes: the watcher comes up with mail, starts the
// broker and records the start; asked to shut down, it closes the delivery
// program, the product programs' windows and the broker, shuts mail down
// and ends. The neighbours are stand-ins that note what they get.
#include <gtest/gtest.h>

#include <algorithm>

#include "kernel/desktop.h"
#include "standins/testinstall.h"
#include "user/winuser.h"

using vlm::test::TestInstallation;

namespace {

constexpr const char* kActive = "Velmora1.0\\Messaging\\MailActive";

class MailwatchTest : public ::testing::Test {
 protected:
  void SetUp() override { setting(kActive, "1"); }  // the client has started

  static void setting(const std::string& key, const std::string& value) {
    vlm::test::MailInstallation::setting(key, value);
  }
  static std::string setting(const std::string& key) { return vlm::test::MailInstallation::setting(key); }

  // Starts an installed program directly, as the mail client's hook would.
  std::unique_ptr<vlm::test::ChildProcess> start(const std::string& name, std::vector<std::string> args = {}) {
    args.insert(args.begin(), install_.dir() + "/" + name);
    auto child = std::make_unique<vlm::test::ChildProcess>(args);
    EXPECT_TRUE(child->started());
    return child;
  }
  static bool windowTitled(const char* title) { return FindWindowA(nullptr, title) != nullptr; }
  static int windowsTitled(const char* title) {
    int count = 0;
    for (HWND w = FindWindowExA(nullptr, nullptr, nullptr, title); w; w = FindWindowExA(nullptr, w, nullptr, title))
      ++count;
    return count;
  }
  bool runs(const std::string& name) const {
    auto names = install_.runningNames();
    return std::find(names.begin(), names.end(), name) != names.end();
  }
  // The watcher up with the broker and the mail start recorded.
  std::unique_ptr<vlm::test::ChildProcess> startWatcher() {
    auto watcher = start("mailwatch");
    EXPECT_TRUE(TestInstallation::waitFor([] { return windowTitled("KVVLM_FLOWBROKER"); }));
    EXPECT_TRUE(TestInstallation::waitFor([] { return setting(kActive) == "2"; })) << setting(kActive);
    return watcher;
  }

  TestInstallation install_;
};

TEST_F(MailwatchTest, ComesUpWithMailAndClosesTheSystemsProgramsAtShutDown) {
  auto watcher = startWatcher();
  EXPECT_TRUE(FindWindowA("KVVLM_STARTUP_APP", "DAVEZO"));
  EXPECT_EQ("alice", setting("Velmora1.0\\Messaging\\UserAddress")) << "the start found the mail user";

  // The product's programs, and two windows that only look like them: one
  // of another program with a product text in its title, and a text that
  // comes after a partial match of its first characters.
  auto drop = start("taskdrop");
  auto hub = start("flowhub", {"--title", "QuillPost QuillPost Velmora Central"});
  auto item = start("taskrun");
  auto status = start("tracker");
  auto designer = start("drafter");
  install_.addStandIn("notes");
  auto stranger = start("notes", {"--title", "Notes on QuillPost Velmora Central"});
  ASSERT_TRUE(TestInstallation::waitFor([] {
    return windowTitled("QuillPost QuillPost Velmora Central") && windowTitled("TASKDROP") &&
           windowTitled("QuillPost Velmora Professional Work Item") &&
           windowTitled("QuillPost Velmora Professional Status Tracking") &&
           windowTitled("Budget - QuillPost Velmora Professional Author") &&
           windowTitled("Notes on QuillPost Velmora Central");
  }));

  // A second watcher with "x" hands the request on and ends at once.
  auto second = vlm::test::runProgram({install_.dir() + "/mailwatch", "x"});
  EXPECT_EQ(0, second.exitCode) << second.output;

  EXPECT_EQ(0, watcher->wait(std::chrono::seconds(30)).value_or(-1));
  for (const char* name : {"flowhub", "taskrun", "tracker", "drafter"})
    EXPECT_TRUE(install_.logHas(name, "got 2030")) << name;
  EXPECT_TRUE(install_.logHas("taskdrop", "got WM_CLOSE"));
  EXPECT_TRUE(install_.logHas("flowbroker", "got WM_CLOSE"));
  EXPECT_TRUE(install_.logOf("notes").size() == 1) << "the stranger got nothing";
  EXPECT_TRUE(TestInstallation::waitFor([&] { return install_.runningNames() == std::vector<std::string>{"notes"}; }));
  EXPECT_EQ("0", setting(kActive));
  EXPECT_EQ("0", setting("QPWF\\WorkflowEnabled"));
  EXPECT_EQ("", setting("Velmora1.0\\Messaging\\UserAddress"));
  EXPECT_FALSE(FindWindowA("KVVLM_STARTUP_APP", nullptr));
}

TEST_F(MailwatchTest, AProgramWhoseNameOnlyHoldsAProductNameAndASecondShutDownRequestChangeNothing) {
  ::setenv("VLM_STANDIN_STUBBORN", "taskrun", 1);  // its window stays while the shut-down goes on
  setting("Velmora1.0\\Messaging\\ShutdownWait", "1");
  auto watcher = startWatcher();
  auto item = start("taskrun");
  install_.addStandIn("mytaskrun");
  auto other = start("mytaskrun", {"--title", "QuillPost Velmora Professional Work Item"});
  ASSERT_TRUE(TestInstallation::waitFor([] { return windowsTitled("QuillPost Velmora Professional Work Item") == 2; }));
  HWND running = FindWindowA("KVVLM_STARTUP_APP", nullptr);
  PostMessageA(running, 1026, 0, 0);
  PostMessageA(running, 1026, 0, 0);
  EXPECT_EQ(0, watcher->wait(std::chrono::seconds(30)).value_or(-1));
  ::unsetenv("VLM_STANDIN_STUBBORN");
  auto told = install_.logOf("taskrun");
  EXPECT_EQ(1, std::count(told.begin(), told.end(), "got 2030")) << "told once";
  EXPECT_FALSE(install_.logHas("mytaskrun", "got 2030")) << "not the work item processor";
}

TEST_F(MailwatchTest, ASecondWatcherWithoutXEndsAndLeavesTheFirstAlone) {
  auto watcher = startWatcher();
  auto second = vlm::test::runProgram({install_.dir() + "/mailwatch"});
  EXPECT_EQ(0, second.exitCode);
  EXPECT_TRUE(FindWindowA("KVVLM_STARTUP_APP", nullptr));
  EXPECT_EQ(1u, install_.logOf("flowbroker").size()) << "one broker, started once";
  PostMessageA(FindWindowA("KVVLM_STARTUP_APP", nullptr), 1026, 0, 0);
  EXPECT_EQ(0, watcher->wait(std::chrono::seconds(30)).value_or(-1));
}

TEST_F(MailwatchTest, TheRealBrokerComesUpWithMailAndEndsAtShutDown) {
  install_.useBuilt("flowbroker");
  auto watcher = startWatcher();
  EXPECT_TRUE(runs("flowbroker"));
  EXPECT_TRUE(install_.logOf("flowbroker").empty()) << "not the stand-in";
  EXPECT_EQ("{371BE340-66FC-11CF-B830-00A024329DF9}", setting("VlmWorkflow.Broker\\CLSID"))
      << "the broker registered its class";
  PostMessageA(FindWindowA("KVVLM_STARTUP_APP", nullptr), 1026, 0, 0);
  EXPECT_EQ(0, watcher->wait(std::chrono::seconds(30)).value_or(-1));
  EXPECT_TRUE(TestInstallation::waitFor([&] { return !runs("flowbroker"); })) << "closed at shut-down";
}

TEST_F(MailwatchTest, WithoutMailTheWatcherEndsAndStartsNothing) {
  setting(kActive, "0");
  install_.postOffice().useAs("");  // no mail user: mail cannot be reached
  auto watcher = start("mailwatch");
  EXPECT_EQ(0, watcher->wait(std::chrono::seconds(30)).value_or(-1));
  EXPECT_TRUE(install_.log().empty()) << "no broker";
}

TEST_F(MailwatchTest, ProgramsThatDoNotAnswerHoldUpTheShutDownOnlyForAWhile) {
  // A work item processor that ignores the request (and keeps running) and
  // an in-box that stops answering when it gets it.
  ::setenv("VLM_STANDIN_STUBBORN", "taskrun", 1);
  ::setenv("VLM_STANDIN_HANG", "flowhub", 1);
  setting("Velmora1.0\\Messaging\\ShutdownWait", "3");
  setting("Velmora1.0\\Messaging\\CloseTimeout", "1000");
  std::string debugFile = install_.dir() + "/vlm.dbg";
  setting("Velmora1.0\\Messaging\\MailDebug", "-1");
  setting("Velmora1.0\\Messaging\\DebugFile", vlm::windowsPath(debugFile));
  auto watcher = startWatcher();
  auto item = start("taskrun");
  auto hub = start("flowhub");
  ASSERT_TRUE(TestInstallation::waitFor([] {
    return windowTitled("QuillPost Velmora Professional Work Item") && windowTitled("QuillPost Velmora Central");
  }));
  PostMessageA(FindWindowA("KVVLM_STARTUP_APP", nullptr), 1026, 0, 0);
  EXPECT_EQ(0, watcher->wait(std::chrono::seconds(60)).value_or(-1)) << "the watcher ended";
  ::unsetenv("VLM_STANDIN_STUBBORN");
  ::unsetenv("VLM_STANDIN_HANG");
  EXPECT_TRUE(install_.logHas("flowhub", "got 2030"));
  EXPECT_TRUE(install_.logHas("taskrun", "got 2030"));
  EXPECT_TRUE(install_.logHas("flowbroker", "got WM_CLOSE")) << "closed after the wait gave up";
  std::string debug = vlm::test::readFile(debugFile);
  EXPECT_NE(std::string::npos, debug.find("davezo:closeApps, window")) << debug;
  EXPECT_NE(std::string::npos, debug.find("still runs after 3 s, closing anyway")) << debug;
  EXPECT_EQ("0", setting(kActive));
}

}  // namespace
