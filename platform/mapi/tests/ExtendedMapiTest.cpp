// Extended MAPI's start, profiles, allocators, store and folders.
#include <filesystem>

#include "ExMapiFixture.h"
#include "postoffice/desktopmail.h"
#include "postoffice/mailfolders.h"

namespace {

using ExtendedMapiTest = ExMapiTest;

TEST_F(ExtendedMapiTest, BlocksTiedToABlockGoWithItAndForeignPointersAreRefused) {
  LPVOID block = nullptr, more = nullptr;
  ASSERT_EQ(S_OK, MAPIAllocateBuffer(16, &block));
  // The tied block is far larger than its 16-byte parent: the tie is about lifetime, not about
  // room.
  ASSERT_EQ(S_OK, MAPIAllocateMore(1 << 20, block, &more));
  EXPECT_NE(ULONG(SUCCESS_SUCCESS), MAPIFreeBuffer(more)) << "a tied block is never freed on its own";
  EXPECT_EQ(ULONG(SUCCESS_SUCCESS), MAPIFreeBuffer(block));
  EXPECT_NE(ULONG(SUCCESS_SUCCESS), MAPIFreeBuffer(block)) << "freed once";
  int local = 0;
  // A stack address never came from the allocator, so both freeing it and tying a block to it must
  // end in an error code.
  EXPECT_NE(ULONG(SUCCESS_SUCCESS), MAPIFreeBuffer(&local));
  EXPECT_EQ(MAPI_E_INVALID_PARAMETER, MAPIAllocateMore(8, &local, &more));
  // A Simple MAPI block goes back through the same call.
  lpMapiRecipDesc r = nullptr;
  ASSERT_EQ(ULONG(SUCCESS_SUCCESS), MAPIResolveName(0, 0, const_cast<char*>("bob"), 0, 0, &r));
  EXPECT_EQ(ULONG(SUCCESS_SUCCESS), MAPIFreeBuffer(r));
}

TEST_F(ExtendedMapiTest, LogonTakesTheDefaultProfileANamedOneOrNone) {
  Ref<IMAPISession> s;
  // The default profile by its name, and Simple MAPI's names of the user.
  for (const char* name : {"Default", "alice", "Alice Able"}) {
    ASSERT_EQ(S_OK, MAPILogonEx(0, const_cast<char*>(name), nullptr, MAPI_EXTENDED, s.put())) << name;
  }
  EXPECT_EQ(MAPI_E_LOGON_FAILED, MAPILogonEx(0, const_cast<char*>("Holidays"), nullptr, 0, s.put()));
  // Profiles are kept by name below "Profiles", so a name with a path in it must not be followed
  // to another place.
  EXPECT_EQ(MAPI_E_LOGON_FAILED, MAPILogonEx(0, const_cast<char*>("..\\Mail"), nullptr, 0, s.put()));
  // A profile of its own for bob on the same post office.
  ASSERT_TRUE(vlm::po::writeMailValue("Profiles\\Bob's", "User", "bob"));
  // Written as "Bob's" and asked for as "bob's": profile names match without regard to case.
  ASSERT_EQ(S_OK, MAPILogonEx(0, const_cast<char*>("bob's"), nullptr, 0, s.put()));
  ULONG cb = 0;
  LPENTRYID id = nullptr;
  // The identity is the entry id of the session's user, in a block the caller must free. Opening
  // it shows that this profile's User value, not the default profile, decided who is logged on.
  ASSERT_EQ(S_OK, s->QueryIdentity(&cb, &id));
  Ref<IMailUser> user;
  ULONG type = 0;
  ASSERT_EQ(S_OK, s->OpenEntry(cb, id, nullptr, 0, &type, user.unknown()));
  MAPIFreeBuffer(id);
  EXPECT_EQ(MAPI_MAILUSER, type);
  EXPECT_EQ("Bob Baker", text(user.get(), PR_DISPLAY_NAME));
  EXPECT_EQ("bob", text(user.get(), PR_EMAIL_ADDRESS));
  EXPECT_EQ("MS", text(user.get(), PR_ADDRTYPE));
  // A profile whose user the post office does not know, and MAPI ended.
  ASSERT_TRUE(vlm::po::writeMailValue("Profiles\\Ghost", "User", "ghost"));
  // The profile itself exists; it is the logon that checks the user, rather than a later call on
  // the session.
  EXPECT_EQ(MAPI_E_LOGON_FAILED, MAPILogonEx(0, const_cast<char*>("Ghost"), nullptr, 0, s.put()));
  MAPIUninitialize();
  EXPECT_EQ(MAPI_E_NOT_INITIALIZED, MAPILogonEx(0, nullptr, nullptr, 0, s.put()));
  // Makes up for the MAPIUninitialize above, so the test leaves MAPI running as it found it.
  MAPIInitialize(nullptr);
}

TEST_F(ExtendedMapiTest, AProfileSectionTellsItsNameAndKeepsWhatIsSaved) {
  const ULONG saveMail = 0x0142000B;
  {
    // The inner scope lets go of the section before the second logon, so the value read back there
    // comes from what was saved and not from an object still open.
    Ref<IProfSect> section;
    ASSERT_EQ(S_OK, session_->OpenProfileSection(const_cast<LPMAPIUID>(&pbGlobalProfileSectionGuid), nullptr,
                                                 MAPI_MODIFY, section.put()));
    EXPECT_EQ("Default", text(section.get(), PR_PROFILE_NAME));
    // A value that is not there reads as -1, which sets "never saved" apart from a saved FALSE.
    EXPECT_EQ(-1, number(section.get(), saveMail)) << "no client option set";
    ASSERT_EQ(S_OK, setNumber(section.get(), saveMail, TRUE));
    ASSERT_EQ(S_OK, section->SaveChanges(0));
  }
  Ref<IMAPISession> again;
  ASSERT_EQ(S_OK, MAPILogonEx(0, nullptr, nullptr, 0, again.put()));
  Ref<IProfSect> section;
  ASSERT_EQ(S_OK, again->OpenProfileSection(const_cast<LPMAPIUID>(&pbGlobalProfileSectionGuid), nullptr, 0,
                                            section.put()));
  EXPECT_EQ(1, number(section.get(), saveMail));
  EXPECT_EQ(MAPI_E_NO_ACCESS, setNumber(section.get(), saveMail, FALSE)) << "opened for reading";
}

TEST_F(ExtendedMapiTest, TheStoreHasItsStandingFoldersBelowTheRoot) {
  EXPECT_EQ(1, number(store_.get(), PR_DEFAULT_STORE));
  EXPECT_EQ("Mailbox - Alice Able", text(store_.get(), PR_DISPLAY_NAME));
  // These three folders are reached through entry ids kept as properties of the store, not by
  // their names.
  EXPECT_EQ("Outbox", text(special(PR_IPM_OUTBOX_ENTRYID).get(), PR_DISPLAY_NAME));
  EXPECT_EQ("Sent Items", text(special(PR_IPM_SENTMAIL_ENTRYID).get(), PR_DISPLAY_NAME));
  EXPECT_EQ("Deleted Items", text(special(PR_IPM_WASTEBASKET_ENTRYID).get(), PR_DISPLAY_NAME));
  EXPECT_EQ("Inbox", text(inbox().get(), PR_DISPLAY_NAME));
  Ref<IMAPIFolder> top = root();
  ASSERT_TRUE(top);
  EXPECT_EQ(FOLDER_ROOT, number(top.get(), PR_FOLDER_TYPE));
  Ref<IMAPITable> table;
  ASSERT_EQ(S_OK, top->GetHierarchyTable(0, table.put()));
  LPSRowSet rows = nullptr;
  SizedSPropTagArray(1, columns) = {1, {PR_DISPLAY_NAME}};
  // Neither a restriction nor a sort is given, so the names come in the table's own order, which
  // the test fixes: Inbox first, the rest after it.
  ASSERT_EQ(S_OK, HrQueryAllRows(table.get(), reinterpret_cast<LPSPropTagArray>(&columns), nullptr, nullptr, 0, &rows));
  std::vector<std::string> names;
  for (ULONG i = 0; i < rows->cRows; ++i) names.push_back(rows->aRow[i].lpProps[0].Value.lpszA);
  FreeProws(rows);
  EXPECT_EQ((std::vector<std::string>{"Inbox", "Deleted Items", "Outbox", "Sent Items"}), names);
  Ref<IMessage> m;
  EXPECT_EQ(MAPI_E_NO_SUPPORT, top->CreateMessage(nullptr, 0, m.put())) << "the root holds no messages";
}

TEST_F(ExtendedMapiTest, FoldersAreMadeOpenedAgainNestedAndRemovedWithWhatTheyHold) {
  Ref<IMAPIFolder> top = root(), made, again, inner;
  ASSERT_EQ(S_OK, top->CreateFolder(FOLDER_GENERIC, const_cast<char*>("TaskwayInbox"),
                                    const_cast<char*>("Korvane TaskwayInbox"), nullptr, 0, made.put()));
  // Names collide regardless of case; with OPEN_IF_EXISTS the same call opens the existing folder
  // instead of failing.
  EXPECT_EQ(MAPI_E_COLLISION,
            top->CreateFolder(FOLDER_GENERIC, const_cast<char*>("taskwayinbox"), nullptr, nullptr, 0, again.put()));
  ASSERT_EQ(S_OK, top->CreateFolder(FOLDER_GENERIC, const_cast<char*>("taskwayinbox"), nullptr, nullptr,
                                    OPEN_IF_EXISTS, again.put()));
  EXPECT_EQ(text(made.get(), PR_ENTRYID), text(again.get(), PR_ENTRYID)) << "the same folder";
  EXPECT_EQ(MAPI_E_INVALID_PARAMETER,
            top->CreateFolder(FOLDER_GENERIC, const_cast<char*>("a/b"), nullptr, nullptr, 0, inner.put()));
  // A name with the layout's separator in it keeps it.
  ASSERT_EQ(S_OK, made->CreateFolder(FOLDER_GENERIC, const_cast<char*>("v1.2 % done"), nullptr, nullptr, 0,
                                     inner.put()));
  // The dot, the spaces and the percent sign come back as given, unlike the slash above, which is
  // refused.
  EXPECT_EQ("v1.2 % done", text(inner.get(), PR_DISPLAY_NAME));
  EXPECT_EQ(1, number(made.get(), PR_SUBFOLDERS));
  Ref<IMessage> m;
  ASSERT_EQ(S_OK, inner->CreateMessage(nullptr, 0, m.put()));
  // Until it is saved a new message is not part of the folder, and the second refusal below
  // depends on there being one.
  ASSERT_EQ(S_OK, m->SaveChanges(0));
  std::string madeId = text(made.get(), PR_ENTRYID);
  ULONG cb = ULONG(madeId.size());
  LPENTRYID id = reinterpret_cast<LPENTRYID>(madeId.data());
  // Each flag allows one kind of content: DEL_MESSAGES alone stops at the inner folder.
  EXPECT_EQ(MAPI_E_HAS_FOLDERS, top->DeleteFolder(cb, id, 0, nullptr, DEL_MESSAGES));
  // `made` holds no message itself, so the check has to look through the folders below it. The
  // next call still succeeds with the same id, so a refusal leaves the folder in place.
  EXPECT_EQ(MAPI_E_HAS_MESSAGES, top->DeleteFolder(cb, id, 0, nullptr, DEL_FOLDERS)) << "the inner folder's message";
  ASSERT_EQ(S_OK, top->DeleteFolder(cb, id, 0, nullptr, DEL_FOLDERS | DEL_MESSAGES));
  EXPECT_FALSE(folder(madeId)) << "gone";
  std::string inboxId = text(inbox().get(), PR_ENTRYID);
  EXPECT_EQ(MAPI_E_NO_ACCESS, top->DeleteFolder(ULONG(inboxId.size()), reinterpret_cast<LPENTRYID>(inboxId.data()), 0,
                                                nullptr, DEL_FOLDERS | DEL_MESSAGES));
}

TEST_F(ExtendedMapiTest, AMessagesEntryIdStaysWithItThroughMovesAndACopyGetsItsOwn) {
  Ref<IMAPIFolder> top = root(), filed;
  ASSERT_EQ(S_OK, top->CreateFolder(FOLDER_GENERIC, const_cast<char*>("Filed"), nullptr, nullptr, 0, filed.put()));
  ASSERT_EQ(S_OK, sendTo("alice", "keep me"));
  auto ids = contents(inbox().get());
  ASSERT_EQ(1u, ids.size());
  std::string id = ids[0];
  // `one` points at the bytes of `id`, and `list` at `one`, without copying. The list serves the
  // move, the copy and both deletes, so `id` must not change in between.
  SBinary one{ULONG(id.size()), reinterpret_cast<LPBYTE>(id.data())};
  ENTRYLIST list{1, &one};
  ASSERT_EQ(S_OK, inbox()->CopyMessages(&list, nullptr, filed.get(), 0, nullptr, MESSAGE_MOVE));
  EXPECT_TRUE(contents(inbox().get()).empty());
  EXPECT_EQ(std::vector<std::string>{id}, contents(filed.get()));
  Ref<IMessage> m = message(id);
  ASSERT_TRUE(m) << "the id opens it in its new folder";
  EXPECT_EQ("keep me", text(m.get(), PR_SUBJECT));
  EXPECT_EQ(text(filed.get(), PR_ENTRYID), text(m.get(), PR_PARENT_ENTRYID));
  // Simple MAPI reads it by the same id's text.
  std::string messageId = idText(id);
  lpMapiMessage read = nullptr;
  // MAPI_PEEK reads the message without marking it read. One MAPIFreeBuffer then releases the
  // structure and all that is tied to it.
  ASSERT_EQ(ULONG(SUCCESS_SUCCESS), MAPIReadMail(0, 0, messageId.data(), MAPI_PEEK, 0, &read));
  EXPECT_STREQ("keep me", read->lpszSubject);
  MAPIFreeBuffer(read);
  // A copy is another message.
  ASSERT_EQ(S_OK, filed->CopyMessages(&list, nullptr, inbox().get(), 0, nullptr, 0));
  auto copies = contents(inbox().get());
  ASSERT_EQ(1u, copies.size());
  EXPECT_NE(id, copies[0]);
  // Deleted, the id opens nothing; deleting it again is no success.
  ASSERT_EQ(S_OK, filed->DeleteMessages(&list, 0, nullptr, 0));
  HRESULT hr = S_OK;
  // The open message is released first, so that the lookup below rests on the id alone.
  m.reset();
  message(id, 0, &hr);
  EXPECT_EQ(MAPI_E_NOT_FOUND, hr);
  // MAPI_W_PARTIAL_COMPLETION is a warning and passes SUCCEEDED(), so a caller must compare for it
  // to notice that nothing was deleted.
  EXPECT_EQ(MAPI_W_PARTIAL_COMPLETION, filed->DeleteMessages(&list, 0, nullptr, 0));
}

TEST_F(ExtendedMapiTest, AClassGoesToTheFolderThatReceivesItAndOthersToTheInbox) {
  Ref<IMAPIFolder> top = root(), taskway;
  ASSERT_EQ(S_OK, top->CreateFolder(FOLDER_GENERIC, const_cast<char*>("TaskwayInbox"), nullptr, nullptr, 0,
                                    taskway.put()));
  std::string id = text(taskway.get(), PR_ENTRYID);
  ASSERT_EQ(S_OK, store_->SetReceiveFolder(const_cast<char*>("IPM.KORVANE VLM"), 0, ULONG(id.size()),
                                           reinterpret_cast<LPENTRYID>(id.data())));
  ULONG cb = 0;
  LPENTRYID got = nullptr;
  LPSTR cls = nullptr;
  // Matches by whole dotted parts and without case: "ipm.korvane vlm.reader" has no setting of its
  // own and falls back to "IPM.KORVANE VLM". The folder id and the class come in separate blocks,
  // each freed by the caller.
  ASSERT_EQ(S_OK, store_->GetReceiveFolder(const_cast<char*>("ipm.korvane vlm.reader"), 0, &cb, &got, &cls));
  EXPECT_EQ(id, std::string(reinterpret_cast<char*>(got), cb));
  EXPECT_STREQ("IPM.KORVANE VLM", cls) << "the setting that applied";
  MAPIFreeBuffer(got);
  MAPIFreeBuffer(cls);
  ASSERT_EQ(S_OK, sendTo("alice", "work", "IPM.KORVANE VLM.READER"));
  ASSERT_EQ(S_OK, sendTo("alice", "chat", "IPM.KORVANE VLMX"));  // not a part of the class
  ASSERT_EQ(1u, contents(taskway.get()).size());
  EXPECT_EQ("work", text(message(contents(taskway.get())[0]).get(), PR_SUBJECT));
  EXPECT_EQ(1u, contents(inbox().get()).size());
  // Simple MAPI's sends are routed alike; removing the setting ends it.
  ASSERT_EQ(S_OK, store_->SetReceiveFolder(const_cast<char*>("IPM.KORVANE VLM"), 0, 0, nullptr));
  ASSERT_EQ(S_OK, sendTo("alice", "work again", "IPM.KORVANE VLM.READER"));
  // Two now, "chat" and "work again"; "work" stays in the folder it was delivered to.
  EXPECT_EQ(2u, contents(inbox().get()).size());
  // A folder that receives a class and is then removed sends it back to
  // the Inbox instead of losing it.
  ASSERT_EQ(S_OK, store_->SetReceiveFolder(nullptr, 0, ULONG(id.size()), reinterpret_cast<LPENTRYID>(id.data())));
  // The null class above made this folder the default for mail with no setting of its own, so
  // removing it leaves such mail without its folder.
  ASSERT_EQ(S_OK, top->DeleteFolder(ULONG(id.size()), reinterpret_cast<LPENTRYID>(id.data()), 0, nullptr,
                                    DEL_MESSAGES | DEL_FOLDERS));
  ASSERT_EQ(S_OK, sendTo("alice", "not lost", "IPM.Note"));
  // These are "chat", "work again" and "not lost"; "work" went with the removed folder.
  EXPECT_EQ(3u, contents(inbox().get()).size());
}

}  // namespace
