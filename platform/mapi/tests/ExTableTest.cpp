// Extended MAPI's tables (columns, restrictions, sort orders, row sets) and
// its address book.
#include "ExMapiFixture.h"

namespace {

class ExTableTest : public ExMapiTest {
 protected:
  // The subjects of a folder's contents table after a restriction and sort.
  std::vector<std::string> subjects(LPSRestriction restriction, LPSSortOrderSet sort = nullptr,
                                    HRESULT* result = nullptr) {
    Ref<IMAPITable> table;
    inbox()->GetContentsTable(0, table.put());
    SizedSPropTagArray(1, columns) = {1, {PR_SUBJECT}};
    LPSRowSet rows = nullptr;
    // A row limit of 0 means no limit. The table is opened anew on each call, so no cursor or
    // restriction of an earlier query carries over.
    HRESULT hr = HrQueryAllRows(table.get(), reinterpret_cast<LPSPropTagArray>(&columns), restriction, sort, 0, &rows);
    if (result) *result = hr;
    std::vector<std::string> list;
    // `rows` stays null when the query fails, so the list is empty then too; `result` is how a
    // caller tells a refusal from no match.
    for (ULONG i = 0; rows && i < rows->cRows; ++i) list.push_back(rows->aRow[i].lpProps[0].Value.lpszA);
    FreeProws(rows);
    return list;
  }
  // Holds `value` by pointer, so the property value must outlive the restriction; the tests keep
  // both as locals. The structure's members go in the order fuzzy level, tag, value, unlike the
  // parameters.
  static SRestriction content(ULONG tag, SPropValue* value, ULONG fuzzy) {
    SRestriction r{};
    r.rt = RES_CONTENT;
    r.res.resContent = {fuzzy, tag, value};
    return r;
  }
  static SPropValue textValue(ULONG tag, const char* text) {
    SPropValue v{};
    v.ulPropTag = tag;
    v.Value.lpszA = const_cast<char*>(text);
    return v;
  }
};

TEST_F(ExTableTest, RestrictionsAndSortOrdersPickAndOrderTheRows) {
  ASSERT_EQ(S_OK, sendTo("alice", "Budget 2024", "IPM.KORVANE VLM.READER"));
  ASSERT_EQ(S_OK, sendTo("alice", "lunch", "IPM.Note"));
  ASSERT_EQ(S_OK, sendTo("alice", "budget review", "IPM.KORVANE VLM.GRAPH"));
  std::string first = contents(inbox().get())[0];
  // Flags of 0 mark the message read, which is the state the bitmask restriction below tests.
  ASSERT_EQ(S_OK, message(first)->SetReadFlag(0));

  SPropValue budget = textValue(PR_SUBJECT, "BUDGET");
  SRestriction bySubject = content(PR_SUBJECT, &budget, FL_SUBSTRING | FL_IGNORECASE);
  EXPECT_EQ((std::vector<std::string>{"Budget 2024", "budget review"}), subjects(&bySubject));
  // Without FL_IGNORECASE "BUDGET" is no prefix of "Budget 2024", so nothing matches.
  SRestriction exactCase = content(PR_SUBJECT, &budget, FL_PREFIX);
  EXPECT_TRUE(subjects(&exactCase).empty());

  SPropValue reader = textValue(PR_MESSAGE_CLASS, "ipm.korvane vlm.reader");
  SRestriction byClass{};
  byClass.rt = RES_PROPERTY;
  // A property comparison has no fuzzy level to set and is expected to ignore case by itself: the
  // lower-case value finds "IPM.KORVANE VLM.READER".
  byClass.res.resProperty = {RELOP_EQ, PR_MESSAGE_CLASS, &reader};
  EXPECT_EQ(std::vector<std::string>{"Budget 2024"}, subjects(&byClass));

  SRestriction unread{};
  unread.rt = RES_BITMASK;
  // BMR_EQZ passes a row when its flags & MSGFLAG_READ is zero, that is, an unread message.
  unread.res.resBitMask = {BMR_EQZ, PR_MESSAGE_FLAGS, MSGFLAG_READ};
  SRestriction notClass{};
  notClass.rt = RES_NOT;
  notClass.res.resNot = {0, &byClass};
  // RES_AND wants its parts side by side in an array, hence the copies; they are shallow, so the
  // second still points to `byClass`.
  SRestriction both[2] = {unread, notClass};
  SRestriction all{};
  all.rt = RES_AND;
  all.res.resAnd = {2, both};
  EXPECT_EQ((std::vector<std::string>{"lunch", "budget review"}), subjects(&all));

  SRestriction hasKey{};
  hasKey.rt = RES_EXIST;
  // Passes all three messages, so the order checked below comes from the sort alone.
  hasKey.res.resExist = {0, PR_SUBJECT, 0};
  SizedSPropTagArray(1, order) = {1, {PR_SUBJECT}};
  (void)order;
  // The numbers are one sort key, no categories and none expanded. With case ignored both budgets
  // agree up to the space, then 'r' ranks above '2', so descending puts "budget review" before
  // "Budget 2024".
  SSortOrderSet sort{1, 0, 0, {{PR_SUBJECT, TABLE_SORT_DESCEND}}};
  EXPECT_EQ((std::vector<std::string>{"lunch", "budget review", "Budget 2024"}), subjects(&hasKey, &sort))
      << "descending, ignoring case";

  SRestriction sub{};
  sub.rt = RES_SUBRESTRICTION;
  HRESULT hr = S_OK;
  subjects(&sub, nullptr, &hr);
  EXPECT_EQ(MAPI_E_TOO_COMPLEX, hr);
}

TEST_F(ExTableTest, RowsComeInBatchesFromTheCursorAndBookmarksKeepPlaces) {
  for (int i = 0; i < 5; ++i) ASSERT_EQ(S_OK, sendTo("alice", "m" + std::to_string(i)));
  Ref<IMAPITable> table;
  ASSERT_EQ(S_OK, inbox()->GetContentsTable(0, table.put()));
  SizedSPropTagArray(2, columns) = {2, {PR_SUBJECT, PR_NORMALIZED_SUBJECT}};
  ASSERT_EQ(S_OK, table->SetColumns(reinterpret_cast<LPSPropTagArray>(&columns), 0));
  // Joins the subjects of the rows read from the cursor, so "m0m1" stands for two rows. A failed
  // query also gives an empty string.
  auto next = [&](LONG n, ULONG flags = 0) {
    LPSRowSet rows = nullptr;
    std::string got;
    if (table->QueryRows(n, flags, &rows) == S_OK)
      for (ULONG i = 0; i < rows->cRows; ++i) got += rows->aRow[i].lpProps[0].Value.lpszA;
    FreeProws(rows);
    return got;
  };
  // Leaves the cursor on m2, the row the bookmark then marks.
  EXPECT_EQ("m0m1", next(2));
  BOOKMARK mark = 0;
  ASSERT_EQ(S_OK, table->CreateBookmark(&mark));
  // Reads m2 without moving, so the next read starts with m2 again.
  EXPECT_EQ("m2", next(1, TBL_NOADVANCE));
  EXPECT_EQ("m2m3m4", next(500));
  EXPECT_EQ("", next(500)) << "the end";
  // A negative count reads the rows before the cursor but hands them over in table order, m3
  // before m4.
  EXPECT_EQ("m3m4", next(-2)) << "backwards from the end";
  ASSERT_EQ(S_OK, table->SeekRow(mark, 0, nullptr));
  EXPECT_EQ("m2", next(1));
  SPropValue m4 = textValue(PR_SUBJECT, "m4");
  SRestriction find = content(PR_SUBJECT, &m4, FL_FULLSTRING);
  // A find leaves the cursor on the row it found, so the next read returns m4 itself.
  ASSERT_EQ(S_OK, table->FindRow(&find, BOOKMARK_BEGINNING, 0));
  EXPECT_EQ("m4", next(1));
  EXPECT_EQ(MAPI_E_NOT_FOUND, table->FindRow(&find, BOOKMARK_END, 0));
  ASSERT_EQ(S_OK, table->FreeBookmark(mark));
  EXPECT_EQ(MAPI_E_INVALID_BOOKMARK, table->SeekRow(mark, 0, nullptr));
  LPSRowSet rows = nullptr;
  // Five rows against a limit of 3 is an error, not a list cut to three.
  EXPECT_EQ(MAPI_E_TABLE_TOO_BIG, HrQueryAllRows(table.get(), nullptr, nullptr, nullptr, 3, &rows));
}

TEST_F(ExTableTest, ResolveNameFindsOneEntryAndTellsAmbiguousAndUnknownNames) {
  Ref<IAddrBook> book;
  ASSERT_EQ(S_OK, session_->OpenAddressBook(0, nullptr, 0, book.put()));
  LPADRLIST list = namesList({"alice", "Bobby Tables"});
  ASSERT_EQ(S_OK, book->ResolveName(0, 0, nullptr, list));
  EXPECT_EQ("Alice Able", entryText(list->aEntries[0], PR_DISPLAY_NAME));
  EXPECT_EQ("bobby", entryText(list->aEntries[1], PR_EMAIL_ADDRESS));
  EXPECT_EQ("MS", entryText(list->aEntries[1], PR_ADDRTYPE));
  // Copied out of the list, which is freed before OpenEntry uses the bytes.
  std::string id = entryText(list->aEntries[1], PR_ENTRYID);
  FreePadrlist(list);
  Ref<IMailUser> user;
  ULONG type = 0;
  ASSERT_EQ(S_OK, book->OpenEntry(ULONG(id.size()), reinterpret_cast<LPENTRYID>(id.data()), nullptr, 0, &type,
                                  reinterpret_cast<LPUNKNOWN*>(user.put())));
  EXPECT_EQ("Bobby Tables", text(user.get(), PR_DISPLAY_NAME));

  list = namesList({"Bo", "nobody here"});
  // "Bo" begins both Bob Baker and Bobby Tables. The ambiguous name decides the result although
  // the other one is unknown, and its entry stays without an id.
  EXPECT_EQ(MAPI_E_AMBIGUOUS_RECIP, book->ResolveName(0, 0, nullptr, list));
  EXPECT_EQ("(missing)", entryText(list->aEntries[0], PR_ENTRYID));
  EXPECT_EQ("nobody here", entryText(list->aEntries[1], PR_DISPLAY_NAME)) << "left as given";
  FreePadrlist(list);
  list = namesList({"nobody here"});
  EXPECT_EQ(MAPI_E_NOT_FOUND, book->ResolveName(0, 0, nullptr, list));
  FreePadrlist(list);
  // With the dialog the policy chooses: OK the first, Cancel nothing.
  list = namesList({"Bo"});
  ASSERT_EQ(S_OK, book->ResolveName(0, MAPI_DIALOG, nullptr, list));
  EXPECT_EQ("bob", entryText(list->aEntries[0], PR_EMAIL_ADDRESS));
  FreePadrlist(list);
  // Must be set before the call, as ResolveName returns only once its dialog is answered.
  answer("CANCEL Check names*");
  list = namesList({"Bo"});
  EXPECT_EQ(MAPI_E_USER_CANCEL, book->ResolveName(0, MAPI_DIALOG, nullptr, list));
  FreePadrlist(list);
}

TEST_F(ExTableTest, TheAddressBookHasOneContainerOneOffsAndItsDialog) {
  Ref<IAddrBook> book;
  ASSERT_EQ(S_OK, session_->OpenAddressBook(0, nullptr, 0, book.put()));
  LPSRowSet path = nullptr;
  ASSERT_EQ(S_OK, book->GetSearchPath(0, &path));
  ASSERT_EQ(1u, path->cRows);
  LPSPropValue id = PpropFindProp(path->aRow[0].lpProps, path->aRow[0].cValues, PR_ENTRYID);
  ASSERT_NE(nullptr, id);
  Ref<IABContainer> list;
  ULONG type = 0;
  ASSERT_EQ(S_OK, book->OpenEntry(id->Value.bin.cb, reinterpret_cast<LPENTRYID>(id->Value.bin.lpb), nullptr, 0, &type,
                                  reinterpret_cast<LPUNKNOWN*>(list.put())));
  // Freed only now: `id` points into these rows, and OpenEntry had to read it first.
  FreeProws(path);
  EXPECT_EQ(MAPI_ABCONT, type);
  Ref<IMAPITable> users;
  ASSERT_EQ(S_OK, list->GetContentsTable(0, users.put()));
  ULONG count = 0;
  users->GetRowCount(0, &count);
  EXPECT_EQ(3u, count);

  ULONG cb = 0;
  LPENTRYID oneOff = nullptr;
  // A one-off is an address outside the book; its entry id alone is enough to open it as a user.
  ASSERT_EQ(S_OK, book->CreateOneOff(const_cast<char*>("Carol"), const_cast<char*>("SMTP"),
                                     const_cast<char*>("carol@example.org"), 0, &cb, &oneOff));
  Ref<IMailUser> carol;
  ASSERT_EQ(S_OK, book->OpenEntry(cb, oneOff, nullptr, 0, &type, reinterpret_cast<LPUNKNOWN*>(carol.put())));
  MAPIFreeBuffer(oneOff);
  EXPECT_EQ("SMTP", text(carol.get(), PR_ADDRTYPE));
  EXPECT_EQ("carol@example.org", text(carol.get(), PR_EMAIL_ADDRESS));

  // The dialog: OK takes the names given, each as the book knows it.
  LPADRLIST chosen = namesList({"bobby"});
  ADRPARM params{};
  params.ulFlags = DIALOG_MODAL;
  params.lpszCaption = const_cast<char*>("Send to");
  params.cDestFields = 1;
  ULONG_PTR ui = 0;
  // The list goes in and comes out through the same pointer, so `chosen` must be read again after
  // the call. It is freed once at the end, also after the cancelled dialog.
  ASSERT_EQ(S_OK, book->Address(&ui, &params, &chosen));
  EXPECT_EQ("Bobby Tables", entryText(chosen->aEntries[0], PR_DISPLAY_NAME));
  SizedSPropTagArray(2, first) = {2, {PR_EMAIL_ADDRESS, PR_OBJECT_TYPE}};
  ASSERT_EQ(S_OK, book->PrepareRecips(0, reinterpret_cast<LPSPropTagArray>(&first), chosen));
  EXPECT_EQ(PR_EMAIL_ADDRESS, chosen->aEntries[0].rgPropVals[0].ulPropTag) << "the asked values first";
  EXPECT_EQ(PR_OBJECT_TYPE, chosen->aEntries[0].rgPropVals[1].ulPropTag);
  answer("CANCEL Address book*");
  EXPECT_EQ(MAPI_E_USER_CANCEL, book->Address(&ui, &params, &chosen));
  FreePadrlist(chosen);
}

}  // namespace
