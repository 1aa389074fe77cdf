// The mail manager over the mail interface (mail type 0): the current user,
// names, the address book, mail running, and workflow messages received.
#include "MailTest.h"
#include "xebase/mail/KvOtherMailSystem.h"
#include "xebase/mail/KvQP16MailSystem.h"

namespace {

class MailMgrTest : public MailTest {};

TEST_F(MailMgrTest, TheCurrentUserAndNames) {
  KvMailMgr mail;
  // All three fields start with wrong values, the group flag included, so the checks prove that
  // mailWhoami overwrites each of them.
  KvEMailUserInfo me("old", "old", KV_MAIL_GROUP);
  ASSERT_EQ(0u, mail.mailWhoami(me));
  EXPECT_EQ("Alice Able", me.getName());
  EXPECT_EQ("alice", me.getEmailAddress());
  EXPECT_EQ(0, me.getMailFlags());

  // The resolved entry belongs to the caller. An unknown name gives null, so the result has to be
  // tested before use.
  std::unique_ptr<KvEMailUserInfo> bob(mail.resolveName("Bob Baker", 1));
  ASSERT_TRUE(bob);
  EXPECT_EQ("bob", bob->getEmailAddress());
  EXPECT_EQ(0, bob->getMailFlags());
  EXPECT_EQ(nullptr, mail.resolveName("nobody", 1));

  const char* names[] = {"Bob Baker", "Bobby Tables"};
  const char* addresses[] = {"bob", "alice"};
  ULONG results[2];
  // Each name is checked against the address at the same index. The call itself returns 0 even
  // though the second pair does not match; only results[1] tells.
  ASSERT_EQ(0u, mail.validateNames(const_cast<LPSTR*>(names), const_cast<LPSTR*>(addresses), 2, results));
  EXPECT_EQ(0u, results[0]);
  EXPECT_EQ(2u, results[1]);
}

TEST_F(MailMgrTest, TheAddressBookGivesUsersAndAGroupForANamelessOne) {
  mailUp();
  KvMailMgr mail;
  CObArray users;
  users.Add(new KvEMailUserInfo("", "bob", 0));
  users.Add(new KvEMailUserInfo("", "list-of-people", 0));
  // Starting from TRUE shows that a completed dialog resets the flag.
  BOOL cancelled = TRUE;
  ASSERT_EQ(0u, mail.addresses(users, "Choose", nullptr, &cancelled));
  EXPECT_FALSE(cancelled);
  ASSERT_EQ(2, users.GetSize());
  // The entries are fetched from the array again after the call, not through pointers kept from
  // before it.
  auto* first = static_cast<KvEMailUserInfo*>(users[0]);
  auto* second = static_cast<KvEMailUserInfo*>(users[1]);
  EXPECT_EQ("Bob Baker", first->getName());
  EXPECT_FALSE(first->isGroup());
  EXPECT_EQ("list-of-people", second->getName()) << "the address stands in for the name";
  EXPECT_TRUE(second->isGroup());

  answer("CANCEL Address book*");
  // Cancelling is no error: the call still returns 0, so a caller has to look at the flag.
  ASSERT_EQ(0u, mail.addresses(users, "Choose", nullptr, &cancelled));
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(2, users.GetSize()) << "unchanged";
  // A CObArray does not delete the objects it points to, so the test has to.
  for (int i = 0; i < users.GetSize(); ++i) delete users[i];
}

TEST_F(MailMgrTest, AskingToStartMailTellsWhatHappened) {
  ASSERT_TRUE(m_office.useAs(""));  // no mail user: mail does not run
  KvMailMgr mail;
  UINT id = 0;
  // The id separates the reasons for a FALSE result: 10032 when the user is not asked, 10055 when
  // the question is cancelled, 10056 when it is accepted in vain.
  EXPECT_FALSE(mail.isMailRunning(id, FALSE));
  EXPECT_EQ(10032u, id);
  answer("CANCEL You must log in*");
  EXPECT_FALSE(mail.isMailRunning(id, TRUE));
  EXPECT_EQ(10055u, id);
  answer("OK You must log in*");
  EXPECT_FALSE(mail.isMailRunning(id, TRUE));
  EXPECT_EQ(10056u, id) << "the start did not bring mail up";
  ASSERT_TRUE(m_office.useAs("alice"));
  EXPECT_TRUE(mail.isMailRunning(id, TRUE));
}

TEST_F(MailMgrTest, AnotherUserThanAtTheLastShutdownIsTold) {
  KvMailMgr mail;
  ASSERT_EQ(0u, XEMAPIStartup());
  EXPECT_TRUE(mail.isSameUser(TRUE));
  // The shutdown fixes the user that the next session is compared with, so the switch to bob has
  // to come after it.
  XEMAPIShutdown();
  ASSERT_TRUE(m_office.useAs("bob"));
  setting(XE_KEY_MAILACTIVE, "1");
  ASSERT_EQ(0u, XEMAPIStartup());
  EXPECT_FALSE(mail.isSameUser(TRUE));
  EXPECT_TRUE(boxShown("You are logged in to e-mail as another user"));
}

TEST_F(MailMgrTest, AWorkflowMessageIsReceivedMarkedAndDeleted) {
  std::string bytes(5000, 'w');
  mailUp();
  {
    KvMailMgr mail;
    KvMessage& m = mail.message();
    m.to("Bob Baker", "bob");
    m.subject("Please approve");
    m.messageBody("Step 2");
    // The type is given in lower case here but is expected in upper case on the receiving side.
    m.messageType("ipm.korvane vlm.graph");
    ASSERT_EQ(0, m.attachFile(attachment("TASKWAY.WFL", bytes).c_str(), "Workflow"));
    ASSERT_EQ(0u, m.send());
  }
  ASSERT_TRUE(m_office.useAs("bob"));
  // Bob gets a manager of his own; the sender's ended with the block above, before the user
  // changed.
  KvMailMgr mail;
  std::string id = firstId("bob");
  WORD kind = 0;
  char path[256], cls[XEMAPI_CLASS_SIZE];
  time_t received = 0;
  EXPECT_EQ(0u, mail.processCustomMessages(id.c_str(), 1, &kind, path, sizeof path, &received, nullptr));
  EXPECT_EQ(4, kind) << "command 1 reads nothing";
  // Only command 7 gives the message's kind, 9, and fills in the class; command 1 above succeeds
  // too, but with kind 4 and no class buffer.
  ASSERT_EQ(0u, mail.processCustomMessages(id.c_str(), 7, &kind, path, sizeof path, &received, cls));
  EXPECT_EQ(9, kind);
  EXPECT_STREQ("IPM.KORVANE VLM.GRAPH", cls);
  ASSERT_EQ(0u, mail.getEmailAttachment(id.c_str(), path, sizeof path, &received));
  // The path comes back in Windows form and is converted before reading. Comparing inside
  // EXPECT_TRUE keeps 5000 bytes out of a failure report.
  EXPECT_TRUE(bytes == readFile(vlm::hostPath(path)));
  EXPECT_EQ(0u, mail.markRead(id.c_str(), 1));
  EXPECT_EQ(0u, mail.markHidden(id.c_str(), 1));
  EXPECT_EQ(0u, mail.markCompleted(id.c_str(), 1));
  EXPECT_EQ(0u, mail.markDeadline(id.c_str(), 2000, 5, 31, 17, 0, 0));
  // Unlike the marking calls around it, which report success with 0, acceptTask returns a truth
  // value and is expected to refuse.
  EXPECT_FALSE(mail.acceptTask(id.c_str()));
  EXPECT_EQ(0u, mail.deleteMessage(id.c_str()));
  EXPECT_EQ(0u, m_office.messagesOf("bob"));
}

}  // namespace
