// Simple MAPI over the post office, called as the mail interface library
// calls it.
#include <regex>

#include "MapiTest.h"
#include "user/msgboxlog.h"

namespace {

// Fixture for calls made the way the mail library makes them: session 0, so each call acts for
// whichever user the desktop has at that moment. Tests start as alice, and be() switches the user
// between sending and reading. Both helpers reduce a call to one value that a test can compare
// directly.
class SimpleMapiTest : public MapiTest {
 protected:
  // Sends from the desktop's user; answers the code.
  ULONG send(const char* to, const char* subject, const char* type = nullptr, const char* body = "Body",
             std::vector<std::string> paths = {}, FLAGS flags = 0) {
    // The text goes in as the address, with no display name, so a send through this helper is
    // resolved by address alone.
    MapiRecipDesc recip{0, MAPI_TO, nullptr, const_cast<char*>(to), 0, nullptr};
    std::vector<MapiFileDesc> files;
    // The descriptors point into the strings of `paths`, which is taken by value: its characters
    // are writable and live until MAPISendMail has returned.
    for (auto& p : paths) files.push_back(MapiFileDesc{0, 0, 0, p.data(), nullptr, nullptr});
    MapiMessage m{};
    m.lpszSubject = const_cast<char*>(subject);
    m.lpszNoteText = const_cast<char*>(body);
    m.lpszMessageType = const_cast<char*>(type);
    m.nRecipCount = 1;
    m.lpRecips = &recip;
    m.nFileCount = ULONG(files.size());
    m.lpFiles = files.empty() ? nullptr : files.data();
    return MAPISendMail(0, 0, &m, flags, 0);
  }
  // Gives the id found, or "rc=" and the code when the walk fails, so both outcomes can be
  // compared as text. An empty seed starts at the front; an id as seed continues behind that
  // message.
  std::string findNext(const char* seed = "", FLAGS flags = 0, const char* type = nullptr) {
    // The buffer has the long size even when MAPI_LONG_MSGID is not passed, so a refusal for
    // length comes from the flag, not from this array.
    char id[MAPI_LONG_MSGID_SIZE] = "";
    ULONG rc = MAPIFindNext(0, 0, const_cast<char*>(type), const_cast<char*>(seed), flags, 0, id);
    return rc == SUCCESS_SUCCESS ? id : "rc=" + std::to_string(rc);
  }
};

TEST_F(SimpleMapiTest, LogonIsTheDesktopsMailUser) {
  LHANDLE session = 0;
  EXPECT_EQ(SUCCESS_SUCCESS, MAPILogon(0, nullptr, nullptr, 0, 0, &session));
  EXPECT_NE(0u, session);
  EXPECT_EQ(SUCCESS_SUCCESS, MAPILogoff(session, 0, 0, 0));
  // The first logoff ended the session, so the same handle is now refused.
  EXPECT_EQ(MAPI_E_INVALID_SESSION, MAPILogoff(session, 0, 0, 0));
  EXPECT_EQ(MAPI_E_LOGIN_FAILURE, MAPILogon(0, const_cast<char*>("bob"), nullptr, 0, 0, &session));
  // A failed logon clears the handle; without that the value of the closed session would still
  // stand here.
  EXPECT_EQ(0u, session);
  be("nobody");
  EXPECT_EQ(MAPI_E_LOGIN_FAILURE, MAPILogon(0, nullptr, nullptr, 0, 0, &session));
  // With session 0 the send has to log on by itself, so it fails with the logon's code.
  EXPECT_EQ(MAPI_E_LOGIN_FAILURE, send("bob", "x"));
  lpMapiMessage m = nullptr;
  // The session is judged first: the id "x" is no message either, yet the answer is about the
  // session.
  EXPECT_EQ(MAPI_E_INVALID_SESSION, MAPIReadMail(4711, 0, const_cast<char*>("x"), 0, 0, &m));
}

TEST_F(SimpleMapiTest, AMessageSentIsReadBackWithItsFilesAndEnvelope) {
  std::string data(100000, '\0');
  // 31 is odd, so the low byte takes all 256 values before it repeats (0, 31, 62, and 0 again at i
  // = 256). Zero bytes and line ends are among them, which would expose an attachment handled as
  // text.
  for (size_t i = 0; i < data.size(); ++i) data[i] = char(i * 31);
  // A three-character body followed by a blank per attachment, the files at
  // the positions behind the body.
  MapiRecipDesc to[2] = {{0, MAPI_TO, const_cast<char*>("Bob"), const_cast<char*>("bob"), 0, nullptr},
                         {0, MAPI_CC, const_cast<char*>("Bobby Tables"), nullptr, 0, nullptr}};
  std::string p1 = file("TASKWAY.WFL", data), p2 = file("b.txt", "second");
  // In "abc  " the letters are at 0 to 2 and the blanks at 3 and 4, hence these positions. The
  // full path is also given as the file name.
  MapiFileDesc files[2] = {{0, 0, 3, p1.data(), p1.data(), nullptr}, {0, 0, 4, p2.data(), p2.data(), nullptr}};
  MapiMessage m{};
  m.lpszSubject = const_cast<char*>("Work item");
  m.lpszNoteText = const_cast<char*>("abc  ");
  m.lpszMessageType = const_cast<char*>("IPM.KORVANE VLM.READER");
  m.nRecipCount = 2;
  m.lpRecips = to;
  m.nFileCount = 2;
  m.lpFiles = files;
  ASSERT_EQ(SUCCESS_SUCCESS, MAPISendMail(0, 0, &m, 0, 0));

  be("bob");
  std::string id = findNext("", 0, "IPM.KORVANE VLM.READER");
  lpMapiMessage r = nullptr;
  // The peek leaves the message unread, which the flag check below relies on, as does the later
  // read that is to change this state.
  ASSERT_EQ(SUCCESS_SUCCESS, MAPIReadMail(0, 0, id.data(), MAPI_PEEK, 0, &r));
  EXPECT_STREQ("Work item", r->lpszSubject);
  EXPECT_STREQ("abc  ", r->lpszNoteText);
  EXPECT_STREQ("IPM.KORVANE VLM.READER", r->lpszMessageType);
  // Only the shape of the date is checked, as its value depends on when the test runs.
  EXPECT_TRUE(std::regex_match(r->lpszDateReceived, std::regex(R"(\d{4}/\d\d/\d\d \d\d:\d\d)"))) << r->lpszDateReceived;
  EXPECT_EQ(ULONG(MAPI_UNREAD), r->flFlags);
  EXPECT_STREQ("alice", r->lpOriginator->lpszAddress);
  EXPECT_STREQ("Alice Able", r->lpOriginator->lpszName);
  ASSERT_EQ(2u, r->nRecipCount);
  EXPECT_EQ(ULONG(MAPI_CC), r->lpRecips[1].ulRecipClass);
  // The copy recipient was sent with a display name only; the address was filled in from the
  // address book.
  EXPECT_STREQ("bobby", r->lpRecips[1].lpszAddress);
  ASSERT_EQ(2u, r->nFileCount);
  // Of the full path given as file name, only the last part arrives.
  EXPECT_STREQ("TASKWAY.WFL", r->lpFiles[0].lpszFileName);
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(0, std::string(r->lpFiles[0].lpszPathName).rfind("C:\\TEMP\\", 0));
  EXPECT_TRUE(data == vlm::test::readFile(vlm::hostPath(r->lpFiles[0].lpszPathName)));
  EXPECT_STREQ("b.txt", r->lpFiles[1].lpszFileName);
  EXPECT_EQ(SUCCESS_SUCCESS, MAPIFreeBuffer(r));

  // Envelope only, without the peek: the message becomes read.
  ASSERT_EQ(SUCCESS_SUCCESS, MAPIReadMail(0, 0, id.data(), MAPI_ENVELOPE_ONLY, 0, &r));
  EXPECT_EQ(nullptr, r->lpszNoteText);
  EXPECT_EQ(0u, r->nFileCount);
  EXPECT_EQ(nullptr, r->lpFiles);
  MAPIFreeBuffer(r);
  // Bob has a single message of this type and it now counts as read, so the unread walk ends at
  // once; 16 is the code of a walk that finds nothing.
  EXPECT_EQ("rc=16", findNext("", MAPI_UNREAD_ONLY, "IPM.KORVANE VLM.READER"));
  ASSERT_EQ(SUCCESS_SUCCESS, MAPIReadMail(0, 0, id.data(), MAPI_SUPPRESS_ATTACH, 0, &r));
  EXPECT_EQ(0u, r->flFlags) << "read now";
  EXPECT_EQ(0u, r->nFileCount);
  MAPIFreeBuffer(r);
}

TEST_F(SimpleMapiTest, FindNextWalksTheInboxInDeliveryOrder) {
  ASSERT_EQ(SUCCESS_SUCCESS, send("alice", "first"));
  ASSERT_EQ(SUCCESS_SUCCESS, send("alice", "graph", "IPC.KORVANE VLM.GRAPH"));
  ASSERT_EQ(SUCCESS_SUCCESS, send("alice", "second", "IPM.Note"));
  // A hand-written file in the mailbox that is not mail.
  vlm::test::writeFile(po().mailbox("alice").directory() + "/new/1.M000001P1Q1.bad", "\x7f\x45LF binary");
  std::vector<std::string> subjects;
  // Each id seeds the next step, and the first "rc=" answer ends the loop. Reading with MAPI_PEEK
  // keeps the walk from changing the messages it visits.
  for (std::string id = findNext(); id.rfind("rc=", 0) != 0; id = findNext(id.c_str())) {
    lpMapiMessage r = nullptr;
    ASSERT_EQ(SUCCESS_SUCCESS, MAPIReadMail(0, 0, id.data(), MAPI_PEEK | MAPI_ENVELOPE_ONLY, 0, &r));
    subjects.push_back(r->lpszSubject);
    MAPIFreeBuffer(r);
  }
  // A walk without a type takes the message sent without one and the IPM.Note, but passes over the
  // IPC message and the file that is not mail.
  EXPECT_EQ((std::vector<std::string>{"first", "second"}), subjects);
  EXPECT_NE("rc=16", findNext("", 0, "IPC.KORVANE VLM.GRAPH"));
  // A seed that names no message is an error; the walk does not start again from the front.
  EXPECT_EQ("rc=17", findNext("1.M1P1Q1.gone"));
  // Ids are names within the mailbox, so a path leading out of it is answered like an unknown id.
  EXPECT_EQ("rc=17", findNext("../../addressbook"));
  lpMapiMessage r = nullptr;
  // The walk skips the unreadable file silently, but naming it directly gives an error, a null
  // result and a line in the post office's log.
  EXPECT_EQ(MAPI_E_INVALID_MESSAGE, MAPIReadMail(0, 0, const_cast<char*>("1.M000001P1Q1.bad"), 0, 0, &r));
  EXPECT_EQ(nullptr, r);
  EXPECT_NE(std::string::npos, vlm::test::readFile(poDir() + "/postoffice.log").find("1.M000001P1Q1.bad"));
}

TEST_F(SimpleMapiTest, UnderMailType3IdsAreGivenInTheEntryIdFormAndBothFormsAreTaken) {
  ASSERT_EQ(SUCCESS_SUCCESS, send("alice", "first"));
  std::string plain = findNext();
  mailType("3");
  std::string entry = findNext("", MAPI_LONG_MSGID);
  // The entry id: four zero flag bytes and the name.
  EXPECT_EQ((4 + plain.size()) * 2, entry.size());
  EXPECT_EQ(0u, entry.rfind("00000000", 0)) << entry;
  // Each half byte is added to '0', so 10 to 15 come out as ':' to '?' rather than as letters: the
  // byte 0x7A is written "7:".
  EXPECT_EQ(std::string::npos, entry.find_first_not_of("0123456789:;<=>?")) << entry;
  if (entry.size() >= MAPI_MSGID_SIZE) {
    EXPECT_EQ("rc=2", findNext()) << "an id that does not fit 64 bytes needs MAPI_LONG_MSGID";
  }
  // The mail type decides only which form is given out; the plain id from before the switch must
  // still be accepted.
  for (std::string id : {plain, entry}) {
    lpMapiMessage r = nullptr;
    ASSERT_EQ(SUCCESS_SUCCESS, MAPIReadMail(0, 0, id.data(), MAPI_PEEK, 0, &r)) << id;
    EXPECT_STREQ("first", r->lpszSubject);
    MAPIFreeBuffer(r);
  }
  EXPECT_EQ(SUCCESS_SUCCESS, MAPIDeleteMail(0, 0, entry.data(), 0, 0));
  EXPECT_EQ(0u, messagesOf("alice"));
  // One byte 0x0F is "0?"; text in neither form is no message.
  EXPECT_EQ(MAPI_E_INVALID_MESSAGE, MAPIDeleteMail(0, 0, const_cast<char*>("0?"), 0, 0));
}

TEST_F(SimpleMapiTest, SaveMailStoresADraftOfTheUserThatReadsBackWithTheUserAsOriginator) {
  MapiMessage empty{};
  char id[256] = "";
  // The empty id asks for a new draft, and the call writes the draft's id into the buffer.
  ASSERT_EQ(SUCCESS_SUCCESS, MAPISaveMail(0, 0, &empty, 0, 0, id));
  lpMapiMessage r = nullptr;
  ASSERT_EQ(SUCCESS_SUCCESS, MAPIReadMail(0, 0, id, 0, 0, &r));
  EXPECT_STREQ("alice", r->lpOriginator->lpszAddress);
  EXPECT_STREQ("Alice Able", r->lpOriginator->lpszName);
  MAPIFreeBuffer(r);
  EXPECT_EQ("rc=16", findNext()) << "drafts are not in the inbox's walk";
  MapiMessage changed{};
  changed.lpszSubject = const_cast<char*>("changed");
  // Copied first, because the save may write to `id`. Saving with an existing id replaces that
  // draft and keeps its id.
  std::string same = id;
  ASSERT_EQ(SUCCESS_SUCCESS, MAPISaveMail(0, 0, &changed, 0, 0, id));
  EXPECT_EQ(same, id);
  // This count includes drafts, unlike the inbox walk, so a second draft left by the save would
  // show here.
  EXPECT_EQ(1u, messagesOf("alice"));
  EXPECT_EQ(SUCCESS_SUCCESS, MAPIDeleteMail(0, 0, id, 0, 0));
  EXPECT_EQ(MAPI_E_INVALID_MESSAGE, MAPIDeleteMail(0, 0, id, 0, 0));
}

TEST_F(SimpleMapiTest, SendFailuresGiveTheirCodesAndDeliverNothing) {
  EXPECT_EQ(ULONG(MAPI_E_UNKNOWN_RECIPIENT), send("zed", "x"));
  EXPECT_EQ(ULONG(MAPI_E_ATTACHMENT_NOT_FOUND), send("bob", "x", nullptr, "b", {"C:\\no\\such.file"}));
  // 9 is not a recipient class; the address itself is valid, so the class alone causes the
  // refusal.
  MapiRecipDesc bad{0, 9, nullptr, const_cast<char*>("bob"), 0, nullptr};
  MapiMessage m{};
  m.nRecipCount = 1;
  m.lpRecips = &bad;
  EXPECT_EQ(ULONG(MAPI_E_BAD_RECIPTYPE), MAPISendMail(0, 0, &m, 0, 0));
  m.nRecipCount = 0;
  EXPECT_EQ(ULONG(MAPI_E_INVALID_RECIPS), MAPISendMail(0, 0, &m, 0, 0));
  // With a name and no address the text is matched against the address book, where "b" fits both
  // Bob Baker and Bobby Tables.
  MapiRecipDesc vague{0, MAPI_TO, const_cast<char*>("b"), nullptr, 0, nullptr};
  m.nRecipCount = 1;
  m.lpRecips = &vague;
  EXPECT_EQ(ULONG(MAPI_E_AMBIGUOUS_RECIPIENT), MAPISendMail(0, 0, &m, 0, 0));
  // A rule is the button to press followed by a pattern for the box it applies to.
  answer("CANCEL Send *");
  EXPECT_EQ(ULONG(MAPI_USER_ABORT), send("bob", "x", nullptr, "b", {}, MAPI_DIALOG));
  answer("OK Send *");
  EXPECT_EQ(ULONG(SUCCESS_SUCCESS), send("bob", "shown", nullptr, "b", {}, MAPI_DIALOG));
  // The one message is the send that was confirmed; a delivery by any of the failed sends above
  // would raise the count.
  EXPECT_EQ(1u, messagesOf("bob"));
}

TEST_F(SimpleMapiTest, TheAddressBookAnswersThroughTheMessageBoxPolicy) {
  // One preset is known in another letter case, the other not at all, to show that the first is
  // completed from the address book and the second is passed through.
  MapiRecipDesc presets[2] = {{0, MAPI_TO, nullptr, const_cast<char*>("BOB"), 0, nullptr},
                              {0, MAPI_TO, nullptr, const_cast<char*>("outsider"), 0, nullptr}};
  ULONG n = 99;
  lpMapiRecipDesc chosen = nullptr;
  // No answer rule is set here, as SetUp clears the variable, so the box is accepted and the
  // presets come back as the choice.
  ASSERT_EQ(SUCCESS_SUCCESS,
            MAPIAddress(0, 0, const_cast<char*>("Choose"), 1, nullptr, 2, presets, 0, 0, &n, &chosen));
  ASSERT_EQ(2u, n);
  EXPECT_STREQ("Bob Baker", chosen[0].lpszName);
  EXPECT_STREQ("bob", chosen[0].lpszAddress);
  EXPECT_STREQ("", chosen[1].lpszName) << "a name the address book does not know stays empty";
  EXPECT_STREQ("outsider", chosen[1].lpszAddress);
  EXPECT_EQ(SUCCESS_SUCCESS, MAPIFreeBuffer(chosen));
  auto boxes = vlm::user::readMsgBoxLog();
  // Has to stop the test when the log is empty, since back() needs an element.
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ("Choose", boxes.back().caption);

  EXPECT_EQ(SUCCESS_SUCCESS, MAPIAddress(0, 0, nullptr, 0, nullptr, 0, nullptr, 0, 0, &n, &chosen));
  EXPECT_EQ(0u, n);
  EXPECT_EQ(ULONG(MAPI_E_INVALID_EDITFIELDS),
            MAPIAddress(0, 0, nullptr, 5, nullptr, 0, nullptr, 0, 0, &n, &chosen));
  answer("CANCEL Address book*");
  EXPECT_EQ(ULONG(MAPI_USER_ABORT), MAPIAddress(0, 0, nullptr, 1, nullptr, 2, presets, 0, 0, &n, &chosen));
  // An abort also clears the result pointer, so no stale block is left for the caller to use or
  // free.
  EXPECT_EQ(nullptr, chosen);
}

TEST_F(SimpleMapiTest, ResolveNameAndDetails) {
  lpMapiRecipDesc r = nullptr;
  ASSERT_EQ(SUCCESS_SUCCESS, MAPIResolveName(0, 0, const_cast<char*>("bob baker"), 0, 0, &r));
  EXPECT_STREQ("bob", r->lpszAddress);
  EXPECT_STREQ("Bob Baker", r->lpszName);
  EXPECT_EQ(SUCCESS_SUCCESS, MAPIDetails(0, 0, r, 0, 0));
  MAPIFreeBuffer(r);
  // "bo" begins both Bob Baker and Bobby Tables; without MAPI_DIALOG nobody can be asked, so the
  // call fails.
  EXPECT_EQ(ULONG(MAPI_E_AMBIGUOUS_RECIPIENT), MAPIResolveName(0, 0, const_cast<char*>("bo"), 0, 0, &r));
  EXPECT_EQ(nullptr, r);
  ASSERT_EQ(SUCCESS_SUCCESS, MAPIResolveName(0, 0, const_cast<char*>("bo"), MAPI_DIALOG, 0, &r));
  EXPECT_STREQ("bob", r->lpszAddress) << "the dialog's first entry";
  MAPIFreeBuffer(r);
  answer("CANCEL Check names*");
  EXPECT_EQ(ULONG(MAPI_USER_ABORT), MAPIResolveName(0, 0, const_cast<char*>("bo"), MAPI_DIALOG, 0, &r));
  // The cancel rule is still in force, yet the code is not an abort: a name with no match fails
  // without a choice being offered.
  EXPECT_EQ(ULONG(MAPI_E_UNKNOWN_RECIPIENT), MAPIResolveName(0, 0, const_cast<char*>("zed"), MAPI_DIALOG, 0, &r));
  MapiRecipDesc stranger{0, MAPI_TO, const_cast<char*>("Zed"), const_cast<char*>("zed"), 0, nullptr};
  EXPECT_EQ(ULONG(MAPI_E_UNKNOWN_RECIPIENT), MAPIDetails(0, 0, &stranger, 0, 0));
}

TEST_F(SimpleMapiTest, FreeBufferTakesBackOnlyItsOwnBlocks) {
  EXPECT_EQ(SUCCESS_SUCCESS, MAPIFreeBuffer(nullptr));
  int local = 0;
  // An address that the layer did not hand out must be recognised and refused, not passed on to be
  // freed.
  EXPECT_EQ(ULONG(MAPI_E_FAILURE), MAPIFreeBuffer(&local));
  lpMapiRecipDesc r = nullptr;
  ASSERT_EQ(SUCCESS_SUCCESS, MAPIResolveName(0, 0, const_cast<char*>("alice"), 0, 0, &r));
  EXPECT_EQ(SUCCESS_SUCCESS, MAPIFreeBuffer(r));
  EXPECT_EQ(ULONG(MAPI_E_FAILURE), MAPIFreeBuffer(r)) << "a second free is refused";
}

}  // namespace
