// The work item processor driven by another program of the participant's
// desktop through VlmRuntime.Application, as an agent drives it: the item
// alice sent opened by its key in double quotes, its errors read back, a
// response chosen and the item completed, which routes the workflow on.
#include <dirent.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

#include "WorkflowRoad.h"

namespace {

using namespace std::chrono_literals;

class TaskrunAutomationTest : public WorkflowRoad {
 protected:
  void TearDown() override {
    brokers_.clear();
    WorkflowRoad::TearDown();
  }
  // The client on a desktop (bob's unless told) with its script; its output.
  std::string client(std::vector<std::string> script, const std::string& desktop = "") {
    script.insert(script.begin(), "taskrun_client");
    auto result = run(desktop.empty() ? bob_ : desktop, script);
    EXPECT_EQ(0, result.exitCode) << result.output;
    return result.output;
  }
  // A desktop as an installed one: TASKRUN registered by a start of its
  // own, the broker running.
  void installOn(const std::string& desktop) {
    auto registered = run(desktop, {"../bin/taskrun"});
    EXPECT_EQ(registered.exitCode, 0) << registered.output;
    brokers_.push_back(std::make_unique<vlm::test::ChildProcess>(
        std::vector<std::string>{vlm::test::binDir() + "/flowbroker"}, std::vector<std::string>{"VELMORA_DESKTOP=" + desktop}));
  }
  void installOnBob() { installOn(bob_); }
  // Processes of TASKRUN that run on bob's desktop.
  int taskrunsOnBob() const { return static_cast<int>(taskrunPidsOnBob().size()); }
  std::vector<pid_t> taskrunPidsOnBob() const {
    std::vector<pid_t> found;
    DIR* proc = ::opendir("/proc");
    while (dirent* entry = proc ? ::readdir(proc) : nullptr) {
      std::string pid = entry->d_name;
      if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
      char exe[4096] = "";
      ssize_t n = ::readlink(("/proc/" + pid + "/exe").c_str(), exe, sizeof exe - 1);
      std::string path(exe, n > 0 ? static_cast<size_t>(n) : 0);
      if (path.size() < 8 || path.compare(path.size() - 8, 8, "/taskrun") != 0) continue;
      std::ifstream environ("/proc/" + pid + "/environ");
      std::string all((std::istreambuf_iterator<char>(environ)), std::istreambuf_iterator<char>());
      if (all.find("VELMORA_DESKTOP=" + bob_ + '\0') != std::string::npos) found.push_back(std::stoi(pid));
    }
    if (proc) ::closedir(proc);
    return found;
  }
  bool noTaskrunOnBob() const {
    for (int i = 0; i < 250 && taskrunsOnBob() > 0; ++i) std::this_thread::sleep_for(20ms);
    return taskrunsOnBob() == 0;
  }

  std::vector<std::unique_ptr<vlm::test::ChildProcess>> brokers_;
};

TEST_F(TaskrunAutomationTest, AnAgentOpensChoosesCommentsAndCompletesTheItemByItsQuotedKey) {
  send();
  drive(bob_, {"receive"});
  std::string key = line(client({"key"}), "KEY");
  ASSERT_NE(key, "") << "bob holds the work item";
  installOnBob();

  std::string out = client({"open", "\"" + key + "\"", "complete", "errorcode", "selected", "errorcode", "select", "1",
                            "selected", "comments", "Looks fine,\r\nsign it", "complete", "complete", "quit"});
  EXPECT_EQ(line(out, "SUBJECT"), "Budget 2027") << out;
  // Without a response chosen the item is not completed, and says why.
  EXPECT_TRUE(has(out, "ERROR 65535 You must select a response.")) << out;
  EXPECT_TRUE(has(out, "LAST 10325 You must select a response.")) << out;
  EXPECT_TRUE(has(out, "ERROR 65535 There is no selected response.")) << out;
  EXPECT_TRUE(has(out, "LAST 10326 There is no selected response.")) << out;
  EXPECT_EQ(line(out, "SELECTED"), "approve") << out;
  // Completed once; a second call does nothing and says it is done.
  EXPECT_EQ(count(out, "COMPLETE 1"), 2u) << out;
  EXPECT_TRUE(has(out, "QUIT")) << out;
  EXPECT_TRUE(noTaskrunOnBob()) << "the client's TASKRUN ended";

  // The workflow went on to carol by the route that takes "approve".
  Lines carol = traffic("carol");
  EXPECT_NE(std::find(carol.begin(), carol.end(), "IPM.KORVANE VLM.READER|Work Item: Budget 2027"), carol.end())
      << ::testing::PrintToString(carol);
  EXPECT_EQ(line(client({"key"}), "KEY"), "") << "bob's item left the store";

  // carol's item shows bob's answer, his comments on one line.
  drive(carol_, {"receive"});
  installOn(carol_);
  std::string carolKey = line(client({"key"}, carol_), "KEY");
  std::string previous = client({"open", "\"" + carolKey + "\"", "previous", "quit"}, carol_);
  EXPECT_EQ(line(previous, "PREVIOUS").rfind("Bob Baker|approve|Looks fine,  sign it|", 0), 0u) << previous;
  EXPECT_EQ(count(previous, "PREVIOUS"), 1u) << previous;

  // Opened again, the completed item is refused.
  std::string again = client({"open", key, "errorcode"});
  EXPECT_TRUE(has(again, "ERROR 65535 You are only able to open incomplete workflows.")) << again;
  EXPECT_TRUE(has(again, "LAST 10316 You are only able to open incomplete workflows.")) << again;
  EXPECT_TRUE(noTaskrunOnBob());
}

TEST_F(TaskrunAutomationTest, QuitSuspendsTheItemWhichOpensAgain) {
  send();
  drive(bob_, {"receive"});
  std::string key = line(client({"key"}), "KEY");
  installOnBob();
  std::string out = client({"open", "\"" + key + "\"", "comments", "later", "quit"});
  EXPECT_TRUE(has(out, "QUIT")) << out;
  EXPECT_TRUE(noTaskrunOnBob());
  // Still bob's, open, and nothing went to carol.
  EXPECT_EQ(line(client({"key"}), "KEY"), key);
  Lines carol = traffic("carol");
  EXPECT_EQ(std::count(carol.begin(), carol.end(), "IPM.KORVANE VLM.READER|Work Item: Budget 2027"), 0);
  // The same key without its quotes loses its first and last characters
  // no more: it opens too.
  EXPECT_EQ(line(client({"open", key, "quit"}), "SUBJECT"), "Budget 2027");
}

// A TASKRUN killed with the item open leaves the broker's entry behind: the
// next open of the item is served all the same.
TEST_F(TaskrunAutomationTest, AnItemWhoseProcessWasKilledOpensAgain) {
  send();
  drive(bob_, {"receive"});
  std::string key = line(client({"key"}), "KEY");
  installOnBob();
  vlm::test::ChildProcess first({helperPath("taskrun_client"), "open", key, "pause"},
                                {"VELMORA_DESKTOP=" + bob_});
  std::string said;
  ASSERT_TRUE(first.readLine(said, 60s));
  EXPECT_EQ(said, "SUBJECT Budget 2027");
  ASSERT_TRUE(first.readLine(said, 10s));
  std::vector<pid_t> serving = taskrunPidsOnBob();
  ASSERT_EQ(serving.size(), 1u);
  ::kill(serving[0], SIGKILL);
  EXPECT_TRUE(noTaskrunOnBob());
  first.closeInput();
  first.wait(20s);

  std::string out = client({"open", key, "quit"});
  EXPECT_EQ(line(out, "SUBJECT"), "Budget 2027") << out;
  EXPECT_TRUE(noTaskrunOnBob());
}

}  // namespace
