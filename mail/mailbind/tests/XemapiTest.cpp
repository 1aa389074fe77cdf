// The mail interface over Simple MAPI (mail type 0): sending, reading back
// a workflow message and its attachment, the current user, start-up and
// shut-down, names and the address book.
#include <cstring>

#include "XemapiFixture.h"

namespace {

// Runs the interface end to end against a fresh post office, with alice as the sending user. Tests
// switch users with useAs, send through the fixture, and check the outcome both in the returned
// codes and in the mailbox or registry. Several begin with XEMAPIIsMailRunning(0), because that
// call sets the running flag which other calls then test. The steps inside a test build on each
// other, so their order matters.
class XemapiTest : public XemapiFixture {};

TEST_F(XemapiTest, ErrorStringsNameEveryCode) {
  struct {
    ULONG code;
    const char* text;
  } cases[] = {{0, "SUCCESS"},
               {1, "USER_ABORT"},
               {7, "UNKNOWN"},
               {11, "E_ATTACHMENT_NOT_FOUND "},
               {26, "E_NOT_SUPPORTED"},
               {27, "UNKNOWN"},
               {0xC009, "XEMAPI_E_MAILDEADLOCK"},
               {0xC010, "XEMAPI_E_DATADEADLOCK"},
               {0xC019, "UNKNOWN"},
               {0xC112, "XEMAPI_E_QPXTDMARKCOMPLETED"}};
  // The comparison is exact, so the blank at the end of the text for code 11 belongs to it. Codes
  // in the gaps, such as 7, 27 and 0xC019, must answer UNKNOWN and not a neighbour's name.
  for (const auto& c : cases) EXPECT_STREQ(c.text, XEMAPIErrorString(c.code)) << c.code;
}

TEST_F(XemapiTest, AWorkflowMessageAndItsAttachmentComeBackWhole) {
  ASSERT_EQ(1u, XEMAPIIsMailRunning(0));
  std::string bytes(300000, '\0');
  // The bytes run 7, 20, 33 and so on, and go through all 256 values, zero included, before
  // repeating. A copy that stopped at a zero byte or changed line ends would show.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 13 + 7);
  ASSERT_EQ(0u, send("bob", "Work item", "IPM.KORVANE VLM.READER", {file("TASKWAY.WFL", bytes)}));
  ASSERT_EQ(0u, send("bob", "Graph", "IPC.KORVANE VLM.GRAPH", {file("g.ymg", "graph")}));
  ASSERT_TRUE(office_.useAs("bob"));
  auto entries = office_.postOffice().mailbox("bob").list();
  ASSERT_EQ(2u, entries.size());
  // Relies on the mailbox listing the messages in the order they were sent.
  std::string work = entries[0].id, graph = entries[1].id;

  // Delivery: the attachment's path, the time, the class, the kind.
  WORD kind = 0;
  char path[260] = "x";
  char cls[XEMAPI_CLASS_SIZE] = "";
  time_t received = 0;
  // Command 7 delivers; command 1 further down asks just for the kind.
  ASSERT_EQ(0u, XEMAPIProcessCustomMessages(work.data(), 7, &kind, path, sizeof path, &received, cls));
  EXPECT_EQ(1, kind);
  EXPECT_STREQ("IPM.KORVANE VLM.READER", cls);
  EXPECT_LT(std::abs(long(time(nullptr) - received)), 120L);
  EXPECT_TRUE(bytes == vlm::test::readFile(vlm::hostPath(path)));
  EXPECT_FALSE(office_.postOffice().mailbox("bob").find(work)->hasFlag('S')) << "delivery peeks";
  ASSERT_EQ(0u, XEMAPIProcessCustomMessages(graph.data(), 7, &kind, path, sizeof path, &received, cls));
  // The deliver kind 1 seen above plus 8 for a graph message.
  EXPECT_EQ(9, kind) << "a graph message";
  // A null class buffer is allowed when the class is not wanted.
  EXPECT_EQ(0u, XEMAPIProcessCustomMessages(graph.data(), 1, &kind, path, sizeof path, &received, nullptr));
  EXPECT_EQ(4, kind);
  EXPECT_EQ(XEMAPI_E_INVALIDCMD, XEMAPIProcessCustomMessages(graph.data(), 3, &kind, path, sizeof path, &received, nullptr));

  // The attachment again, now reading it: it becomes read.
  char small[8];
  // Eight bytes can't hold the attachment's path, so the call must refuse and not hand back a cut
  // one.
  EXPECT_EQ(XEMAPI_E_OUTOFSPACE, XEMAPIGetEmailAttachment(work.data(), small, sizeof small, &received));
  ASSERT_EQ(0u, XEMAPIGetEmailAttachment(work.data(), path, sizeof path, &received));
  EXPECT_TRUE(bytes == vlm::test::readFile(vlm::hostPath(path)));
  // The same flag that delivery left unset: fetching the attachment reads without the peek.
  EXPECT_TRUE(office_.postOffice().mailbox("bob").find(work)->hasFlag('S'));
  time_t when = 0;
  EXPECT_EQ(0u, XEMAPITimeReceived(graph.data(), &when));
  EXPECT_EQ(received, when);

  ASSERT_EQ(0u, XEMAPIDeleteMail(0, work.data(), 0, 0));
  // A second delete gives the MAPI code itself, while the read below turns its failure into
  // XEMAPI_E_MAPIREAD.
  EXPECT_EQ(ULONG(MAPI_E_INVALID_MESSAGE), XEMAPIDeleteMail(0, work.data(), 0, 0));
  lpMapiMessage message = nullptr;
  EXPECT_EQ(XEMAPI_E_MAPIREAD, XEMAPIReadMail(0, work.data(), 0, 0, &message));
}

TEST_F(XemapiTest, AMessageWithoutAttachmentIsNoWorkflowMessage) {
  ASSERT_EQ(1u, XEMAPIIsMailRunning(0));
  ASSERT_EQ(0u, send("alice", "plain"));
  std::string id = firstId("alice");
  WORD kind = 0;
  char path[260];
  time_t t = 0;
  // The read itself works; the code comes from the search for the first attachment and is passed
  // on at the end of delivery.
  EXPECT_EQ(XEMAPI_E_INVALIDMSG, XEMAPIProcessCustomMessages(id.data(), 7, &kind, path, sizeof path, &t, nullptr));
  EXPECT_EQ(XEMAPI_E_INVALIDMSG, XEMAPIGetEmailAttachment(id.data(), path, sizeof path, &t));
  // Under type 0 this takes the last route, an envelope read without the peek, and the flag
  // checked next proves that it is enough.
  EXPECT_EQ(0u, XEMAPIMarkAsRead(id.data()));
  EXPECT_TRUE(office_.postOffice().mailbox("alice").find(id)->hasFlag('S'));
  // The marks only the object interface keeps are nothing here.
  EXPECT_EQ(0u, XEMAPIMarkHidden(id.data(), 1));
  EXPECT_EQ(0u, XEMAPIMarkCompleted(id.data(), 1));
  EXPECT_EQ(0u, XEMAPIMarkDeadline(id.data(), 2000, 5, 31, 17, 0, 0));
  EXPECT_EQ(0u, XEMAPIMarkAsUnread(id.data()));
  EXPECT_EQ(0u, XEMAPIDeliverByPollingInbox(0, 0));
}

TEST_F(XemapiTest, WithoutRunningMailTheCallsRefuse) {
  // With no user the silent log-on fails, and for type 0 that log-on is the running test.
  ASSERT_TRUE(office_.useAs(""));
  EXPECT_EQ(0u, XEMAPIIsMailRunning(0));
  EXPECT_EQ(XEMAPI_E_NOMAILAPP, send("bob", "x"));
  EXPECT_EQ(XEMAPI_E_NOMAILAPP, XEMAPIWhoami(nullptr, nullptr));
  // Refused, although the mark would do nothing under this mail type: the running check comes
  // first.
  EXPECT_EQ(XEMAPI_E_NOMAILAPP, XEMAPIMarkHidden(const_cast<char*>("x"), 1));
  lpMapiMessage message = nullptr;
  EXPECT_EQ(XEMAPI_E_MAPIREAD, XEMAPIReadMail(0, const_cast<char*>("x"), 0, 0, &message))
      << "a read that gave no message is a failed read";
  WORD kind = 0;
  char path[8];
  // Delivery does not ask whether mail runs, so the failed read is what comes back.
  EXPECT_EQ(XEMAPI_E_MAPIREAD, XEMAPIProcessCustomMessages(const_cast<char*>("x"), 7, &kind, path, 8, nullptr, nullptr));
  EXPECT_EQ(0u, XEMAPIFreeBuffer(nullptr));
}

TEST_F(XemapiTest, MailActiveDecidesWhileItIsSet) {
  setting(XE_KEY_MAILACTIVE, "1");
  ASSERT_TRUE(office_.useAs(""));
  // There is no user, so a log-on would fail; the yes can come only from the setting.
  EXPECT_EQ(1u, XEMAPIIsMailRunning(0)) << "1: the client started";
  setting(XE_KEY_MAILACTIVE, "4");
  // Depends on the call before it, which left the running flag at 1.
  EXPECT_EQ(1u, XEMAPIIsMailRunning(0)) << "4 or more: as the last call left it";
  setting(XE_KEY_MAILACTIVE, "2");
  // The missing window clears the flag, and the log-on tried afterwards fails as well.
  EXPECT_EQ(0u, XEMAPIIsMailRunning(0)) << "2 without the start-up window, and no client";
}

TEST_F(XemapiTest, TheUserIsLookedUpOnceAndCachedForEveryProgram) {
  char name[XEMAPI_NAME_SIZE] = "", address[XEMAPI_NAME_SIZE] = "";
  ASSERT_EQ(0u, XEMAPIWhoami(name, address));
  EXPECT_STREQ("Alice Able", name);
  EXPECT_STREQ("alice", address);
  EXPECT_EQ("Alice Able", setting(XE_KEY_USERNAME));
  EXPECT_EQ("alice", setting(XE_KEY_USERADDRESS));
  // Only the registry name is changed. Its return below shows that the registry is read on each
  // call, ahead of the name already in the block.
  setting(XE_KEY_USERNAME, "Cached Name");
  ASSERT_EQ(0u, XEMAPIWhoami(name, address));
  EXPECT_STREQ("Cached Name", name) << "the cache answers";
  // Another process of the desktop sees the same user.
  auto other = vlm::test::runProgram({vlm::test::binDir() + "/../tests/xemapi_helper", "whoami"});
  // The new name with the old address: both come from the registry, where the address was not
  // touched.
  EXPECT_EQ("0 Cached Name alice\n", other.output);
}

TEST_F(XemapiTest, StartupShutdownAndTheSameUser) {
  ASSERT_EQ(0u, XEMAPIStartup());
  EXPECT_EQ("2", setting(XE_KEY_MAILACTIVE));
  // A user is known but no address has been saved, which counts as the same user.
  EXPECT_EQ(1u, XEMAPIIsSameUser()) << "nothing saved yet";
  EXPECT_EQ(0u, XEMAPIShutdown());
  EXPECT_EQ("", setting(XE_KEY_USERNAME));
  EXPECT_EQ("0", setting(XE_KEY_MAILACTIVE));
  // Shut-down has given the registry token back.
  EXPECT_EQ("0", setting("QPWF\\MailToken"));
  ASSERT_EQ(0u, XEMAPIStartup());
  // Now there is a real comparison: alice was saved by the shut-down and is found again.
  EXPECT_EQ(1u, XEMAPIIsSameUser());
  EXPECT_EQ(0u, XEMAPIShutdown());
  ASSERT_TRUE(office_.useAs("bob"));
  // Shut-down left 0 here; with 1 the running test says yes from the setting alone.
  setting(XE_KEY_MAILACTIVE, "1");
  ASSERT_EQ(0u, XEMAPIStartup());
  // The shut-down emptied the cached user, so start-up found bob, while the saved address is still
  // alice.
  EXPECT_EQ(0u, XEMAPIIsSameUser()) << "another user than at the last shut-down";
}

TEST_F(XemapiTest, NamesResolveValidateAndTheAddressBookAnswers) {
  ASSERT_EQ(1u, XEMAPIIsMailRunning(0));
  // A pointer that is not null, to prove that a failed resolve clears it.
  lpMapiRecipDesc r = reinterpret_cast<lpMapiRecipDesc>(1);
  EXPECT_EQ(ULONG(MAPI_E_UNKNOWN_RECIPIENT), XEMAPIResolveName(0, const_cast<char*>("zed"), 0, 0, &r));
  EXPECT_EQ(nullptr, r) << "null on any failure";
  ASSERT_EQ(0u, XEMAPIResolveName(0, const_cast<char*>("Bob Baker"), 0, 0, &r));
  EXPECT_STREQ("bob", r->lpszAddress);
  EXPECT_EQ(0u, XEMAPIFreeBuffer(r));

  const char* names[] = {"Bob Baker", "Bobby Tables", "nobody", "Alice Able"};
  const char* addresses[] = {"BOB", "bob", "x", "alice"};
  ULONG results[4] = {9, 9, 9, 9};
  // One entry for each outcome: Bobby Tables resolves but not to bob, which gives 2, and nobody
  // does not resolve, which gives 4.
  ASSERT_EQ(0u, XEMAPIValidateNamesAndAddresses(const_cast<LPSTR*>(names), const_cast<LPSTR*>(addresses), 4, results));
  EXPECT_EQ(0u, results[0]) << "the same address in other letters";
  EXPECT_EQ(2u, results[1]);
  EXPECT_EQ(4u, results[2]);
  EXPECT_EQ(0u, results[3]);
  ULONG untouched = 9;
  // With count 0 not even the first result is cleared, so the 9 stays.
  EXPECT_EQ(0u, XEMAPIValidateNamesAndAddresses(const_cast<LPSTR*>(names), const_cast<LPSTR*>(addresses), 0, &untouched));
  EXPECT_EQ(9u, untouched);
  EXPECT_EQ(XEMAPI_E_INVALID_ARGS, XEMAPIValidateNamesAndAddresses(nullptr, nullptr, 1, results));

  MapiRecipDesc preset{0, MAPI_TO, nullptr, const_cast<char*>("bob"), 0, nullptr};
  ULONG count = 0;
  lpMapiRecipDesc chosen = nullptr;
  ASSERT_EQ(0u, XEMAPIAddress(0, const_cast<char*>("Pick"), 1, nullptr, 1, &preset, 0, 0, &count, &chosen));
  ASSERT_EQ(1u, count);
  EXPECT_STREQ("Bob Baker", chosen->lpszName);
  XEMAPIFreeBuffer(chosen);
  ::setenv("VELMORA_MSGBOX", "CANCEL Address book*", 1);
  // The setting above makes the address book box answer Cancel; the fixture removes it again after
  // the test.
  EXPECT_EQ(ULONG(MAPI_USER_ABORT), XEMAPIAddress(0, nullptr, 1, nullptr, 1, &preset, 0, 0, &count, &chosen));
}

TEST_F(XemapiTest, TheFirstProcessFixesTheMailTypeForAll) {
  setting("Velmora1.0\\Messaging\\Type", "4");
  // The first question about the type fixes it, so the setting has to be written before this call
  // and the change below comes too late.
  ASSERT_EQ(1u, XEMAPIIsQuillPostXTD());
  setting("Velmora1.0\\Messaging\\Type", "1");
  EXPECT_EQ(1u, XEMAPIIsQuillPostXTD());
  auto other = vlm::test::runProgram({vlm::test::binDir() + "/../tests/xemapi_helper", "type"});
  EXPECT_EQ("type 4\n", other.output) << "while this process keeps the block";
}

}  // namespace
