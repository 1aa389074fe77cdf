// Two desktops on one post office exchange a workflow message with its
// attachment through the mail manager, under mail type 0 (Simple MAPI) and
// mail type 1 (the partner client's 16-bit transport and toolbox); the
// receiver reads it as the delivery program does, byte for byte.
#include <random>

#include "MailDesktops.h"
#include "mailbind/xemapi.h"
#include "xebase/mail/KvMailMgr.h"

namespace {

class MailExchangeTest : public MailDesktops, public ::testing::WithParamInterface<const char*> {
 protected:
  // Each desktop has to be set up before its settings are written. The mail type comes from the
  // test parameter, so both sides of the exchange use the same one.
  void SetUp() override {
    own("alice", "Alice Able");
    bob_ = other("bob", "Bob Baker");
    for (const std::string& desktop : {own_.path(), bob_}) {
      setting(desktop, "Velmora1.0\\Messaging\\Type", GetParam());
      setting(desktop, "Velmora1.0\\Messaging\\MailActive", "1");
    }
  }
  // Stands in TearDown so that the logoff also happens when an ASSERT leaves the test body early.
  void TearDown() override { KvMailMgr::logoff(); }
  std::string bob_;
};

TEST_P(MailExchangeTest, AWorkflowMessageArrivesWithItsAttachmentByteForByte) {
  std::string bytes(200000, '\0');
  // The fixed seed gives the same bytes on every run, and random bytes cover values that text
  // handling would alter, such as zeros and line ends.
  std::mt19937 random(7);
  for (char& c : bytes) c = char(random());
  vlm::test::writeFile(dir_.path() + "/TASKWAY.WFL", bytes);
  {
    KvMailMgr mail;
    UINT said = 0;
    ASSERT_TRUE(mail.isMailRunning(said, FALSE));
    KvEMailUserInfo me;
    ASSERT_EQ(0u, mail.mailWhoami(me));
    EXPECT_EQ("alice", me.getEmailAddress());
    KvMessage& m = mail.message();
    m.to("Bob Baker", "bob");
    m.subject("Approve the budget");
    m.messageBody("Step 2 of the budget workflow");
    m.messageType("IPM.KORVANE VLM.READER");
    ASSERT_EQ(0, m.attachFile(vlm::windowsPath(dir_.path() + "/TASKWAY.WFL").c_str(), "Workflow"));
    ASSERT_EQ(0u, m.send());
  }
  auto inbox = mailOf("bob");
  ASSERT_EQ(1u, inbox.size());
  EXPECT_EQ("IPM.KORVANE VLM.READER", inbox[0].second.messageClass);
  // The helper runs below name the message by this post office id.
  std::string id = inbox[0].first;

  auto received = run(bob_, {"mail_e2e_helper", "receive", id});
  ASSERT_EQ(0, received.exitCode) << received.output;
  // line() drops the key, so the helper's "kind 1 rc 0" is compared as "1 rc 0".
  EXPECT_EQ("1 rc 0", line(received.output, "kind"));
  EXPECT_EQ("IPM.KORVANE VLM.READER", line(received.output, "class"));
  std::string delivered = line(received.output, "delivered");
  std::string attachment = line(received.output, "attachment");
  // rfind at position 0 is a prefix test; what follows TASKWAY in the file name is left open.
  ASSERT_EQ(0u, delivered.rfind("C:\\TEMP\\TASKWAY", 0)) << received.output;
  // The helper prints the path and the code on one line, so the last five characters, " rc 0", are
  // checked and then cut off to leave the path. A missing line reads "(missing)" and fails here.
  ASSERT_EQ(" rc 0", attachment.substr(attachment.size() - 5));
  attachment = attachment.substr(0, attachment.size() - 5);
  for (const std::string& windows : {delivered, attachment})
    EXPECT_TRUE(bytes == vlm::test::readFile(hostFile(bob_, windows))) << windows << " is not the attachment sent";

  auto names = run(bob_, {"mail_e2e_helper", "names"});
  EXPECT_EQ("alice", line(names.output, "resolved")) << names.output;
  // The helper validates Alice Able and Bob Baker, both against the address alice. The first 0 is
  // the call's own code, the second is Alice's result, and the 2 is Bob's, whose name does not
  // match.
  EXPECT_EQ("0 0 2", line(names.output, "validated")) << "the name of another address";
  // Code 0, not cancelled, then the name: the helper passed in a user with an empty name and the
  // address alice, and the name came back filled in.
  EXPECT_EQ("0 0 Alice Able", line(names.output, "address book")) << "the headless answer: OK";

  EXPECT_EQ("marked 0\n", run(bob_, {"mail_e2e_helper", "mark", id}).output);
  // S is the Maildir flag for a seen message. The lookup needs the message to be there still, so
  // this comes before the deletion.
  EXPECT_TRUE(po().mailbox("bob").find(id)->hasFlag('S'));
  EXPECT_EQ("deleted 0\n", run(bob_, {"mail_e2e_helper", "delete", id}).output);
  EXPECT_TRUE(po().mailbox("bob").list().empty());
}

INSTANTIATE_TEST_SUITE_P(MailTypes, MailExchangeTest, ::testing::Values("0", "1"));

}  // namespace
