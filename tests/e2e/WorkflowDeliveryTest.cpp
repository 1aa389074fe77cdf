// Workflow mail that cannot be delivered, on the desktops of the workflow
// road: each message is refused with its reason, or said to be not
// delivered when this desktop could not save it, and the reason goes with
// the message id into the desktop's application log with the debug log
// off; other mail passes unremarked.
#include "WorkflowRoad.h"

namespace {

class WorkflowDeliveryTest : public WorkflowRoad {
 protected:
  // A message put into a user's mailbox as it stands; its id.
  std::string put(const std::string& user, const std::string& raw) {
    std::string id;
    EXPECT_EQ(po().mailbox(user).deliver(raw, id), vlm::po::Status::Ok);
    return id;
  }
  // The application log of a desktop (where the driver runs: its C:).
  static std::string logOf(const std::string& desktop) { return vlm::test::readFile(desktop + "/drive_c/velmora.log"); }
  // The attachment bytes of the user's message with the subject.
  std::string attachmentOf(const std::string& user, const std::string& subject) {
    for (auto& [id, m] : mailOf(user))
      if (m.subject == subject && !m.attachments.empty()) return m.attachments[0].bytes;
    return "";
  }
};

const char* kWorkItemHead =
    "From: Alice Able <alice>\r\nTo: Bob Baker <bob>\r\nSubject: Work Item: Budget 2027\r\n"
    "X-Velmora-Message-Class: IPM.KORVANE VLM.READER\r\nMIME-Version: 1.0\r\n";

TEST_F(WorkflowDeliveryTest, WorkflowMailThatCannotBeDeliveredIsRefusedWithItsReasonInTheLog) {
  send();
  std::string workItem = attachmentOf("bob", "Work Item: Budget 2027");
  ASSERT_GT(workItem.size(), 100u);
  std::string nested = std::string(kWorkItemHead) + "Content-Type: multipart/mixed; boundary=\"b0\"\r\n\r\n";
  for (int i = 0; i < 50000; ++i)
    nested += "--b" + std::to_string(i) + "\r\nContent-Type: multipart/mixed; boundary=\"b" + std::to_string(i + 1) +
              "\"\r\n\r\n";
  vlm::po::MailMessage cut;
  cut.from = {"alice", "Alice Able"};
  cut.to = {{"bob", "Bob Baker"}};
  cut.subject = "Work Item: Budget 2027";
  cut.messageClass = "IPM.KORVANE VLM.READER";
  cut.attachments = {{"TASKWAY.WFL", workItem.substr(0, workItem.size() / 2)}};
  vlm::po::MailMessage plain;
  plain.from = {"alice", "Alice Able"};
  plain.to = {{"bob", "Bob Baker"}};
  plain.subject = "Lunch?";
  plain.body = "At noon.";
  struct Bad {
    const char* what;
    std::string id;
    const char* reason;  // what the refusal says, among other things
  } bad[] = {
      {"no attachment", put("bob", std::string(kWorkItemHead) + "Content-Type: text/plain\r\n\r\nnothing\r\n"),
       "The message carries no workflow file."},
      {"a multipart without boundary",
       put("bob", std::string(kWorkItemHead) + "Content-Type: multipart/mixed\r\n\r\n--x\r\n\r\nhi\r\n--x--\r\n"),
       "The message carries no workflow file."},
      {"50,000 nested parts", put("bob", nested), "The message carries no workflow file."},
      {"a workflow file cut short", put("bob", vlm::po::writeMime(cut)),
       "The workflow file is cut short: it ends before its content does."},
  };
  put("bob", vlm::po::writeMime(plain));

  std::string delivered = drive(bob_, {"receive"});
  EXPECT_TRUE(has(delivered, "the workflow's graph from alice is stored")) << delivered;
  EXPECT_TRUE(has(delivered, "in the in-box: step Review")) << delivered;
  std::string log = logOf(bob_);
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.what);
    std::string entry = "Workflow message " + b.id + " refused: ";
    size_t at = log.find(entry);
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_TRUE(has(log.substr(at, log.find('\n', at) - at), b.reason)) << log;
    EXPECT_TRUE(has(delivered, b.reason)) << delivered;
  }
  EXPECT_EQ(count(delivered, "refused: "), 4u) << delivered;  // the plain message is not workflow mail

  // A stranger's copy of alice's status report: refused at alice's desktop.
  std::string status;
  for (const auto& entry : po().mailbox("alice").list()) po().mailbox("alice").read(entry.id, status);
  size_t from = status.find("From: ");
  ASSERT_NE(from, std::string::npos);
  status.replace(from, status.find('\n', from) - from, "From: Mallory <mallory>");
  std::string forged = put("alice", status);
  delivered = drive(alice_, {"receive"});
  EXPECT_EQ(count(delivered, "a status report of \"Budget 2027\""), 1u) << delivered;
  const char* stranger = "Its sender is neither the workflow's originator, one of its monitors nor a participant.";
  EXPECT_TRUE(has(delivered, std::string("refused: ") + stranger)) << delivered;
  EXPECT_TRUE(has(logOf(alice_), "Workflow message " + forged + " refused: " + stranger)) << logOf(alice_);
}

// The mail layer cannot save the work item's file: the delivery says so,
// and the delivery program's next pass takes the item.
TEST_F(WorkflowDeliveryTest, AWorkflowFileThatCannotBeSavedIsNotDeliveredAndSaysSo) {
  send();
  Lines graph = holdBack("bob", [](const vlm::po::MailMessage& m) { return carries(m, ".ymg"); });
  arrive("bob", graph);  // the work item first
  auto failed = run(bob_, {"flow_driver", "receive"}, {"VLM_FAULT=create:1:112:" + bob_ + "/drive_c/TEMP/"});
  EXPECT_EQ(failed.exitCode, 0) << failed.output;
  EXPECT_TRUE(has(failed.output, "at first not delivered: Its workflow file cannot be saved here")) << failed.output;
  EXPECT_TRUE(has(logOf(bob_), "not delivered: Its workflow file cannot be saved here")) << logOf(bob_);
  EXPECT_TRUE(has(failed.output, "in the in-box: step Review")) << failed.output;
}

}  // namespace
