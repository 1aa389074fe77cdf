// The work item processor driven by another program of the participant's
// desktop through VlmRuntime.Application, as an agent drives it: the item
// alice sent opened by its key in double quotes, its errors read back, a
// response chosen and the item completed, which routes the workflow on.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "TaskrunRoad.h"

namespace {

using namespace std::chrono_literals;

class TaskrunAutomationTest : public TaskrunRoad {};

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
