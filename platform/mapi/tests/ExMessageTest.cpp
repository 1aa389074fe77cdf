// Extended MAPI's messages: their values, recipients, attachments and named
// properties in the MIME file, sending, read flags and the send form.
#include <algorithm>

#include "ExMapiFixture.h"
#include "ole/oleauto.h"
#include "postoffice/mailfolders.h"
#include "postoffice/mailmessage.h"

namespace {

// The workflow marks' property set.
const GUID kWorkflowSet = {0x541C2A80, 0xDE6C, 0x11CF, {0xB8, 0x3A, 0x00, 0xA0, 0x24, 0x32, 0x9D, 0xF9}};

class ExMessageTest : public ExMapiTest {
 protected:
  // The tag of a named property of this set (made when missing).
  static ULONG named(IMAPIProp* object, const std::u16string& name, ULONG type, ULONG flags = MAPI_CREATE) {
    std::u16string copy = name;
    MAPINAMEID id{const_cast<LPGUID>(&kWorkflowSet), MNID_STRING, {}};
    id.Kind.lpwstrName = copy.data();
    LPMAPINAMEID ids[1] = {&id};
    LPSPropTagArray tags = nullptr;
    object->GetIDsFromNames(1, ids, flags, &tags);
    ULONG tag = tags ? tags->aulPropTag[0] : 0;
    MAPIFreeBuffer(tags);
    // A name without an id comes back as PT_ERROR and is returned like that, so a test can check
    // for it. An id that was found carries no type yet and gets the one the caller wants to read
    // or write.
    return PROP_TYPE(tag) == PT_ERROR ? tag : CHANGE_PROP_TYPE(tag, type);
  }
  static HRESULT recipients(IMessage* m, const std::vector<std::pair<std::string, LONG>>& people) {
    LPADRLIST list = nullptr;
    MAPIAllocateBuffer(ULONG(CbNewADRLIST(people.size())), reinterpret_cast<LPVOID*>(&list));
    list->cEntries = ULONG(people.size());
    for (size_t i = 0; i < people.size(); ++i) {
      LPSPropValue v = nullptr;
      MAPIAllocateBuffer(2 * sizeof(SPropValue), reinterpret_cast<LPVOID*>(&v));
      v[0].ulPropTag = PR_DISPLAY_NAME;
      // Chained to the entry's value block, so that FreePadrlist releases the name together with
      // the values.
      MAPIAllocateMore(ULONG(people[i].first.size() + 1), v, reinterpret_cast<LPVOID*>(&v[0].Value.lpszA));
      std::strcpy(v[0].Value.lpszA, people[i].first.c_str());
      v[1].ulPropTag = PR_RECIPIENT_TYPE;
      v[1].Value.l = people[i].second;
      list->aEntries[i] = ADRENTRY{0, 2, v};
    }
    // With flags 0 the list replaces all the recipients the message had, so a test can call this
    // again to correct an earlier list.
    HRESULT hr = m->ModifyRecipients(0, list);
    FreePadrlist(list);
    return hr;
  }
  static HRESULT attach(IMessage* m, const std::string& name, const std::string& bytes) {
    Ref<IAttach> a;
    ULONG num = 0;
    HRESULT hr = m->CreateAttach(nullptr, 0, &num, a.put());
    if (FAILED(hr)) return hr;
    setText(a.get(), PR_DISPLAY_NAME, name);
    // A full path on purpose: the tests check that only the bare name leaves with the message.
    setText(a.get(), PR_ATTACH_FILENAME, "C:\\TEMP\\" + name);
    setNumber(a.get(), PR_ATTACH_METHOD, ATTACH_BY_VALUE);
    Ref<IStream> s;
    hr = a->OpenProperty(PR_ATTACH_DATA_BIN, &IID_IStream, 0, MAPI_CREATE | MAPI_MODIFY, s.unknown());
    if (FAILED(hr)) return hr;
    ULONG written = 0;
    s->Write(bytes.data(), ULONG(bytes.size()), &written);
    s.reset();  // committed as it goes
    // Has to follow the release of the stream, which is what writes the bytes back. An attachment
    // that is not saved does not become part of the message.
    return a->SaveChanges(0);
  }
  // Gives the data, or a text in brackets naming the step that failed, so that a failed comparison
  // shows where it went wrong.
  static std::string attachmentData(IMessage* m, ULONG num) {
    Ref<IAttach> a;
    if (m->OpenAttach(num, nullptr, 0, a.put()) != S_OK) return "(no attachment)";
    Ref<IStream> s;
    if (a->OpenProperty(PR_ATTACH_DATA_BIN, &IID_IStream, 0, 0, s.unknown()) != S_OK) return "(no data)";
    std::string bytes;
    // Smaller than the largest test data, so reading takes several rounds: 70000 bytes come as 17
    // full buffers and one of 368, and then an empty read ends the loop.
    char buffer[4096];
    ULONG n = 0;
    while (s->Read(buffer, sizeof buffer, &n) == S_OK && n) bytes.append(buffer, n);
    return bytes;
  }
  std::string fileOf(const std::string& id) {
    // The entry ids used here are four bytes followed by the message's name in the maildir;
    // dropping the four leaves the name to search for. An id shorter than four bytes would make
    // substr throw.
    auto found = vlm::po::MailFolders(po().mailbox("alice").directory()).find(id.substr(4));
    return found ? vlm::test::readFile(found->second.path) : "";
  }
};

TEST_F(ExMessageTest, ASavedMessageComesBackWithItsValuesRecipientsAndAttachments) {
  std::string data(70000, '\0');
  // 7 and 256 share no factor, so the pattern runs through every byte value, zeros and line ends
  // included. The length is above 65535, so it does not fit into 16 bits either.
  for (size_t i = 0; i < data.size(); ++i) data[i] = char(i * 7);
  Ref<IMAPIFolder> drafts;
  ASSERT_EQ(S_OK, root()->CreateFolder(FOLDER_GENERIC, const_cast<char*>("Drafts"), nullptr, nullptr, 0, drafts.put()));
  Ref<IMessage> m;
  ASSERT_EQ(S_OK, drafts->CreateMessage(nullptr, 0, m.put()));
  EXPECT_EQ("(missing)", text(m.get(), PR_ENTRYID)) << "no id before it is saved";
  // One text and one number, because a named property's type has to survive the file as well as
  // its value.
  ULONG key = named(m.get(), u"PR_KV_WORKFLOW_ID", PT_STRING8), count = named(m.get(), u"PR_KV_WORKFLOW_COUNT", PT_LONG);
  ASSERT_EQ(S_OK, setText(m.get(), PR_SUBJECT, "Approve: budget \"2024\""));
  ASSERT_EQ(S_OK, setText(m.get(), PR_BODY, "line one\r\nline two\r\n"));
  ASSERT_EQ(S_OK, setText(m.get(), PR_MESSAGE_CLASS, "IPM.KORVANE VLM.READER"));
  ASSERT_EQ(S_OK, setNumber(m.get(), PR_PRIORITY, 1));
  ASSERT_EQ(S_OK, setText(m.get(), PR_SEARCH_KEY | 0, "x"));  // computed: refused as a problem, not an error
  ASSERT_EQ(S_OK, setText(m.get(), key, "alice\\1\\2\\bob\\0\\0"));
  ASSERT_EQ(S_OK, setNumber(m.get(), count, 4));
  ASSERT_EQ(S_OK, recipients(m.get(), {{"bob", MAPI_TO}, {"Bobby Tables", MAPI_CC}, {"Carol", MAPI_BCC}}));
  ASSERT_EQ(S_OK, attach(m.get(), "TASKWAY.WFL", data));
  ASSERT_EQ(S_OK, m->SaveChanges(KEEP_OPEN_READWRITE));
  std::string id = text(m.get(), PR_ENTRYID);
  ASSERT_NE("(missing)", id);
  // The flags of a draft: still unsent, from alice herself, and counted as read.
  EXPECT_EQ(MSGFLAG_UNSENT | MSGFLAG_READ | MSGFLAG_HASATTACH | MSGFLAG_FROMME, number(m.get(), PR_MESSAGE_FLAGS));
  // Let go, so that everything checked from here on comes from the file and not from the object in
  // memory.
  m.reset();

  // In the file: a mail message, and what MIME has no place for in headers
  // (read here unfolded).
  std::string file = fileOf(id);
  // A long header goes on in a line that begins with a space. Joining "a\n b" to "a b" lets the
  // searches below find a property wherever its header was folded.
  for (size_t at; (at = file.find("\n ")) != std::string::npos;) file.replace(at, 2, " ");
  vlm::po::MailMessage mime;
  std::string why;
  ASSERT_TRUE(vlm::po::readMime(file, mime, why)) << why;
  EXPECT_EQ("IPM.KORVANE VLM.READER", mime.messageClass);
  ASSERT_EQ(1u, mime.attachments.size());
  EXPECT_EQ("TASKWAY.WFL", mime.attachments[0].name) << "the name it travels under, never the sender's path";
  EXPECT_EQ(std::string::npos, file.find("C:\\TEMP")) << file.substr(0, 2000);
  // PR_PRIORITY is 0x00260003, so its header has the id 0026, the type 0003 for PT_LONG and the
  // value 1 set above.
  EXPECT_NE(std::string::npos, file.find("X-Velmora-Property: 0026 0003 1"));
  // A named property is written by its name, since its id holds only within one store. 001E is
  // PT_STRING8.
  EXPECT_NE(std::string::npos, file.find(":S:PR_KV_WORKFLOW_ID 001E "));

  Ref<IMessage> back = message(id);
  ASSERT_TRUE(back);
  EXPECT_EQ("Approve: budget \"2024\"", text(back.get(), PR_SUBJECT));
  EXPECT_EQ("line one\r\nline two\r\n", text(back.get(), PR_BODY));
  EXPECT_EQ(1, number(back.get(), PR_PRIORITY));
  EXPECT_EQ("alice\\1\\2\\bob\\0\\0", text(back.get(), key));
  EXPECT_EQ(4, number(back.get(), count));
  // The test set no sender; the name is that of the session's user.
  EXPECT_EQ("Alice Able", text(back.get(), PR_SENDER_NAME));
  EXPECT_EQ(text(drafts.get(), PR_ENTRYID), text(back.get(), PR_PARENT_ENTRYID));
  // Compared inside EXPECT_TRUE so that a failure does not print 70000 bytes.
  EXPECT_TRUE(data == attachmentData(back.get(), 0));
  Ref<IMAPITable> recips;
  ASSERT_EQ(S_OK, back->GetRecipientTable(0, recips.put()));
  LPSRowSet rows = nullptr;
  SizedSPropTagArray(3, columns) = {3, {PR_DISPLAY_NAME, PR_EMAIL_ADDRESS, PR_RECIPIENT_TYPE}};
  ASSERT_EQ(S_OK, HrQueryAllRows(recips.get(), reinterpret_cast<LPSPropTagArray>(&columns), nullptr, nullptr, 0, &rows));
  ASSERT_EQ(3u, rows->cRows) << "all stored, as they were named, the blind copy too";
  // The values of a row come in the order of the columns asked for, so index 2 is the recipient
  // type and index 0 the name.
  EXPECT_EQ(MAPI_CC, rows->aRow[1].lpProps[2].Value.l);
  EXPECT_EQ(MAPI_BCC, rows->aRow[2].lpProps[2].Value.l);
  EXPECT_STREQ("Carol", rows->aRow[2].lpProps[0].Value.lpszA);
  FreeProws(rows);
  // Saved again it keeps its id, its file replaced.
  ASSERT_EQ(S_OK, setText(back.get(), PR_SUBJECT, "second"));
  ASSERT_EQ(S_OK, back->SaveChanges(0));
  // The whole list is compared, so a second message beside the first fails here just as a changed
  // id does.
  EXPECT_EQ(std::vector<std::string>{id}, contents(drafts.get()));
  EXPECT_EQ("second", text(message(id).get(), PR_SUBJECT));
  vlm::po::MailMessage again;
  ASSERT_TRUE(vlm::po::readMime(fileOf(id), again, why));
  EXPECT_FALSE(mime.messageId.empty());
  EXPECT_EQ(mime.messageId, again.messageId) << "one message, saved twice";
}

// Delivers a set of malformed or misleading messages and checks that what counts as mail is listed
// and can be opened, and that each attachment gets the plain name its case expects.
TEST_F(ExMessageTest, HostileMailIsListedAndReadWithPlainAttachmentNamesOrPassedOver) {
  std::vector<std::string> names;
  size_t mail = 0;
  for (const auto& c : vlm::test::hostileMessages()) {
    std::string id;
    ASSERT_EQ(vlm::po::Status::Ok, po().mailbox("alice").deliver(c.bytes, id)) << c.what;
    mail += c.isMail;
    // An empty name marks a case from which no attachment is expected.
    if (*c.attachment) names.push_back(c.attachment);
  }
  auto ids = contents(inbox().get());
  ASSERT_EQ(mail, ids.size()) << "what is no mail is not listed";
  std::vector<std::string> got;
  for (const std::string& id : ids) {
    // Opened without MAPI_MODIFY, since the test only reads.
    Ref<IMessage> m = message(id, 0);
    ASSERT_TRUE(m);
    EXPECT_EQ("hostile", text(m.get(), PR_SUBJECT));
    Ref<IMAPITable> table;
    ASSERT_EQ(S_OK, m->GetAttachmentTable(0, table.put()));
    LPSRowSet rows = nullptr;
    SizedSPropTagArray(2, columns) = {2, {PR_ATTACH_NUM, PR_ATTACH_FILENAME}};
    ASSERT_EQ(S_OK, HrQueryAllRows(table.get(), reinterpret_cast<LPSPropTagArray>(&columns), nullptr, nullptr, 0, &rows));
    for (ULONG i = 0; i < rows->cRows; ++i) {
      got.push_back(rows->aRow[i].lpProps[1].Value.lpszA);
      // The data has to open as well, whatever name the attachment came with.
      EXPECT_NE("(no data)", attachmentData(m.get(), ULONG(rows->aRow[i].lpProps[0].Value.l)));
    }
    FreeProws(rows);
  }
  // Sorted on both sides, because the folder's order need not be the order of delivery.
  std::sort(got.begin(), got.end());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, got) << "plain names, never a path";
}

TEST_F(ExMessageTest, NamedPropertiesHaveOneIdPerStoreAndTravelByName) {
  Ref<IMessage> m;
  ASSERT_EQ(S_OK, special(PR_IPM_OUTBOX_ENTRYID)->CreateMessage(nullptr, 0, m.put()));
  // Has to come before the call that creates the name; after it, the lookup would succeed without
  // MAPI_CREATE too.
  EXPECT_EQ(PT_ERROR, PROP_TYPE(named(m.get(), u"PR_KV_WORKFLOW_ID", PT_STRING8, 0))) << "not made without MAPI_CREATE";
  ULONG tag = named(m.get(), u"PR_KV_WORKFLOW_ID", PT_STRING8);
  EXPECT_GE(PROP_ID(tag), ULONG(MAPI_NAMED_FIRST_ID));
  {
    Ref<IMAPISession> other;
    ASSERT_EQ(S_OK, MAPILogonEx(0, nullptr, nullptr, 0, other.put()));
    Ref<IMsgStore> store = openStore(other.get());
    // Asked without MAPI_CREATE, so the id can only come from what the first session made.
    EXPECT_EQ(tag, named(store.get(), u"PR_KV_WORKFLOW_ID", PT_STRING8, 0)) << "another session, the same id";
  }
  LPSPropTagArray tags = nullptr;
  ASSERT_EQ(S_OK, MAPIAllocateBuffer(CbNewSPropTagArray(1), reinterpret_cast<LPVOID*>(&tags)));
  tags->cValues = 1;
  tags->aulPropTag[0] = tag;
  ULONG n = 0;
  LPMAPINAMEID* names = nullptr;
  // Takes the address of the array pointer, because the call can also hand back an array of its
  // own. The names come in one block, freed by a single call below.
  ASSERT_EQ(S_OK, m->GetNamesFromIDs(&tags, nullptr, 0, &n, &names));
  ASSERT_EQ(1u, n);
  EXPECT_EQ(kWorkflowSet, *names[0]->lpguid);
  EXPECT_EQ("PR_KV_WORKFLOW_ID", vlm::ole::utf8FromOle(names[0]->Kind.lpwstrName));
  MAPIFreeBuffer(names);
  MAPIFreeBuffer(tags);
  // Sent to bob, whose store gives the name an id of its own.
  ASSERT_EQ(S_OK, setText(m.get(), tag, "BLOCKIT"));
  ASSERT_EQ(S_OK, recipients(m.get(), {{"bob", MAPI_TO}}));
  ASSERT_EQ(S_OK, m->SubmitMessage(0));
  be("bob");
  Ref<IMAPISession> bob;
  ASSERT_EQ(S_OK, MAPILogonEx(0, nullptr, nullptr, 0, bob.put()));
  // inbox() and message() go through store_, so from here on they work on bob's mail.
  store_ = openStore(bob.get());
  auto ids = contents(inbox().get());
  ASSERT_EQ(1u, ids.size());
  Ref<IMessage> got = message(ids[0]);
  // The id is looked up again by name, without MAPI_CREATE: alice's tag need not fit bob's store,
  // and the name must already be known there once the message is open.
  EXPECT_EQ("BLOCKIT", text(got.get(), named(got.get(), u"PR_KV_WORKFLOW_ID", PT_STRING8, 0)));
}

TEST_F(ExMessageTest, ASubmittedMessageReachesItsRecipientsAndLeavesTheSendersCopyAsAsked) {
  std::string sentItems = text(store_.get(), PR_IPM_SENTMAIL_ENTRYID);
  // Makes a message in the outbox that is either to be kept in the sent items or to be deleted
  // after the submit. The recipients are left to the test, since a submit without them fails.
  auto compose = [&](const std::string& subject, bool keep) {
    Ref<IMessage> m;
    special(PR_IPM_OUTBOX_ENTRYID)->CreateMessage(nullptr, 0, m.put());
    setText(m.get(), PR_SUBJECT, subject);
    setText(m.get(), PR_BODY, "see the file");
    if (keep) setText(m.get(), PR_SENTMAIL_ENTRYID, sentItems);
    setNumber(m.get(), PR_DELETE_AFTER_SUBMIT, keep ? FALSE : TRUE);
    return m;
  };
  Ref<IMessage> m = compose("kept", true);
  ASSERT_EQ(S_OK, recipients(m.get(), {{"bob", MAPI_TO}, {"Bobby Tables", MAPI_BCC}}));
  ASSERT_EQ(S_OK, attach(m.get(), "notes.txt", "some notes"));
  ASSERT_EQ(S_OK, m->SubmitMessage(0));
  // After the submit the message is closed: it can be neither sent again nor changed.
  EXPECT_EQ(MAPI_E_SUBMITTED, m->SubmitMessage(0));
  EXPECT_EQ(MAPI_E_NO_ACCESS, setText(m.get(), PR_SUBJECT, "changed after"));
  EXPECT_EQ(1u, messagesOf("bob"));
  EXPECT_EQ(1u, messagesOf("bobby"));
  auto sent = contents(folder(sentItems).get());
  ASSERT_EQ(1u, sent.size());
  Ref<IMessage> copy = message(sent[0]);
  // The flags of a sent copy: unlike a saved draft it has no MSGFLAG_UNSENT.
  EXPECT_EQ(MSGFLAG_READ | MSGFLAG_HASATTACH | MSGFLAG_FROMME, number(copy.get(), PR_MESSAGE_FLAGS)) << "sent";
  EXPECT_TRUE(contents(special(PR_IPM_OUTBOX_ENTRYID).get()).empty());
  // The copies of one message carry one id.
  std::vector<std::string> ids;
  // The sender's copy first, then one from each recipient's mailbox. at(0) throws when a mailbox
  // is empty, so a lost delivery ends the test here.
  for (std::string bytes : {fileOf(sent[0]), vlm::test::readFile(po().mailbox("bob").list().at(0).path),
                            vlm::test::readFile(po().mailbox("bobby").list().at(0).path)}) {
    vlm::po::MailMessage mime;
    std::string why;
    ASSERT_TRUE(vlm::po::readMime(bytes, mime, why)) << why;
    ids.push_back(mime.messageId);
  }
  EXPECT_FALSE(ids[0].empty());
  EXPECT_EQ((std::vector<std::string>{ids[0], ids[0], ids[0]}), ids);
  // Bob reads it through Simple MAPI, with its attachment.
  be("bob");
  char id[MAPI_LONG_MSGID_SIZE] = "";
  // With no message to start from, the search gives the first one, and bob's mailbox holds only
  // this one.
  ASSERT_EQ(ULONG(SUCCESS_SUCCESS), MAPIFindNext(0, 0, nullptr, nullptr, MAPI_LONG_MSGID, 0, id));
  lpMapiMessage read = nullptr;
  ASSERT_EQ(ULONG(SUCCESS_SUCCESS), MAPIReadMail(0, 0, id, 0, 0, &read));
  EXPECT_STREQ("kept", read->lpszSubject);
  EXPECT_STREQ("alice", read->lpOriginator->lpszAddress);
  // Bob and Bobby both got the message, but the count is one, as Bobby was a blind copy.
  EXPECT_EQ(1u, read->nRecipCount) << "the blind copy is not shown";
  ASSERT_EQ(1u, read->nFileCount);
  // Simple MAPI hands an attachment over as a file and names it by a path of the desktop, which
  // has to be turned into one of the host before it can be read.
  EXPECT_EQ("some notes", vlm::test::readFile(vlm::hostPath(read->lpFiles[0].lpszPathName)));
  MAPIFreeBuffer(read);
  be("alice");

  Ref<IMessage> gone = compose("not kept", false);
  ASSERT_EQ(S_OK, recipients(gone.get(), {{"bob", MAPI_TO}}));
  // Saved first, so that the outbox holds a stored copy which the submit then has to remove.
  ASSERT_EQ(S_OK, gone->SaveChanges(KEEP_OPEN_READWRITE));
  ASSERT_EQ(S_OK, gone->SubmitMessage(0));
  // Still the one copy of the first message: this one named no sent items folder and asked to be
  // deleted.
  EXPECT_EQ(1u, contents(folder(sentItems).get()).size());
  EXPECT_TRUE(contents(special(PR_IPM_OUTBOX_ENTRYID).get()).empty()) << "the saved copy went too";
  EXPECT_EQ(2u, messagesOf("bob"));
}

TEST_F(ExMessageTest, ASendThatCannotReachEveryRecipientReachesNone) {
  Ref<IMessage> m;
  ASSERT_EQ(S_OK, special(PR_IPM_OUTBOX_ENTRYID)->CreateMessage(nullptr, 0, m.put()));
  EXPECT_EQ(MAPI_E_NO_RECIPIENTS, m->SubmitMessage(0));
  // Each call replaces the list of the one before, so the same message is tried with a name nobody
  // has, then with an ambiguous one, and last with a good one.
  ASSERT_EQ(S_OK, recipients(m.get(), {{"bob", MAPI_TO}, {"nobody at all", MAPI_TO}}));
  EXPECT_EQ(MAPI_E_NOT_FOUND, m->SubmitMessage(0));
  ASSERT_EQ(S_OK, recipients(m.get(), {{"bob", MAPI_TO}, {"Bo", MAPI_TO}}));
  EXPECT_EQ(MAPI_E_AMBIGUOUS_RECIP, m->SubmitMessage(0)) << "Bo fits bob and bobby";
  // Bob was a good recipient in both attempts and still has nothing, so delivery must not begin
  // before every name is resolved.
  EXPECT_EQ(0u, messagesOf("bob"));
  ASSERT_EQ(S_OK, recipients(m.get(), {{"bob", MAPI_TO}}));
  EXPECT_EQ(S_OK, m->SubmitMessage(0)) << "mended, it goes";
  EXPECT_EQ(1u, messagesOf("bob"));
}

TEST_F(ExMessageTest, ReadFlagsAreTheMaildirsAndFoldersCountWhatIsUnread) {
  ASSERT_EQ(S_OK, sendTo("alice", "one"));
  ASSERT_EQ(S_OK, sendTo("alice", "two"));
  Ref<IMAPIFolder> in = inbox();
  EXPECT_EQ(2, number(in.get(), PR_CONTENT_UNREAD));
  auto ids = contents(in.get());
  // Opened without MAPI_MODIFY on purpose, to show that marking as read needs no right to change
  // the message.
  Ref<IMessage> m = message(ids[0], 0);
  EXPECT_EQ(0, number(m.get(), PR_MESSAGE_FLAGS) & MSGFLAG_READ);
  ASSERT_EQ(S_OK, m->SetReadFlag(0)) << "a message opened for reading is marked too";
  // S is the maildir's flag for a message that was seen. The mailbox is asked directly, so this
  // checks the file's state and not what the open message remembers.
  EXPECT_TRUE(po().mailbox("alice").find(ids[0].substr(4))->hasFlag('S'));
  EXPECT_EQ(MSGFLAG_READ, number(m.get(), PR_MESSAGE_FLAGS) & MSGFLAG_READ);
  // The inbox is opened anew, so the count does not depend on what an already open folder holds.
  EXPECT_EQ(1, number(inbox().get(), PR_CONTENT_UNREAD));
  ASSERT_EQ(S_OK, m->SetReadFlag(CLEAR_READ_FLAG));
  EXPECT_FALSE(po().mailbox("alice").find(ids[0].substr(4))->hasFlag('S'));
  // No list means every message of the folder: the one just cleared and the one never read.
  ASSERT_EQ(S_OK, in->SetReadFlags(nullptr, 0, nullptr, 0));
  EXPECT_EQ(0, number(inbox().get(), PR_CONTENT_UNREAD));
  // Gone meanwhile, the mark is a failure.
  ASSERT_EQ(vlm::po::Status::Ok, po().mailbox("alice").remove(ids[0].substr(4)));
  // The file was removed through the mailbox while the message stayed open, so the object has to
  // notice that it is gone.
  EXPECT_EQ(MAPI_E_OBJECT_DELETED, m->SetReadFlag(0));
}

TEST_F(ExMessageTest, TheSendFormSendsOnOkAndDropsTheMessageOnCancel) {
  for (const char* rules : {"OK Send*", "CANCEL Send*"}) {
    // Set before the form is shown, as ShowForm returns only with the outcome. The first letter of
    // the rule decides below which result is expected.
    answer(rules);
    Ref<IMessage> m;
    ASSERT_EQ(S_OK, special(PR_IPM_OUTBOX_ENTRYID)->CreateMessage(nullptr, 0, m.put()));
    setText(m.get(), PR_SUBJECT, rules);
    ASSERT_EQ(S_OK, recipients(m.get(), {{"bob", MAPI_TO}}));
    ULONG token = 0;
    ASSERT_EQ(S_OK, session_->PrepareForm(nullptr, m.get(), &token));
    // The test gives up its reference, so only the token from PrepareForm still leads ShowForm to
    // the message.
    m.reset();
    HRESULT hr = session_->ShowForm(0, store_.get(), nullptr, nullptr, token, nullptr, 2, 0, 0, 0,
                                    const_cast<char*>("IPM.NOTE"));
    EXPECT_EQ(rules[0] == 'O' ? S_OK : MAPI_E_USER_CANCEL, hr) << rules;
  }
  // One message after both rounds: the cancelled one was not delivered.
  EXPECT_EQ(1u, messagesOf("bob"));
  // No PrepareForm gave out this token, so it has to be refused.
  EXPECT_EQ(MAPI_E_INVALID_PARAMETER,
            session_->ShowForm(0, nullptr, nullptr, nullptr, 4711, nullptr, 2, 0, 0, 0, nullptr));
}

TEST_F(ExMessageTest, WhatWasNotSavedOrMayNotBeChangedStaysAsItWas) {
  ASSERT_EQ(S_OK, sendTo("alice", "read only"));
  std::string id = contents(inbox().get())[0];
  // Opened without MAPI_MODIFY, so every change below is refused, creating an attachment included.
  Ref<IMessage> m = message(id, 0);
  EXPECT_EQ(MAPI_E_NO_ACCESS, setText(m.get(), PR_SUBJECT, "changed"));
  EXPECT_EQ(MAPI_E_NO_ACCESS, m->SaveChanges(0));
  Ref<IAttach> a;
  ULONG num = 0;
  EXPECT_EQ(MAPI_E_NO_ACCESS, m->CreateAttach(nullptr, 0, &num, a.put()));
  // An attachment never saved is no part of the message.
  Ref<IMessage> w = message(id);
  ASSERT_EQ(S_OK, w->CreateAttach(nullptr, 0, &num, a.put()));
  setText(a.get(), PR_DISPLAY_NAME, "forgotten");
  // Released without SaveChanges, which drops the attachment; the table below must not list it.
  a.reset();
  Ref<IMAPITable> table;
  ASSERT_EQ(S_OK, w->GetAttachmentTable(0, table.put()));
  // Starts at 9 so that the 0 expected below can only come from the call.
  ULONG rows = 9;
  ASSERT_EQ(S_OK, table->GetRowCount(0, &rows));
  EXPECT_EQ(0u, rows);
  // A file that is no mail opens as corrupt and is left out of tables.
  vlm::test::writeFile(po().mailbox("alice").directory() + "/cur/1.M1P1Q1.junk:2,", "not mail at all");
  HRESULT hr = S_OK;
  // An id put together by hand: four zero bytes and the file's name up to the colon. The flags
  // after the colon change as the message is read, so they are no part of the id.
  message(std::string(4, '\0') + "1.M1P1Q1.junk", 0, &hr);
  EXPECT_EQ(MAPI_E_CORRUPT_DATA, hr);
  // Only the message sent at the start is listed, although the folder now holds two files.
  EXPECT_EQ(1u, contents(inbox().get()).size());
}

}  // namespace
