// A workflow travels by mail across three desktops of one post office, each
// driven by its own process: alice sends it with an attachment, bob's
// desktop delivers it into its store and completes it with a response that
// selects the route on to carol, carol completes it, and alice's status
// object collates every report.
#include <thread>

#include "MailDesktops.h"

namespace {

class WorkflowRoadTest : public MailDesktops {
 protected:
  void SetUp() override {
    alice_ = other("alice", "Alice Able");
    bob_ = other("bob", "Bob Baker");
    carol_ = other("carol", "Carol Cole");
    for (const std::string& desktop : {alice_, bob_, carol_})
      setting(desktop, "Velmora1.0\\Messaging\\MailActive", "1");
  }
  // The driver on a desktop; its output, with the exit code checked.
  std::string drive(const std::string& desktop, std::vector<std::string> argv, int expected = 0) {
    argv.insert(argv.begin(), "flow_driver");
    auto result = run(desktop, argv);
    EXPECT_EQ(expected, result.exitCode) << result.output;
    return result.output;
  }
  // "class|subject" of each message of a user, in delivery order.
  std::vector<std::string> traffic(const std::string& user) {
    std::vector<std::string> seen;
    for (auto& [id, m] : mailOf(user)) seen.push_back(m.messageClass + "|" + m.subject);
    return seen;
  }
  // The attachment names of each message of a user, in delivery order.
  std::vector<std::vector<std::string>> attachmentNames(const std::string& user) {
    std::vector<std::vector<std::string>> names;
    for (auto& [id, m] : mailOf(user)) {
      names.emplace_back();
      for (const auto& a : m.attachments) names.back().push_back(a.name);
    }
    return names;
  }
  // True when each message carries exactly one attachment and it is the
  // workflow file under its temporary name, "XE", a number and the kind's
  // extension (the senders attach the file by its path, titles unused).
  static bool travelsAs(const std::vector<std::vector<std::string>>& names, const std::vector<std::string>& kinds) {
    if (names.size() != kinds.size()) return false;
    for (size_t i = 0; i < names.size(); ++i) {
      if (names[i].size() != 1) return false;
      const std::string& n = names[i][0];
      std::string ext = "." + kinds[i];
      if (n.rfind("XE", 0) != 0 || n.size() <= 2 + ext.size() || n.compare(n.size() - ext.size(), ext.size(), ext) != 0)
        return false;
    }
    return true;
  }
  std::string alice_, bob_, carol_;
};

using Lines = std::vector<std::string>;

TEST_F(WorkflowRoadTest, SentDeliveredCompletedByRouteAndCollatedAtTheOriginator) {
  std::string file = dir_.path() + "/budget.txt";
  vlm::test::writeFile(file, "Budget 2027: 1,200,000\n");
  std::string sent = drive(alice_, {"send", vlm::windowsPath(file)});
  EXPECT_NE(sent.find("every message went out"), std::string::npos) << sent;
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

  std::string delivered = drive(bob_, {"deliver"});
  EXPECT_NE(delivered.find("graph stored: yes"), std::string::npos) << delivered;
  EXPECT_NE(delivered.find("work item delivered: step Review"), std::string::npos) << delivered;
  // Delivering again finds the message recorded: nothing more happens.
  EXPECT_EQ(drive(bob_, {"deliver"}), "");

  std::string completed = drive(bob_, {"complete", "approve"});
  EXPECT_NE(completed.find("completed Review with \"approve\": routed on"), std::string::npos) << completed;
  // Nothing is left to complete on bob's desktop, and the finished item's
  // mail, delivered again, is refused by its tombstone.
  EXPECT_EQ(drive(bob_, {"complete", "approve"}), "");
  std::string again = drive(bob_, {"deliver"});
  EXPECT_EQ(again.find("work item delivered"), std::string::npos) << again;
  EXPECT_NE(again.find("refused"), std::string::npos) << again;
  EXPECT_EQ(traffic("carol").back(), "IPM.KORVANE VLM.READER|Work Item: Budget 2027");

  // Carol's desktop takes the work item before its graph, in delivery order
  // after it; both stand.
  delivered = drive(carol_, {"deliver"});
  EXPECT_NE(delivered.find("work item delivered: step Sign"), std::string::npos) << delivered;
  drive(carol_, {"complete", "done"});

  delivered = drive(alice_, {"deliver"});
  EXPECT_NE(delivered.find("status collated"), std::string::npos) << delivered;
  std::string status = drive(alice_, {"status"});
  EXPECT_NE(status.find("Review done; Sign done;"), std::string::npos) << status;
}

TEST_F(WorkflowRoadTest, AResponseWithoutARouteEndsTheWorkflowThere) {
  std::string file = dir_.path() + "/budget.txt";
  vlm::test::writeFile(file, "Budget 2027\n");
  drive(alice_, {"send", vlm::windowsPath(file)});
  drive(bob_, {"deliver"});
  drive(bob_, {"complete", "reject"});
  // No work item for carol: the reject response selects no route, and her
  // step is told it will get none (routing information, a graph message).
  EXPECT_EQ(traffic("carol"), (Lines{"IPM.KORVANE VLM.GRAPH|Graph: Budget 2027",
                                     "IPM.KORVANE VLM.GRAPH|Graph: Budget 2027"}));
  drive(alice_, {"deliver"});
  std::string status = drive(alice_, {"status"});
  EXPECT_NE(status.find("Review done;"), std::string::npos) << status;
  EXPECT_EQ(status.find("Sign done"), std::string::npos) << status;
}

}  // namespace

namespace {

TEST_F(WorkflowRoadTest, TwoProcessesDeliveringIntoOneStoreAtOnceLoseNothing) {
  std::string file = dir_.path() + "/budget.txt";
  vlm::test::writeFile(file, "Budget 2027\n");
  for (int i = 0; i < 3; ++i) drive(alice_, {"send", vlm::windowsPath(file)});
  // Two delivery programs start on bob's desktop at the same moment.
  vlm::test::RunResult one, two;
  std::thread first([&] { one = run(bob_, {"flow_driver", "deliver"}); });
  std::thread second([&] { two = run(bob_, {"flow_driver", "deliver"}); });
  first.join();
  second.join();
  EXPECT_EQ(0, one.exitCode) << one.output;
  EXPECT_EQ(0, two.exitCode) << two.output;
  // Each of the three work items is in the store once.
  std::string completed = drive(bob_, {"complete", "approve"});
  size_t count = 0;
  for (size_t at = completed.find("completed Review"); at != std::string::npos;
       at = completed.find("completed Review", at + 1))
    ++count;
  EXPECT_EQ(count, 3u) << one.output << two.output << completed;
}

}  // namespace
