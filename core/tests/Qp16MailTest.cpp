// The mail manager with the partner client's 16-bit transport (mail type 1):
// its toolbox object, the toolbox token, tasks with due dates.
#include "MailTest.h"
#include "kernel/desktop.h"
#include "support/xetoken.h"
#include "user/winuser.h"
#include "xebase/model/KvModelMail.h"
#include "xebase/mail/KvQP16MailSystem.h"
#include "xebase/mail/KvQP16ToolBox.h"

namespace {

// Puts the mail type and the active setting in place on top of the base fixture, so that a
// KvMailMgr made in a test works through the toolbox. The toolbox object belongs to the process
// and outlives a single manager. A test that changes the user or the registration must therefore
// call KvMailMgr::logoff before the change shows.
class QP16MailTest : public MailTest {
 protected:
  void SetUp() override {
    MailTest::SetUp();
    setting("Velmora1.0\\Messaging\\Type", "1");
    setting(XE_KEY_MAILACTIVE, "2");
    // Stops the test here if the settings did not select this transport; the later checks would
    // otherwise run against another mail system.
    ASSERT_TRUE(KvMailMgr::isQuillPostMail());
  }
  // The desktop's user changes: the process's toolbox object is made anew.
  void become(const std::string& user) {
    ASSERT_TRUE(m_office.useAs(user));
    KvMailMgr::logoff();
  }
  // Removes the CLSID key below the class name, so a new lookup by name fails. An object already
  // made is not touched, which is why the caller logs off afterwards.
  void unregisterToolBox() { RegDeleteKeyA(HKEY_CLASSES_ROOT, "KvQP16.ToolBox\\CLSID"); }
};

TEST_F(QP16MailTest, TasksCarryEveryRecipientFileAndTheirDueDate) {
  KvMailMgr mail;
  KvMessage& m = mail.message();
  m.to("Bob Baker", "bob");
  m.to("Bobby Tables", "bobby");
  m.subject("Approve");
  // The due date travels in the body: the numbers 2000 5 31 after the marker come out as the
  // task's due date "2000-05-31".
  m.messageBody("Please approve. [::D::] 2000 5 31 17 0");
  m.messageType("ipm.korvane vlm.reader");  // a workflow class in any case goes as a task
  m.attachFile(attachment("TASKWAY.WFL", "workflow").c_str(), nullptr);
  m.attachFile(attachment("notes.txt", "notes").c_str(), nullptr);
  ASSERT_EQ(0u, m.send());
  for (const char* who : {"bob", "bobby"}) {
    auto received = mailOf(who);
    ASSERT_EQ(1u, received.size()) << who;
    EXPECT_EQ("2000-05-31", received[0].taskDue);
    EXPECT_EQ("IPM.KORVANE VLM.READER", received[0].messageClass);
    ASSERT_EQ(2u, received[0].attachments.size()) << who;
    EXPECT_EQ("workflow", received[0].attachments[0].bytes);
  }
  // After the reset the message has no recipient, and for a task that is an error from send
  // itself.
  m.reset();
  m.messageType("IPM.KORVANE VLM.READER");
  EXPECT_EQ(ULONG(E_FAIL), m.send()) << "a task without recipients";
}

TEST_F(QP16MailTest, OtherMailGoesAsAToolboxMessage) {
  KvMailMgr mail;
  KvMessage& m = mail.message();
  m.to("Bob Baker", "bob");
  m.subject("Lunch");
  m.messageType("IPM.Note");
  ASSERT_EQ(0u, m.send());
  EXPECT_EQ(1u, m_office.messagesOf("bob"));
  EXPECT_EQ("", mailOf("bob")[0].taskDue);
  // The message is not reset, so the recipient and subject still stand. The answer must be set
  // before send, which returns 1 on cancel, distinct from the 0 of a message sent.
  m.m_sendDialog = TRUE;
  answer("CANCEL Send *");
  EXPECT_EQ(1u, m.send()) << "the toolbox's cancel";
}

TEST_F(QP16MailTest, ReceivedTasksThroughTheToolbox) {
  {
    KvMailMgr mail;
    KvMessage& m = mail.message();
    m.to("", "bob");
    m.subject("graph");
    m.messageBody("x.32QP.y");
    m.messageType("IPC.KORVANE VLM.GRAPH");
    m.attachFile(attachment("TASKWAY.WFL", "graph bytes").c_str(), nullptr);
    ASSERT_EQ(0u, m.send());
    m.reset();
    m.to("", "bob");
    m.subject("bare task");
    m.messageType("IPM.KORVANE VLM.READER");
    ASSERT_EQ(0u, m.send());
  }
  become("bob");
  KvMailMgr mail;
  auto entries = m_office.postOffice().mailbox("bob").list();
  ASSERT_EQ(2u, entries.size());
  // The mailbox lists the two tasks in the order sent: first the one with a file, then the one
  // without.
  std::string graph = entries[0].id, bare = entries[1].id;
  WORD kind = 0;
  char path[256] = "x", cls[XEMAPI_CLASS_SIZE] = "";
  time_t received = 0;
  // The second argument decides what is asked for. With 7 the file is required, so the bare task
  // gives KV_MAIL_E_NOATTACHMENT; with 1 the same task succeeds with kind 4; 2 is refused. The
  // class buffer may be null.
  ASSERT_EQ(0u, mail.processCustomMessages(graph.c_str(), 7, &kind, path, sizeof path, &received, cls));
  EXPECT_EQ(9, kind);
  EXPECT_STREQ("32QP.IPC.KORVANE VLM.GRAPH", cls);
  EXPECT_EQ("graph bytes", readFile(vlm::hostPath(path)));
  EXPECT_LT(std::abs(long(time(nullptr) - received)), 120L);
  EXPECT_EQ(KV_MAIL_E_NOATTACHMENT,
            mail.processCustomMessages(bare.c_str(), 7, &kind, path, sizeof path, &received, nullptr));
  EXPECT_EQ(0u, mail.processCustomMessages(bare.c_str(), 1, &kind, path, sizeof path, &received, nullptr));
  EXPECT_EQ(4, kind);
  EXPECT_EQ(XEMAPI_E_INVALIDCMD, mail.processCustomMessages(bare.c_str(), 2, &kind, path, 8, &received, nullptr));
  ASSERT_EQ(0u, mail.getEmailAttachment(bare.c_str(), path, sizeof path, &received));
  EXPECT_STREQ("", path) << "no attachment, no path";
  // Four bytes cannot hold the path, and the call reports that with an error code instead of
  // success with a shortened path.
  char small[4];
  EXPECT_EQ(KV_MAIL_E_PATHTOOLONG, mail.getEmailAttachment(graph.c_str(), small, sizeof small, &received));

  EXPECT_TRUE(mail.acceptTask(graph.c_str()));
  EXPECT_EQ(0u, mail.markRead(graph.c_str(), 1));
  EXPECT_EQ(0u, mail.markHidden(graph.c_str(), 1));
  EXPECT_EQ(0u, mail.markCompleted(graph.c_str(), 1));
  // Checked after all four calls, so a mark that returned success without being stored would show
  // here.
  EXPECT_EQ("Sach", m_office.postOffice().mailbox("bob").find(graph)->flags);
  EXPECT_EQ(0u, mail.markDeadline(graph.c_str(), 2000, 1, 1, 0, 0, 0));
  EXPECT_EQ(0u, mail.deliverByPollingInbox(nullptr, 0));
  // Deletion comes last because the calls above need the entry; a second deletion of the same id
  // must fail.
  EXPECT_EQ(0u, mail.deleteMessage(graph.c_str()));
  EXPECT_NE(0u, mail.deleteMessage(graph.c_str()));
}

TEST_F(QP16MailTest, UserNamesAndTheAddressBookThroughTheToolbox) {
  KvMailMgr mail;
  KvEMailUserInfo me;
  ASSERT_EQ(0u, mail.mailWhoami(me));
  EXPECT_EQ("alice", me.getEmailAddress());
  EXPECT_TRUE(me.isQuillPostAddress());
  EXPECT_EQ("Alice Able", MailTest::setting(XE_KEY_USERNAME)) << "cached for every program";
  // A name differing from the user's real one shows where the answer comes from: the second
  // mailWhoami must return the cached text.
  setting(XE_KEY_USERNAME, "From The Cache");
  ASSERT_EQ(0u, mail.mailWhoami(me));
  EXPECT_EQ("From The Cache", me.getName());
  EXPECT_TRUE(mail.isSameUser(TRUE)) << "always the same user";

  // The caller owns the returned object. "tables" finds Bobby Tables by the last name and
  // regardless of case.
  std::unique_ptr<KvEMailUserInfo> bobby(mail.resolveName("tables", 1));
  ASSERT_TRUE(bobby);
  EXPECT_EQ("bobby", bobby->getEmailAddress());
  EXPECT_EQ(KV_MAIL_QUILLPOST, bobby->getMailFlags());
  EXPECT_EQ(nullptr, mail.resolveName("bo", 1)) << "several fit and no dialog";

  const char* names[] = {"Bob Baker", "nobody"};
  const char* addresses[] = {"bob", "x"};
  // Starts at 9, which is neither verdict, so the 0 for a known name and the 1 for an unknown one
  // must have been written by the call.
  ULONG results[2] = {9, 9};
  ASSERT_EQ(0u, mail.validateNames(const_cast<LPSTR*>(names), const_cast<LPSTR*>(addresses), 2, results));
  EXPECT_EQ(0u, results[0]);
  EXPECT_EQ(1u, results[1]);

  CObArray users;
  // The entry has no address; the address book fills in "bob" from the name alone.
  users.Add(new KvEMailUserInfo("Bob Baker", "", 0));
  BOOL cancelled = TRUE;
  ASSERT_EQ(0u, mail.addresses(users, "Pick", nullptr, &cancelled));
  EXPECT_FALSE(cancelled);
  ASSERT_EQ(1, users.GetSize());
  EXPECT_EQ("bob", static_cast<KvEMailUserInfo*>(users[0])->getEmailAddress());
  answer("CANCEL Address book*");
  // A cancel is still a return of 0; the flag alone reports it, and the list keeps its one entry.
  ASSERT_EQ(0u, mail.addresses(users, "Pick", nullptr, &cancelled));
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(1, users.GetSize());
  // CObArray does not delete its elements, so the test frees the remaining one.
  delete users[0];
}

TEST_F(QP16MailTest, AToolboxAnsweringFewerVerdictsThanNamesLeavesEveryNameUnchecked) {
  // Registers another toolbox library in place of the usual one; it returns fewer verdicts than it
  // was given names.
  HMODULE shortBox = LoadLibraryA(vlm::windowsPath(vlm::test::binDir() + "/../tests/qp16shorttoolbox.so").c_str());
  auto registerServer = reinterpret_cast<HRESULT (*)()>(GetProcAddress(shortBox, "DllRegisterServer"));
  ASSERT_TRUE(registerServer && registerServer() == 0);
  KvMailMgr::logoff();  // the toolbox object is made anew
  KvMailMgr mail;
  const char* names[] = {"Bob Baker", "Bobby Tables"};
  const char* addresses[] = {"bob", "bobby"};
  ULONG results[2] = {9, 9};
  EXPECT_EQ(KV_MAIL_E_VALIDATECOUNT,
            mail.validateNames(const_cast<LPSTR*>(names), const_cast<LPSTR*>(addresses), 2, results));
  EXPECT_EQ(9u, results[1]) << "no verdict invented for the name without one";
  // The model's check of names counts each of them as unknown.
  CStringArray nameList, addressList;
  nameList.Add("Bob Baker");
  nameList.Add("Bobby Tables");
  addressList.Add("bob");
  addressList.Add("bobby");
  CDWordArray flags;
  EXPECT_EQ(LONG(KV_MAIL_E_VALIDATECOUNT), kvMailValidateNames(nameList, addressList, flags));
  // The flags array started empty, so the call sized it to the two names even though it returned
  // an error.
  ASSERT_EQ(2, flags.GetSize());
  EXPECT_EQ(1u, flags[0]);
  EXPECT_EQ(1u, flags[1]);
  EXPECT_EQ("0", MailTest::setting("QPWF\\MailToken")) << "the token went back";
  KvMailMgr::logoff();
}

TEST_F(QP16MailTest, WithoutTheToolboxOrItsTokenTheCodesSaySo) {
  unregisterToolBox();
  KvMailMgr::logoff();
  KvMailMgr mail;
  KvEMailUserInfo me;
  // Clears the cached name, so that it cannot stand in for the missing toolbox.
  setting(XE_KEY_USERNAME, "");
  EXPECT_EQ(KV_MAIL_E_NOTOOLBOX, mail.mailWhoami(me));
  EXPECT_EQ(KV_MAIL_E_NOTOOLBOX, mail.deleteMessage("x"));
  EXPECT_EQ(nullptr, mail.resolveName("bob", 1));
  EXPECT_FALSE(mail.acceptTask("x"));
  const char* none[] = {nullptr};
  EXPECT_EQ(0u, mail.validateNames(const_cast<LPSTR*>(none), const_cast<LPSTR*>(none), 0, nullptr))
      << "nothing to validate: no toolbox needed";
  EXPECT_EQ("0", MailTest::setting("QPWF\\MailToken")) << "the token went back";

  // A token held by a live process: given up after 300 seconds (of the
  // test clock).
  vlm::test::ChildProcess holder({"/bin/sleep", "60"});
  // The first LONG of this named block holds the process id of the token's owner, so writing the
  // child's id makes the token taken. The child sleeps 60 real seconds and stays alive throughout
  // the wait.
  HANDLE block = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, "Local\\QPWF.MailToken");
  auto* word = static_cast<volatile LONG*>(MapViewOfFile(block, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  *word = LONG(holder.pid());
  double scale = vlm::timeScale();
  // At this scale the 300 seconds pass in about 0.15 real seconds (300 / 2000).
  vlm::setTimeScale(2000);
  EXPECT_EQ(KV_MAIL_E_TOOLBOXTOKEN, mail.deleteMessage("x"));
  EXPECT_EQ(0u, mail.validateNames(const_cast<LPSTR*>(none), const_cast<LPSTR*>(none), 0, nullptr));
  vlm::setTimeScale(scale);
  // Giving up must leave the holder's id in place; the token is still the holder's.
  EXPECT_EQ(LONG(holder.pid()), *word);
  *word = 0;
  UnmapViewOfFile(const_cast<LONG*>(word));
  CloseHandle(block);
}

TEST_F(QP16MailTest, MailRunsWhenTheClientDoesAndTheStartupWindowComes) {
  KvQP16MailSystem system;
  EXPECT_TRUE(system.isMailRunning(FALSE)) << "MailActive 2";
  // The client is running although the setting says 0: the call answers TRUE and corrects the
  // setting to 2.
  setting(XE_KEY_MAILACTIVE, "0");
  EXPECT_TRUE(system.isMailRunning(FALSE));
  EXPECT_EQ("2", MailTest::setting(XE_KEY_MAILACTIVE));
  setting(XE_KEY_MAILACTIVE, "0");
  double scale = vlm::timeScale();
  vlm::setTimeScale(2000);
  // With TRUE the call waits for the start-up window, and the running client alone is not enough.
  EXPECT_FALSE(system.isMailRunning(TRUE)) << "no start-up window within 60 seconds";
  vlm::setTimeScale(scale);
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  // The window is found by its class name; it needs no title, size or visibility.
  wc.lpszClassName = "KVVLM_STARTUP_APP";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, "KVVLM_STARTUP_APP", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, window);
  EXPECT_TRUE(system.isMailRunning(TRUE));
  EXPECT_EQ("2", MailTest::setting(XE_KEY_MAILACTIVE));
  DestroyWindow(window);
  // With no user the client is not running. The window is already destroyed, so nothing sets the 0
  // back to 2.
  become("");
  setting(XE_KEY_MAILACTIVE, "0");
  EXPECT_FALSE(system.isMailRunning(FALSE));
  EXPECT_EQ("0", MailTest::setting(XE_KEY_MAILACTIVE));
}

}  // namespace
