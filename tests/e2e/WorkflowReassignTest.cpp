// Taking a work item from its holder and sending it again: the tracker's
// reassignment and resend, and a participant handing the item on, with the
// mail each of them sends and what the receiving desktops make of it.
#include "WorkflowRoad.h"

namespace {

class WorkflowReassignTest : public WorkflowRoad {};

const char* const kGraph = "IPM.KORVANE VLM.GRAPH|Graph: Budget 2027";
const char* const kWorkItem = "IPM.KORVANE VLM.READER|Work Item: Budget 2027";
const char* const kStatus = "IPM.KORVANE VLM.MONITOR|Status: Budget 2027";

TEST_F(WorkflowReassignTest, TheTrackerReassignsAStepFromItsHolderToAnotherUser) {
  // carol tracks the workflow too.
  send({"carol"});
  EXPECT_EQ(traffic("carol"), (Lines{kGraph, kStatus}));
  drive(alice_, {"receive"});
  std::string reassigned = drive(alice_, {"reassign", "Review", "carol"});
  EXPECT_TRUE(has(reassigned, "reassigned Review from Bob Baker to carol: every message went out")) << reassigned;
  // bob is told he lost the item (a notice under the work-item class); carol
  // gets the step's graph and the work item again; the other tracker (not
  // alice, who reassigned) gets the status notice.
  EXPECT_EQ(traffic("bob"), (Lines{kGraph, kWorkItem, kWorkItem}));
  EXPECT_TRUE(travelsAs(attachmentNames("bob"), {"ymg", "ymr", "yms"}))
      << ::testing::PrintToString(attachmentNames("bob"));
  EXPECT_EQ(traffic("carol"), (Lines{kGraph, kStatus, kGraph, kWorkItem, kStatus}));
  EXPECT_TRUE(travelsAs(attachmentNames("carol"), {"ymg", "yms", "ymg", "ymr", "yms"}))
      << ::testing::PrintToString(attachmentNames("carol"));
  EXPECT_EQ(traffic("alice"), (Lines{kStatus}));

  // The notice reaches bob before his item: the item is tombstoned as
  // reassigned, so it is refused when it comes.
  Lines late = holdBack("bob", [](const vlm::po::MailMessage& m) { return carries(m, ".ymr"); });
  ASSERT_EQ(late.size(), 1u);
  std::string notice = drive(bob_, {"receive"});
  EXPECT_TRUE(has(notice, "refused: The status tracker already reassigned the work item, so it cannot be opened."))
      << notice;
  arrive("bob", late);
  std::string item = drive(bob_, {"receive"});
  EXPECT_FALSE(has(item, "in the in-box")) << item;
  EXPECT_TRUE(has(item, "refused: The status tracker already reassigned the work item, so it cannot be opened."))
      << item;
  // Both are obsolete (the item's grave marker is final): their messages go.
  EXPECT_EQ(traffic("bob"), Lines{});

  std::string delivered = drive(carol_, {"receive"});
  EXPECT_TRUE(has(delivered, "a work item of \"Budget 2027\" from alice is in the in-box: step Review, attached: budget.txt"))
      << delivered;
  EXPECT_TRUE(has(delivered, "a reassign notice of \"Budget 2027\" from alice is applied")) << delivered;
  EXPECT_FALSE(has(delivered, "refused")) << delivered;
  std::string completed = drive(carol_, {"complete", "approve"});
  EXPECT_TRUE(has(completed, "completed Review with \"approve\": routed on")) << completed;
  EXPECT_TRUE(has(drive(carol_, {"receive"}), "in the in-box: step Sign")) << traffic("carol").back();
}

TEST_F(WorkflowReassignTest, TheTrackerResendsAWorkItemToItsHolder) {
  send();
  drive(alice_, {"receive"});
  std::string resent = drive(alice_, {"resend", "Review"});
  EXPECT_TRUE(has(resent, "resent Review to Bob Baker: every message went out")) << resent;
  EXPECT_EQ(traffic("bob"), (Lines{kGraph, kWorkItem, kGraph, kWorkItem}));
  EXPECT_TRUE(travelsAs(attachmentNames("bob"), {"ymg", "ymr", "ymg", "ymr"}))
      << ::testing::PrintToString(attachmentNames("bob"));
  // The resent item joins the one bob has: one item to complete.
  std::string delivered = drive(bob_, {"receive"});
  EXPECT_EQ(count(delivered, "in the in-box: step Review"), 2u) << delivered;
  std::string completed = drive(bob_, {"complete", "approve"});
  EXPECT_EQ(count(completed, "completed Review"), 1u) << completed;
}

TEST_F(WorkflowReassignTest, AParticipantHandsHisItemOnToAnotherUser) {
  send();
  drive(bob_, {"receive"});
  std::string handed = drive(bob_, {"handoff", "carol"});
  EXPECT_TRUE(has(handed, "handed Review on to carol: every message went out")) << handed;
  // carol gets the graph of the step and the item; the tracker is told.
  EXPECT_EQ(traffic("carol"), (Lines{kGraph, kGraph, kWorkItem}));
  EXPECT_TRUE(travelsAs(attachmentNames("carol"), {"ymg", "ymg", "ymr"}))
      << ::testing::PrintToString(attachmentNames("carol"));
  EXPECT_EQ(traffic("alice"), (Lines{kStatus, kStatus}));
  std::string delivered = drive(carol_, {"receive"});
  EXPECT_TRUE(has(delivered, "in the in-box: step Review")) << delivered;
  drive(alice_, {"receive"});
}

}  // namespace
