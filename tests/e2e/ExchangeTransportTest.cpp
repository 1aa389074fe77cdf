// Alice's desktop runs mail type 3 (Extended MAPI through XCHLINK), Bob's
// mail type 0 (Simple MAPI). Workflow messages with their files go both ways
// through the mail manager; Alice reads hers through Simple MAPI with the
// message ids XCHLINK's notification gives, resolves, validates, uses the
// address book, marks and deletes; a waiting process hears of the new mail.
#include <random>

#include "MailDesktops.h"
#include "mailbind/xemapi.h"
#include "postoffice/desktopmail.h"
#include "xebase/mail/KvMailMgr.h"

namespace {

class ExchangeTransportTest : public MailDesktops {
 protected:
  void SetUp() override {
    own("alice", "Alice Able");
    bob_ = other("bob", "Bob Baker");
    other("bobby", "Bobby Tables");
    for (const auto& [desktop, type] : {std::pair{own_.path(), "3"}, std::pair{bob_, "0"}}) {
      setting(desktop, "Velmora1.0\\Messaging\\Type", type);
      setting(desktop, "Velmora1.0\\Messaging\\MailActive", "1");
    }
    // New mail is looked for often, so the waiting process hears soon.
    ASSERT_TRUE(vlm::po::writeMailValue("", "NewMailInterval", "100"));
  }
  void TearDown() override { KvMailMgr::logoff(); }
  std::string bob_;
};

TEST_F(ExchangeTransportTest, WorkflowMailBothWaysAndTheMailCallsOfTheExchangeDesktop) {
  std::string bytes(150000, '\0');
  std::mt19937 random(11);
  for (char& c : bytes) c = char(random());
  vlm::test::writeFile(dir_.path() + "/TASKWAY.WFL", bytes);
  std::string wfl = vlm::windowsPath(dir_.path() + "/TASKWAY.WFL");
  vlm::test::ChildProcess client({helperPath("exchng32")});
  ASSERT_TRUE(client.started());
  vlm::test::ChildProcess waiter({helperPath("mail_e2e_helper"), "wait"}, {"VELMORA_DESKTOP=" + own_.path()});
  std::string said;
  ASSERT_TRUE(waiter.readLine(said, std::chrono::seconds(60)));
  ASSERT_EQ("waiting", said);

  // Alice (type 3) to Bob (type 0).
  KvMailMgr mail;
  {
    UINT message = 0;
    ASSERT_TRUE(mail.isMailRunning(message, FALSE));
    KvEMailUserInfo me;
    ASSERT_EQ(0u, mail.mailWhoami(me));
    EXPECT_EQ("Alice Able", std::string(me.getName()));
    KvMessage& m = mail.message();
    m.to("Bob Baker", "bob");
    m.subject("Approve the budget");
    m.messageBody("Step 2 of the budget workflow");
    m.messageType("IPM.KORVANE VLM.READER");
    ASSERT_EQ(0, m.attachFile(wfl.c_str(), "Workflow"));
    ASSERT_EQ(0u, m.send());
  }
  auto inbox = mailOf("bob");
  ASSERT_EQ(1u, inbox.size());
  EXPECT_EQ("IPM.KORVANE VLM.READER", inbox[0].second.messageClass);
  auto received = run(bob_, {"mail_e2e_helper", "receive", inbox[0].first});
  ASSERT_EQ(0, received.exitCode) << received.output;
  EXPECT_EQ("1 rc 0", line(received.output, "kind"));
  std::string delivered = line(received.output, "delivered");
  ASSERT_EQ(0u, delivered.rfind("C:\\TEMP\\TASKWAY", 0)) << received.output;
  EXPECT_TRUE(bytes == vlm::test::readFile(hostFile(bob_, delivered)));

  // Bob (type 0) to Alice, whose waiting process hears of it.
  vlm::test::writeFile(bob_ + "/drive_c/TASKWAY.WFL", bytes);
  auto sent = run(bob_, {"mail_e2e_helper", "send", "Alice Able", "alice", "Step 3", "IPM.KORVANE VLM.READER",
                         "C:\\TASKWAY.WFL"});
  ASSERT_EQ("sent 0\n", sent.output);
  ASSERT_TRUE(waiter.readLine(said, std::chrono::seconds(60)));
  ASSERT_EQ(0u, said.rfind("new ", 0)) << said;
  std::string id = said.substr(4, said.find(' ', 4) - 4);
  EXPECT_EQ("IPM.KORVANE VLM.READER", said.substr(said.find(' ', 4) + 1));
  EXPECT_EQ(0, waiter.wait().value_or(-1));

  // Alice reads it through Simple MAPI by that id, and as the delivery
  // program does.
  lpMapiMessage m = nullptr;
  ASSERT_EQ(0u, XEMAPIReadMail(0, id.data(), MAPI_PEEK, 0, &m));
  EXPECT_STREQ("Step 3", m->lpszSubject);
  EXPECT_EQ(1u, m->nFileCount);
  EXPECT_EQ(0u, XEMAPIFreeBuffer(m)) << "XCHLINK frees what Simple MAPI gave";
  received = run(own_.path(), {"mail_e2e_helper", "receive", id});
  ASSERT_EQ(0, received.exitCode) << received.output;
  EXPECT_EQ("1 rc 0", line(received.output, "kind"));
  EXPECT_EQ("IPM.KORVANE VLM.READER", line(received.output, "class"));
  delivered = line(received.output, "delivered");
  ASSERT_EQ(0u, delivered.rfind("C:\\TEMP\\TASKWAY", 0)) << received.output;
  EXPECT_TRUE(bytes == vlm::test::readFile(hostFile(own_.path(), delivered)));

  // Names: exact and ambiguous, validated, chosen in the address book.
  char exact[] = "Bob Baker";
  lpMapiRecipDesc r = nullptr;
  ASSERT_EQ(0u, XEMAPIResolveName(0, exact, 0, 0, &r));
  EXPECT_STREQ("MS:bob", r->lpszAddress);
  EXPECT_EQ(0u, XEMAPIFreeBuffer(r));
  char ambiguous[] = "Bo";
  EXPECT_NE(0u, XEMAPIResolveName(0, ambiguous, 0, 0, &r));
  EXPECT_EQ(nullptr, r);
  const char* names[] = {"Bob Baker", "Alice Able", "Nobody"};
  const char* addresses[] = {"MS:bob", "MS:bob", "MS:nobody"};
  ULONG results[3] = {9, 9, 9};
  ASSERT_EQ(0u, mail.validateNames(const_cast<LPSTR*>(names), const_cast<LPSTR*>(addresses), 3, results));
  EXPECT_EQ(0u, results[0]);
  EXPECT_EQ(2u, results[1]);
  EXPECT_EQ(1u, results[2]);
  CObArray users;
  users.Add(new KvEMailUserInfo("Bobby Tables", "MS:bobby", 0));
  BOOL cancelled = TRUE;
  EXPECT_EQ(0u, mail.addresses(users, "Send to", nullptr, &cancelled));
  EXPECT_FALSE(cancelled);
  ASSERT_EQ(1, users.GetSize());
  EXPECT_EQ("Bobby Tables", std::string(static_cast<KvEMailUserInfo*>(users[0])->getName()));
  delete users[0];

  // Marked and deleted by the same id.
  auto mine = mailOf("alice");
  ASSERT_EQ(1u, mine.size());
  EXPECT_EQ(0u, mail.markRead(id.c_str(), 1));
  EXPECT_TRUE(po().mailbox("alice").find(mine[0].first)->hasFlag('S'));
  EXPECT_EQ(0u, mail.deleteMessage(id.c_str()));
  EXPECT_TRUE(mailOf("alice").empty());
  client.closeInput();
}

}  // namespace
