// A workflow travels by mail across three desktops of one post office, each
// driven by its own process: alice sends it with an attachment, bob's
// delivery program (TASKDROP) delivers it into his store and completes it with a response that
// selects the route on to carol, carol completes it, alice receives the
// report, and alice's status object collates every report.
#include <thread>

#include "WorkflowRoad.h"

namespace {

class WorkflowRoadTest : public WorkflowRoad {};

TEST_F(WorkflowRoadTest, SentDeliveredCompletedByRouteReportedAndCollatedAtTheOriginator) {
  std::string sent = send();
  EXPECT_TRUE(has(sent, "every message went out")) << sent;
  // Graphs go to the participants, never back to the originator; the work
  // item goes to the first step's user; the originator tracks the status.
  EXPECT_EQ(traffic("bob"), (Lines{"IPM.KORVANE VLM.GRAPH|Graph: Budget 2027",
                                   "IPM.KORVANE VLM.READER|Work Item: Budget 2027"}));
  EXPECT_EQ(traffic("carol"), (Lines{"IPM.KORVANE VLM.GRAPH|Graph: Budget 2027"}));
  EXPECT_EQ(traffic("alice"), (Lines{"IPM.KORVANE VLM.MONITOR|Status: Budget 2027"}));
  // Each travels as one workflow file named by its kind: graph, work item,
  // status.
  EXPECT_TRUE(travelsAs(attachmentNames("bob"), {"ymg", "ymr"})) << ::testing::PrintToString(attachmentNames("bob"));
  EXPECT_TRUE(travelsAs(attachmentNames("carol"), {"ymg"})) << ::testing::PrintToString(attachmentNames("carol"));
  EXPECT_TRUE(travelsAs(attachmentNames("alice"), {"yms"})) << ::testing::PrintToString(attachmentNames("alice"));

  // Each desktop's mail client hands the new workflow mail to the
  // desktop's delivery program, TASKDROP, which stores it and shows its
  // icon.
  std::string delivered = drive(bob_, {"receive"});
  EXPECT_TRUE(has(delivered, "the workflow's graph from alice is stored")) << delivered;
  EXPECT_TRUE(has(delivered, "a work item of \"Budget 2027\" from alice is in the in-box")) << delivered;
  EXPECT_TRUE(has(delivered, "the notification area shows TASKDROP's icon: \"You have new workflow message\""))
      << delivered;
  // The graph's message is gone (the delivery program takes it out); the
  // work item's stays. Receiving again finds it recorded: nothing happens.
  EXPECT_EQ(traffic("bob"), (Lines{"IPM.KORVANE VLM.READER|Work Item: Budget 2027"}));
  std::string workItemMail;
  ASSERT_EQ(po().mailbox("bob").read(po().mailbox("bob").list().at(0).id, workItemMail), vlm::po::Status::Ok);
  EXPECT_EQ(drive(bob_, {"receive"}), "");
  EXPECT_TRUE(has(drive(bob_, {"open"}), "opened Review by its key"));

  std::string completed = drive(bob_, {"complete", "approve"});
  EXPECT_TRUE(has(completed, "completed Review with \"approve\": routed on")) << completed;
  // Nothing is left to complete on bob's desktop and the item's mail went
  // with it. The same mail received again is refused by the tombstone and,
  // obsolete, leaves the mailbox.
  EXPECT_EQ(drive(bob_, {"complete", "approve"}), "");
  EXPECT_EQ(traffic("bob"), Lines{});
  std::string id;
  ASSERT_EQ(po().mailbox("bob").deliver(workItemMail, id), vlm::po::Status::Ok);
  std::string again = drive(bob_, {"receive"});
  EXPECT_FALSE(has(again, "in the in-box")) << again;
  EXPECT_TRUE(has(again, "refused: You already sent the work item, so it cannot be opened.")) << again;
  EXPECT_EQ(traffic("bob"), Lines{});
  EXPECT_EQ(traffic("carol").back(), "IPM.KORVANE VLM.READER|Work Item: Budget 2027");

  delivered = drive(carol_, {"receive"});
  EXPECT_TRUE(has(delivered, "a work item of \"Budget 2027\" from bob is in the in-box")) << delivered;
  drive(carol_, {"complete", "done"});

  // The last step done, the workflow reaches its report step: the report
  // goes to the report user, alice, as a work item of its own subject.
  EXPECT_EQ(traffic("alice").back(), "IPM.KORVANE VLM.MONITOR|Status: Budget 2027");
  EXPECT_EQ(count(::testing::PrintToString(traffic("alice")), "IPM.KORVANE VLM.READER|Report: Budget 2027"), 1u)
      << ::testing::PrintToString(traffic("alice"));
  delivered = drive(alice_, {"receive"});
  // The status reports of the send, of bob's step and of carol's.
  for (const char* from : {"alice", "bob", "carol"})
    EXPECT_TRUE(has(delivered, "a status report of \"Budget 2027\" from " + std::string(from))) << delivered;
  EXPECT_TRUE(has(delivered, "a work item of \"Budget 2027\" from carol is in the in-box")) << delivered;
  std::string status = drive(alice_, {"status"});
  EXPECT_TRUE(has(status, "Review done; Sign done;")) << status;
  EXPECT_FALSE(has(status, "(finished)")) << status;
  // Completing the report finishes the workflow: its status says so. The
  // report's mail, received again, is refused as a completed report.
  std::string reportMail;
  for (auto& [mailId, m] : mailOf("alice"))
    if (m.subject == "Report: Budget 2027") po().mailbox("alice").read(mailId, reportMail);
  ASSERT_FALSE(reportMail.empty());
  drive(alice_, {"complete", "seen"});
  ASSERT_EQ(po().mailbox("alice").deliver(reportMail, id), vlm::po::Status::Ok);
  delivered = drive(alice_, {"receive"});
  EXPECT_TRUE(has(delivered, "a status report of \"Budget 2027\"")) << delivered;
  EXPECT_TRUE(has(delivered, "refused: You already completed the workflow report, so it cannot be opened."))
      << delivered;
  EXPECT_EQ(count(::testing::PrintToString(traffic("alice")), "Report: Budget 2027"), 0u) << "obsolete, it goes";
  status = drive(alice_, {"status"});
  EXPECT_TRUE(has(status, "\"Budget 2027\" (finished): Review done; Sign done;")) << status;
}

TEST_F(WorkflowRoadTest, AResponseWithoutARouteEndsTheWorkflowAtTheReport) {
  send();
  drive(bob_, {"receive"});
  drive(bob_, {"complete", "reject"});
  // No work item for carol: the reject response selects no route, and her
  // step is told it will get none (routing information, a graph message).
  EXPECT_EQ(traffic("carol"), (Lines{"IPM.KORVANE VLM.GRAPH|Graph: Budget 2027",
                                     "IPM.KORVANE VLM.GRAPH|Graph: Budget 2027"}));
  // The response that selects no route leads to the report; the report
  // step, after Sign too, also learns that Sign gets nothing.
  EXPECT_EQ(traffic("alice"), (Lines{"IPM.KORVANE VLM.MONITOR|Status: Budget 2027",
                                     "IPM.KORVANE VLM.READER|Report: Budget 2027",
                                     "IPM.KORVANE VLM.MONITOR|Status: Budget 2027",
                                     "IPM.KORVANE VLM.GRAPH|Graph: Budget 2027"}));
  drive(alice_, {"receive"});
  std::string status = drive(alice_, {"status"});
  EXPECT_TRUE(has(status, "Review done;")) << status;
  EXPECT_FALSE(has(status, "Sign done")) << status;
}

TEST_F(WorkflowRoadTest, AWorkItemDeliveredBeforeItsGraphWaitsForIt) {
  send();
  // The item arrives first. Without its graph it cannot be built: refused
  // at each try, its mail kept, nothing recorded.
  Lines graph = holdBack("bob", [](const vlm::po::MailMessage& m) { return carries(m, ".ymg"); });
  ASSERT_EQ(graph.size(), 1u);
  std::string early = drive(bob_, {"receive"});
  EXPECT_TRUE(has(early, "refused: Routing information is currently not available.")) << early;
  EXPECT_FALSE(has(early, "in the in-box")) << early;
  EXPECT_EQ(traffic("bob"), (Lines{"IPM.KORVANE VLM.READER|Work Item: Budget 2027"}));
  // The graph arrives behind it: the item, refused again before the graph
  // is stored, is taken when the delivery program tries it again.
  arrive("bob", graph);
  std::string later = drive(bob_, {"receive"});
  EXPECT_TRUE(has(later, "the workflow's graph from alice is stored")) << later;
  EXPECT_TRUE(has(later, "a work item of \"Budget 2027\" from alice is in the in-box: step Review, attached: "
                         "budget.txt (23 bytes)"))
      << later;
  EXPECT_EQ(traffic("bob"), (Lines{"IPM.KORVANE VLM.READER|Work Item: Budget 2027"}));
}

TEST_F(WorkflowRoadTest, OpeningAnItemByItsKeyMarksItsMailRead) {
  send();
  drive(bob_, {"receive"});
  ASSERT_EQ(flags("bob").size(), 1u);
  EXPECT_EQ(flags("bob")[0].find('S'), std::string::npos) << flags("bob")[0];
  std::string opened = drive(bob_, {"open"});
  EXPECT_TRUE(has(opened, "opened Review by its key: its mail is marked read")) << opened;
  ASSERT_EQ(flags("bob").size(), 1u);
  EXPECT_NE(flags("bob")[0].find('S'), std::string::npos) << flags("bob")[0];
}

TEST_F(WorkflowRoadTest, TwoMailClientsHandingTheSameMailAtOnceLoseNothing) {
  for (int i = 0; i < 3; ++i) send();
  // Two mail clients on bob's desktop hand the same new mail to the
  // delivery program at the same moment.
  vlm::test::RunResult one, two;
  std::thread first([&] { one = run(bob_, {"flow_driver", "receive"}); });
  std::thread second([&] { two = run(bob_, {"flow_driver", "receive"}); });
  first.join();
  second.join();
  EXPECT_EQ(0, one.exitCode) << one.output;
  EXPECT_EQ(0, two.exitCode) << two.output;
  // Each of the three work items is in the store once.
  std::string completed = drive(bob_, {"complete", "approve"});
  EXPECT_EQ(count(completed, "completed Review"), 3u) << one.output << two.output << completed;
}

}  // namespace
