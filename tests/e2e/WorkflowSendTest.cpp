// A send whose mail fails part-way, on the desktops of the workflow road:
// the originator is told, and sending the same workflow again goes on with
// the messages that did not go out, so that nobody gets anything twice.
#include "WorkflowRoad.h"

namespace {

class WorkflowSendTest : public WorkflowRoad {
 protected:
  void clearMail() {
    for (const char* user : {"alice", "bob", "carol"})
      for (const auto& entry : po().mailbox(user).list()) po().mailbox(user).remove(entry.id);
  }
};

TEST_F(WorkflowSendTest, ASendStoppedPartWayGoesOnWithWhatIsLeftWhenSentAgain) {
  std::string file = dir_.path() + "/budget.txt";
  vlm::test::writeFile(file, "Budget 2027: 1,200,000\n");
  const Lines bob = {"IPM.KORVANE VLM.GRAPH|Graph: Budget 2027", "IPM.KORVANE VLM.READER|Work Item: Budget 2027"};
  const Lines carol = {"IPM.KORVANE VLM.GRAPH|Graph: Budget 2027"};
  const Lines alice = {"IPM.KORVANE VLM.MONITOR|Status: Budget 2027"};
  // The send's mail in order: the graphs to bob and carol, the work item to
  // bob, the status to alice. The n-th message fails.
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE("message " + std::to_string(n) + " fails");
    auto failed =
        run(alice_, {"flow_driver", "send", vlm::windowsPath(file)}, {"VLM_FAULT=create:" + std::to_string(n) + ":112:/mail/"});
    EXPECT_EQ(failed.exitCode, 2) << failed.output;
    EXPECT_TRUE(has(failed.output, "a message failed")) << failed.output;
    std::string again = drive(alice_, {"send", vlm::windowsPath(file)});
    EXPECT_TRUE(has(again, "every message went out")) << again;
    EXPECT_EQ(traffic("bob"), bob);
    EXPECT_EQ(traffic("carol"), carol);
    EXPECT_EQ(traffic("alice"), alice);
    clearMail();
  }
  // Once a send went through, sending is a new workflow again.
  drive(alice_, {"send", vlm::windowsPath(file)});
  drive(alice_, {"send", vlm::windowsPath(file)});
  EXPECT_EQ(count(::testing::PrintToString(traffic("bob")), "Work Item"), 2u);
}

// The work item that went out before the send failed is the workflow the
// send goes on with: bob completes it and alice's status object follows it.
TEST_F(WorkflowSendTest, TheWorkflowThatWentOutIsTheOneThatGoesOn) {
  std::string file = dir_.path() + "/budget.txt";
  vlm::test::writeFile(file, "Budget 2027: 1,200,000\n");
  run(alice_, {"flow_driver", "send", vlm::windowsPath(file)}, {"VLM_FAULT=create:4:112:/mail/"});
  EXPECT_EQ(drive(alice_, {"status"}), "");
  drive(alice_, {"send", vlm::windowsPath(file)});
  drive(bob_, {"receive"});
  std::string completed = drive(bob_, {"complete", "approve"});
  EXPECT_TRUE(has(completed, "routed on")) << completed;
  std::string delivered = drive(alice_, {"receive"});
  EXPECT_EQ(count(delivered, "a status report of \"Budget 2027\""), 2u) << delivered;
  std::string status = drive(alice_, {"status"});
  EXPECT_TRUE(has(status, "Review done;")) << status;
}

}  // namespace
