// XCHLINK's calls on alice's desktop: sending (recipients, attachments,
// the send form, the client options), resolving, validating, the address
// book, the user and the identity cache, marking and deleting by message
// id, the session's life and the blocks it hands out.
#include <algorithm>
#include <cstring>

#include "XchlinkFixture.h"
#include "postoffice/mailmessage.h"
#include "testsupport/tempdesktop.h"

namespace {

using Recips = std::vector<std::pair<const char*, const char*>>;

// Fixture for the tests below. A call into the library is checked by its traces: messages in the
// post office, lines in the log, profile settings and boxes shown. Each test calls load() itself,
// because some things have to be set up first: the tests that read the log call debugLog() before
// it, and the test without a session switches the user before it.
class XchlinkTest : public XchlinkFixture {
 protected:
  // The messages of a mailbox, in delivery order.
  std::vector<vlm::po::MailMessage> mailOf(const std::string& user) const {
    // A message that cannot be read or parsed is left out, so it shows up as a wrong count in the
    // calling test. Callers therefore assert the size before they index the result.
    std::vector<vlm::po::MailMessage> mail;
    auto box = office_.postOffice().mailbox(user);
    for (const auto& e : box.list()) {
      std::string bytes, why;
      vlm::po::MailMessage m;
      if (box.read(e.id, bytes) == vlm::po::Status::Ok && vlm::po::readMime(bytes, m, why)) mail.push_back(m);
    }
    return mail;
  }
  // A message for alice as another desktop delivers it; its plain id.
  std::string deliverToAlice(const std::string& subject) {
    // This is the post office's own id. The library's calls take the text form instead, which the
    // tests get by passing this id through messageId().
    std::string id;
    office_.postOffice().mailbox("alice").deliver(
        "From: Bob Baker <bob>\nX-Velmora-Message-Class: IPM.KORVANE VLM.READER\nSubject: " + subject + "\n\nbody\n",
        id);
    return id;
  }
  // The recipients a resolve gives, one a name, as "name|address|flags".
  std::vector<std::string> resolved(const char* names, LONG* rc, FLAGS flags = 0) {
    // The call takes a writable LPSTR, so it gets a copy with its terminating null (hence the +
    // 1). Comparing the copy with the original afterwards shows whether the call cut the list up
    // in place.
    std::vector<char> text(names, names + std::strlen(names) + 1);
    lpMapiRecipDesc recips = nullptr;
    *rc = XCHLINKResolveName(0, text.data(), flags, 0, &recips);
    EXPECT_STREQ(names, text.data()) << "the caller's text is left as it was";
    // One semicolon fewer than names: "Bob Baker;alice;bobby" has two, so at most three records
    // are read. A call that leaves the pointer null gives an empty list.
    return describe(recips, ULONG(1 + std::count(names, names + std::strlen(names), ';')));
  }
  // Takes over the block: the records are copied into strings and then freed, so the caller must
  // not use the pointer afterwards.
  std::vector<std::string> describe(lpMapiRecipDesc recips, ULONG max) {
    std::vector<std::string> out;
    // The bound comes first in the test, so no record past max is looked at even when no nameless
    // record ends the array.
    for (ULONG i = 0; recips && i < max && recips[i].lpszName; ++i)
      out.push_back(std::string(recips[i].lpszName) + "|" + recips[i].lpszAddress + "|" +
                    std::to_string(recips[i].ulReserved));
    if (recips) {
      EXPECT_EQ(0, XCHLINKFreeBuffer(recips));
    }
    return out;
  }
  // Builds the two parallel arrays the call expects, entry i of both belonging to pair i. They
  // point straight at the caller's literals, so the call must not write to them.
  std::vector<ULONG> validate(std::vector<std::pair<const char*, const char*>> pairs, LONG* rc) {
    std::vector<LPSTR> names, addresses;
    for (auto& [n, a] : pairs) {
      names.push_back(const_cast<char*>(n));
      addresses.push_back(const_cast<char*>(a));
    }
    // 9 is none of the results 0, 1 and 2, so an entry the call never filled in stands out.
    std::vector<ULONG> results(pairs.size(), 9);
    *rc = XCHLINKValidateNamesAndAddresses(names.data(), addresses.data(), ULONG(pairs.size()), results.data());
    return results;
  }
};

TEST_F(XchlinkTest, AWorkflowMessageGoesOutWithItsAttachmentAndACopyInSentItems) {
  load();
  // The file is 70003 bytes long, more than a 16-bit length can hold, and its different tail shows
  // whether the last bytes arrived.
  std::string wfl = file("TASKWAY.WFL", std::string(70000, 'w') + "end");
  ASSERT_EQ(S_OK, send({{"Bob Baker", "MS:bob"}, {"Bobby Tables", "bobby"}}, "Approve", "IPM.KORVANE VLM.READER",
                       {wfl}));
  auto bob = mailOf("bob");
  ASSERT_EQ(1u, bob.size());
  EXPECT_EQ("IPM.KORVANE VLM.READER", bob[0].messageClass);
  EXPECT_EQ("Approve", bob[0].subject);
  EXPECT_EQ("alice", bob[0].from.address);
  ASSERT_EQ(1u, bob[0].attachments.size());
  EXPECT_EQ("TASKWAY.WFL", bob[0].attachments[0].name);
  // Compared as a truth value, so a failure does not print both 70003-byte strings.
  EXPECT_TRUE(bob[0].attachments[0].bytes == std::string(70000, 'w') + "end");
  ASSERT_EQ(1u, mailOf("bobby").size()) << "a bare address is of the default type";
  // Bob's copy names both recipients, not just the one it was delivered to.
  EXPECT_EQ(2u, bob[0].to.size());
  // No client options in the profile: a copy in sent items, no receipts.
  EXPECT_EQ(1u, folders("alice").box("Sent Items").list().size());
  // rfind with position 0 matches only at the start of the text, so this is a prefix test on the
  // property's tag.
  for (const auto& p : bob[0].properties) EXPECT_NE(0u, p.rfind("0029 ", 0)) << "no read receipt asked: " << p;

  // A graph goes out urgent; a message without class is a note.
  ASSERT_EQ(S_OK, send({{"Bob Baker", "MS:bob"}}, "Graph", "IPM.KORVANE VLM.GRAPH"));
  ASSERT_EQ(S_OK, send({{"Bob Baker", "MS:bob"}}, "Note", nullptr));
  bob = mailOf("bob");
  ASSERT_EQ(3u, bob.size());
  // The prefix "0026 0003 " is ten characters, so "0026 0003 1" gives "1". A message without the
  // property gives "-", which keeps a missing priority apart from a priority of 0.
  auto priority = [](const vlm::po::MailMessage& m) {
    for (const auto& p : m.properties)
      if (p.rfind("0026 0003 ", 0) == 0) return p.substr(10);
    return std::string("-");
  };
  // Mail is in delivery order: index 0 is the workflow message, 1 the graph and 2 the note.
  EXPECT_EQ("1", priority(bob[1]));
  EXPECT_EQ("0", priority(bob[2]));
  EXPECT_EQ("IPM.NOTE", bob[2].messageClass);
}

TEST_F(XchlinkTest, RecipientAddressesAreConvertedByTheirType) {
  debugLog();
  load();
  // The result is not checked, since only the logged conversion matters here: INTERNET becomes
  // SMTP, an address without a type gets MS, and "MS:dave:x" keeps "dave:x" whole.
  send({{"Carol", "INTERNET:carol@example.org"}, {"Bob Baker", "bob"}, {"Dave", "MS:dave:x"}}, "s", "IPM.NOTE");
  std::string log = logText();
  EXPECT_NE(std::string::npos, log.find("pae n=[Carol], type=[SMTP] a=[carol@example.org]")) << log;
  EXPECT_NE(std::string::npos, log.find("pae n=[Bob Baker], type=[MS] a=[bob]"));
  EXPECT_NE(std::string::npos, log.find("pae n=[Dave], type=[MS] a=[dave:x]")) << "split at the first colon";
}

TEST_F(XchlinkTest, UnderMailTypeFourABareAddressIsOfTypeZqp) {
  debugLog();
  load("4");
  LONG rc = 0;
  // Only the log counts, so the results are dropped. The same bare "bob" is logged as type MS in
  // the test above, under the default mail type.
  validate({{"Bob Baker", "bob"}}, &rc);
  EXPECT_NE(std::string::npos, logText().find("pae n=[Bob Baker], type=[ZQP] a=[bob]")) << logText();
}

TEST_F(XchlinkTest, AnAttachmentThatCannotBeReadFailsTheSendBeforeItIsSubmitted) {
  load();
  std::string good = file("GOOD.WFL", "workflow");
  std::string missing = vlm::windowsPath(dir_.path() + "/MISSING.WFL");
  // The readable file stands before the missing one, so one good attachment must not be enough for
  // the message to go out.
  LONG rc = send({{"Bob Baker", "MS:bob"}}, "Approve", "IPM.KORVANE VLM.READER", {good, missing});
  EXPECT_LT(rc, 0);
  EXPECT_EQ(0u, office_.messagesOf("bob")) << "nothing went out without its workflow file";
  EXPECT_TRUE(folders("alice").box("Sent Items").list().empty());
}

TEST_F(XchlinkTest, AFailedOneOffEntryFailsABackgroundSendAndLeavesTheFormToTheUser) {
  load();
  // An address type without an address: no one-off entry can be made.
  LONG rc = send({{"Bob Baker", "MS:"}}, "background", "IPM.NOTE");
  EXPECT_LT(rc, 0);
  EXPECT_FALSE(boxShown("background")) << "a background send never shows the form";
  EXPECT_EQ(0u, office_.messagesOf("bob"));
  // Asked for the form, the user addresses the message there afresh.
  ::setenv("VELMORA_MSGBOX", "CANCEL Send*", 1);
  // The same bad recipient that failed the background send is no error here: the form opens, and
  // the result is the user's cancel.
  EXPECT_EQ(MAPI_E_USER_CANCEL, send({{"Bob Baker", "MS:"}}, "with the form", "IPM.NOTE", {}, MAPI_DIALOG));
  EXPECT_TRUE(boxShown("\"with the form\" to (nobody)"));
  ::setenv("VELMORA_MSGBOX", "OK Send*", 1);
  EXPECT_EQ(S_OK, send({{"Bob Baker", "MS:bob"}}, "formed", "IPM.NOTE", {}, MAPI_DIALOG));
  EXPECT_TRUE(boxShown("\"formed\" to Bob Baker"));
  // Of the three sends only the last delivers; the first failed and the second was cancelled.
  EXPECT_EQ(1u, office_.messagesOf("bob"));
}

TEST_F(XchlinkTest, ResolvingNamesExactAmbiguousAndUnknown) {
  load();
  LONG rc = 0;
  // The records come back in the order of the names. "alice" and "bobby" are mailbox names, and
  // are answered with their display names.
  EXPECT_EQ((std::vector<std::string>{"Bob Baker|MS:bob|0", "Alice Able|MS:alice|0", "Bobby Tables|MS:bobby|0"}),
            resolved("Bob Baker;alice;bobby", &rc));
  EXPECT_EQ(S_OK, rc);
  // "Bo" begins both Bob Baker and Bobby Tables. Without the dialog no candidate is handed back,
  // only the failure.
  EXPECT_TRUE(resolved("Bo", &rc).empty());
  EXPECT_EQ(MAPI_E_AMBIGUOUS_RECIP, rc);
  EXPECT_TRUE(resolved("nobody here", &rc).empty());
  EXPECT_EQ(MAPI_E_NOT_FOUND, rc);
  // With the dialog the user picks one of the ambiguous names.
  ::setenv("VELMORA_MSGBOX", "OK Check names*", 1);
  EXPECT_EQ(std::vector<std::string>{"Bob Baker|MS:bob|0"}, resolved("Bo", &rc, MAPI_DIALOG));
  EXPECT_EQ(S_OK, rc);
}

TEST_F(XchlinkTest, ValidationTellsMatchUnknownAndAnotherAddress) {
  debugLog();
  load();
  LONG rc = 0;
  auto results = validate({{"Bob Baker", "MS:bob"}, {"Nobody", "MS:nobody"}, {"Bob Baker", "MS:bobby"},
                           {"Bobby Tables", "bobby"}},
                          &rc);
  // The call succeeds although two entries do not match: the verdict on each pair is in the
  // results, not in the return value.
  EXPECT_EQ(S_OK, rc);
  EXPECT_EQ((std::vector<ULONG>{0, 1, 2, 0}), results);
  // Resolved once, a name whose cached address matches needs no address book.
  resolved("Alice Able", &rc);
  // The log is counted before and after the next call. An unchanged count shows that the answer
  // came from the cache, without entering the address book check.
  size_t before = count(logText(), "mapires:HrValidateNameAddrList(E)");
  EXPECT_EQ(std::vector<ULONG>{0}, validate({{"Alice Able", "MS:alice"}}, &rc));
  EXPECT_EQ(before, count(logText(), "mapires:HrValidateNameAddrList(E)"));
  EXPECT_EQ(std::vector<ULONG>{2}, validate({{"Alice Able", "MS:bob"}}, &rc)) << "the cache does not decide a mismatch";
}

TEST_F(XchlinkTest, ARecipientWithACachedNameButAnotherAddressGetsTheMailAtTheAddressGiven) {
  load();
  LONG rc = 0;
  ASSERT_EQ(std::vector<std::string>{"Alice Able|MS:alice|0"}, resolved("Alice Able", &rc));  // now cached
  // The name is cached with MS:alice, but the explicit MS:bob must win, or the mail would reach
  // the wrong person.
  ASSERT_EQ(S_OK, send({{"Alice Able", "MS:bob"}}, "to the address given", "IPM.NOTE"));
  ASSERT_EQ(S_OK, send({{"Alice Able", ""}}, "to the cached one", "IPM.NOTE"));
  auto bob = mailOf("bob");
  ASSERT_EQ(1u, bob.size());
  EXPECT_EQ("to the address given", bob[0].subject);
  auto alice = mailOf("alice");
  ASSERT_EQ(1u, alice.size()) << "a name alone takes the cached address";
  EXPECT_EQ("to the cached one", alice[0].subject);
}

TEST_F(XchlinkTest, TheAddressBookGivesTheChosenNamesAndOneOnCancel) {
  load();
  // The first preset has a name only and the second an address too. Both must come back with full
  // addresses.
  MapiRecipDesc preset[] = {{0, MAPI_TO, const_cast<char*>("Bob Baker"), nullptr, 0, nullptr},
                            {0, MAPI_TO, const_cast<char*>("Bobby Tables"), const_cast<char*>("MS:bobby"), 0, nullptr}};
  ULONG count = 9;
  lpMapiRecipDesc chosen = nullptr;
  ::setenv("VELMORA_MSGBOX", "OK Address book*", 1);
  ASSERT_EQ(S_OK, XCHLINKAddress(0, const_cast<char*>("Route to"), 1, nullptr, 2, preset, 0, 0, &count, &chosen));
  ASSERT_EQ(2u, count);
  EXPECT_EQ((std::vector<std::string>{"Bob Baker|MS:bob|0", "Bobby Tables|MS:bobby|0"}), describe(chosen, count));
  ::setenv("VELMORA_MSGBOX", "CANCEL Address book*", 1);
  count = 9;
  EXPECT_EQ(1, XCHLINKAddress(0, nullptr, 1, nullptr, 1, preset, 0, 0, &count, &chosen));
  EXPECT_EQ(0u, count);
  // The pointer still held the block freed by describe(), so null shows that cancelling clears it,
  // just as 0 replaces the 9 in count.
  EXPECT_EQ(nullptr, chosen);
}

TEST_F(XchlinkTest, WhoamiAnswersTheUserAndKeepsItPerProfile) {
  load();
  char name[256] = "x", address[256] = "x";
  EXPECT_EQ(E_INVALIDARG, XCHLINKWhoami(nullptr, address));
  ASSERT_EQ(0, XCHLINKWhoami(name, address));
  EXPECT_STREQ("Alice Able", name);
  EXPECT_STREQ("MS:alice", address);
  const std::string key = "Velmora1.0\\Messaging\\Profiles\\Default";
  EXPECT_EQ("Alice Able", vlm::test::MailInstallation::setting(key + "\\Name"));
  EXPECT_EQ("MS:alice", vlm::test::MailInstallation::setting(key + "\\Address"));
  // A user the mail system calls unknown is the profile's last known one.
  vlm::test::MailInstallation::setting("Velmora1.0\\Messaging\\Unknown", "alice able");
  // These values differ from Alice Able and MS:alice, so the answer below can only come from the
  // stored profile.
  vlm::test::MailInstallation::setting(key + "\\Name", "Alice Before");
  vlm::test::MailInstallation::setting(key + "\\Address", "MS:before");
  ASSERT_EQ(0, XCHLINKWhoami(name, address));
  EXPECT_STREQ("Alice Before", name);
  EXPECT_STREQ("MS:before", address);
}

TEST_F(XchlinkTest, WhoamiWithoutASessionFailsWithEmptyBuffers) {
  ASSERT_TRUE(office_.useAs(""));
  load();
  // The buffers start as "x", so the empty strings below show that the failing call cleared them
  // itself.
  char name[256] = "x", address[256] = "x";
  EXPECT_LT(XCHLINKWhoami(name, address), 0);
  EXPECT_STREQ("", name);
  EXPECT_STREQ("", address);
}

TEST_F(XchlinkTest, MessagesAreMarkedAndDeletedByTheirMessageIds) {
  load();
  std::string id = deliverToAlice("first");
  std::string text = messageId(id);
  ASSERT_EQ(S_OK, XCHLINKMarkAsRead(text.data()));
  EXPECT_TRUE(office_.postOffice().mailbox("alice").find(id)->hasFlag('S'));
  ASSERT_EQ(S_OK, XCHLINKDeleteMail(text.data()));
  EXPECT_FALSE(folders("alice").find(id)) << "gone from every folder";
  // What is gone, or no message id at all, is a failure, never success.
  EXPECT_LT(XCHLINKMarkAsRead(text.data()), 0);
  EXPECT_LT(XCHLINKDeleteMail(text.data()), 0);
  char empty[] = "";
  EXPECT_LT(XCHLINKMarkAsRead(empty), 0);
  EXPECT_LT(XCHLINKDeleteMail(empty), 0);
  EXPECT_LT(XCHLINKMarkAsRead(nullptr), 0);
  // The id of something that is no message: a folder's.
  char folder[] = "0?";  // the single byte 0x0F
  // The text is well formed: "0" gives the high bits 0 and "?" the low bits 15. So this failure is
  // about what the id names, unlike the empty text above.
  EXPECT_LT(XCHLINKMarkAsRead(folder), 0);
}

TEST_F(XchlinkTest, OneLogOnPerProcessUntilTheLibraryLetsGo) {
  debugLog();
  load();
  char name[256], address[256];
  LONG rc = 0;
  ASSERT_EQ(0, XCHLINKWhoami(name, address));
  resolved("alice", &rc);
  ASSERT_EQ(S_OK, send({{"Bob Baker", "MS:bob"}}, "s", "IPM.NOTE"));
  // Whoami, the resolve and the send share one session, so the log holds a single logon for all
  // three.
  EXPECT_EQ(1u, count(logText(), "mapires:MAPILogonEx flags=0x100021"));
  XCHLINKReleaseResources();
  ASSERT_EQ(0, XCHLINKWhoami(name, address));
  // The log keeps the first logon, so 2 means exactly one new logon since the release.
  EXPECT_EQ(2u, count(logText(), "mapires:MAPILogonEx flags="));
  // Ended and started again.
  XCHLINKShutdown();
  XCHLINKInitMAPI();
  ASSERT_EQ(0, XCHLINKWhoami(name, address));
}

TEST_F(XchlinkTest, MailRunsWhileTheClientsProcessRuns) {
  load();
  EXPECT_EQ(0, XCHLINKIsMailRunning());
  vlm::test::ChildProcess client({vlm::test::binDir() + "/../tests/exchng32"});
  ASSERT_TRUE(client.started());
  // Asked once the client runs as itself (not while it is being started).
  std::string line;
  ASSERT_TRUE(client.readLine(line, std::chrono::seconds(60)));
  ASSERT_EQ("running", line);
  EXPECT_EQ(1, XCHLINKIsMailRunning());
  client.closeInput();
  ASSERT_TRUE(client.wait(std::chrono::seconds(60)).has_value()) << "the client ends when its input closes";
  // Asked only after wait() has seen the client end, or its process might still be found.
  EXPECT_EQ(0, XCHLINKIsMailRunning());
}

TEST_F(XchlinkTest, FreeBufferFreesSimpleMapiBlocksAndRefusesOthers) {
  load();
  std::string id = deliverToAlice("read through Simple MAPI");
  LHANDLE session = 0;
  // This session is opened by the test through Simple MAPI, and the test closes it at the end. The
  // library is only asked to free the block read through it.
  ASSERT_EQ(SUCCESS_SUCCESS, MAPILogon(0, nullptr, nullptr, 0, 0, &session));
  lpMapiMessage m = nullptr;
  std::string text = messageId(id);
  ASSERT_EQ(SUCCESS_SUCCESS, MAPIReadMail(session, 0, text.data(), MAPI_PEEK, 0, &m));
  EXPECT_STREQ("read through Simple MAPI", m->lpszSubject);
  EXPECT_EQ(0, XCHLINKFreeBuffer(m));
  // Only the address is passed again; nothing may be read through m after the first free.
  EXPECT_NE(0, XCHLINKFreeBuffer(m)) << "freed once only";
  int onStack = 0;
  // An address that came from no allocator must be refused by an error result.
  EXPECT_NE(0, XCHLINKFreeBuffer(&onStack));
  MAPILogoff(session, 0, 0, 0);
}

}  // namespace
