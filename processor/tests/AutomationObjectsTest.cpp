// The automation object base and the attachment objects, called as a client
// calls them: positional ids, the process's last error read back on every
// object, read-only members, the attachments of an instance's current step
// with their rights, and the enumerator walking them.
#include <vector>

#include "AutoTest.h"
#include "mpr/netshares.h"
#include "mpr/winnetwk.h"
#include "processor/KvOleAutoApplication.h"
#include "processor/KvOleAutoAttachmentCollection.h"
#include "xebase/attachments/KvAttachParam.h"
#include "xebase/attachments/KvAttachmentRecord.h"
#include "xebase/model/KvSecurityOption.h"
#include "xebase/model/KvSnapShot.h"

namespace {

// A program's application object and a Workflow that hears what its
// children change.
class TestApplication : public KvOleAutoApplication {
 public:
  // The flag answers as it was stored, so a test can look at m_visible for what a put delivered
  // and at the property for what a client reads back.
  BOOL getVisible() override { return m_visible; }
  void setVisible(BOOL visible) override { m_visible = visible; }
  void quit() override { ++m_quits; }
  BOOL m_visible = FALSE;
  // Quit is counted rather than acted on, which shows that the call arrived exactly once and
  // leaves the test running.
  int m_quits = 0;
};

class TestWorkflow : public KvOleAutoObject {
 public:
  // Keeps the message numbers in order of arrival and drops both parameters. Tests compare the
  // whole list or its length, so one notification too many fails as surely as a missing one.
  void notify(UINT message, WPARAM, LPARAM) override { m_heard.push_back(message); }
  std::vector<UINT> m_heard;
};

class AutomationObjectsTest : public AutoTest {
 protected:
  // The base fixture comes up first and goes down last, so the objects made here live wholly
  // inside it. Parents are linked from child to parent: collection, workflow, application.
  void SetUp() override {
    AutoTest::SetUp();
    m_application = new TestApplication;
    m_workflow = new TestWorkflow;
    m_workflow->setParent(m_application);
    m_instance = instanceAtAnn();
  }
  // Releases run from the child to its parent, and the instance goes after them because the
  // collection was built on a plain pointer to it. The collection may be null, either because no
  // test step asked for it or because the test let it go itself.
  void TearDown() override {
    if (m_collection) m_collection->InternalRelease();
    m_workflow->InternalRelease();
    m_application->InternalRelease();
    m_instance.reset();
    AutoTest::TearDown();
  }

  // A URL attachment of Ann's step with the rights given.
  KvAttachmentRecord* stepAttachment(const char* url, const char* label, BOOL view, BOOL remove) {
    // The record goes into the current step directly, past the collection, so nothing is notified.
    // A collection built earlier would need loadAttachments to pick it up.
    KvStepData* step = m_instance->getCurStepData();
    KvAttachParam param;
    param.m_user = "Olga";
    // Type 2 goes with a web address throughout these tests and is what a client reads back as
    // Type.
    param.m_attachType = 2;
    param.m_fileName = url;
    param.m_label = label;
    KvAttachmentRecord* record = step->addAttachment(param);
    // Rights are kept by the step under the record's key, not in the record, so the record must be
    // added before they can be set. The remove flag fills two of the options and the last one
    // stays off.
    step->getAttachSecurity().setOption(record->getKey(), view, remove, remove, FALSE);
    return record;
  }
  // Builds the collection on first use, so a test prepares its attachments before the first call.
  // The pointer returned carries no reference of its own and callers must not release it.
  IDispatch* attachments() {
    if (!m_collection) {
      m_collection = new KvOleAutoAttachmentCollection(m_instance.get());
      m_collection->setParent(m_workflow);
    }
    return m_collection->GetIDispatch(FALSE);
  }

  TestApplication* m_application = nullptr;
  TestWorkflow* m_workflow = nullptr;
  // Holds the reference that came with new. A test that releases it early must also set it to
  // null, or TearDown would release it a second time.
  KvOleAutoAttachmentCollection* m_collection = nullptr;
  std::unique_ptr<KvRuntimeRoot> m_instance;
};

TEST_F(AutomationObjectsTest, MembersAnswerTheirPositionsThroughTheClassLevels) {
  IDispatch* app = m_application->GetIDispatch(FALSE);
  struct Case {
    IDispatch* object;
    const char* name;
    DISPID id;
  } cases[] = {
      {app, "FullName", 1},           {app, "name", 2},         {app, "VISIBLE", 3},
      {app, "Quit", 4},               {app, "Application", 0x10001}, {app, "ErrorCode", 0x10002},
      {app, "ErrorText", 0x10003},    {app, "Parent", 0x10004},  {attachments(), "Count", 1},
      {attachments(), "Remove", 5},   {attachments(), "_NewEnum", DISPID_NEWENUM},
      {attachments(), "parent", 0x10004},
  };
  // The high word of an id is the class level and the low word the position: 0x10004 is the fourth
  // member one level up, in the shared base, while 3 is the application's own third member. The
  // mixed spellings show that case does not matter in a name.
  for (const Case& c : cases) EXPECT_EQ(idOf(c.object, c.name), c.id) << c.name;

  Answer a;
  call(a, app, "Name", DISPATCH_PROPERTYGET);
  EXPECT_EQ(a.text(), "Velmora Work Item");
  call(a, app, "FullName", DISPATCH_PROPERTYGET);
  // The full name is the path of the running program, so just the part naming this test program is
  // looked for.
  EXPECT_NE(a.text().find("taskrun_auto_tests"), std::string::npos) << a.text();
  // Visible reduces its value to 0 or 1; Quit reaches the program.
  call(a, app, "Visible", DISPATCH_PROPERTYPUT, {shortArg(5)});
  EXPECT_EQ(m_application->m_visible, TRUE);
  call(a, app, "Visible", DISPATCH_PROPERTYGET);
  EXPECT_EQ(a.number(), 1);
  call(a, app, "Quit", DISPATCH_METHOD);
  EXPECT_EQ(m_application->m_quits, 1);
  // The application is its own parent and everyone's Application.
  call(a, attachments(), "Application", DISPATCH_PROPERTYGET);
  // Compared by pointer: the collection has to climb through the workflow to the very application
  // object set as its parent's parent.
  EXPECT_EQ(a.value.pdispVal, app);
  call(a, app, "Parent", DISPATCH_PROPERTYGET);
  EXPECT_EQ(a.value.pdispVal, app);
}

TEST_F(AutomationObjectsTest, TheLastErrorReadsBackOnEveryObjectUntilTheNextObjectIsMade) {
  IDispatch* app = m_application->GetIDispatch(FALSE);
  Answer a;
  call(a, attachments(), "ErrorCode", DISPATCH_PROPERTYGET);
  // With no error raised yet, the code is -1 and the text is empty.
  EXPECT_EQ(a.number(), -1);
  call(a, app, "ErrorText", DISPATCH_PROPERTYGET);
  EXPECT_EQ(a.text(), "");

  // Each read-only member refuses a write with its own error.
  struct Case {
    IDispatch* object;
    const char* name;
    VARIANT value;
    LONG code;
    const char* text;
  } cases[] = {
      {app, "Application", objectArg(app), 10300, "The application property is read-only."},
      {app, "Parent", objectArg(app), 10301, "The parent property is read-only."},
      {app, "Name", textArg("x"), 10302, "The application name is read-only."},
      {app, "FullName", textArg("x"), 10303, "The application full name is read-only."},
      {attachments(), "Count", shortArg(3), 10307, "The count property is read-only."},
  };
  for (Case& c : cases) {
    call(a, c.object, c.name, DISPATCH_PROPERTYPUT, {c.value});
    // The refusal comes back as a raised exception with a description, not as a bare failure code.
    EXPECT_EQ(a.hr, DISP_E_EXCEPTION) << c.name;
    EXPECT_EQ(a.error, c.text) << c.name;
    // The code is read from the application even when the collection refused the write, as with
    // Count and 10307, because the last error belongs to the process and not to one object.
    call(a, app, "ErrorCode", DISPATCH_PROPERTYGET);
    EXPECT_EQ(a.number(), c.code) << c.name;
  }
  // ErrorCode and ErrorText take writes and keep the error.
  call(a, app, "ErrorCode", DISPATCH_PROPERTYPUT, {shortArg(1)});
  EXPECT_EQ(a.hr, S_OK);

  // The collection is empty here, and 0 lies below the first index in any case.
  call(a, attachments(), "Item", DISPATCH_METHOD, {shortArg(0)});
  EXPECT_EQ(a.error, "The index is out of range.");
  for (IDispatch* object : {app, attachments()}) {
    call(a, object, "ErrorCode", DISPATCH_PROPERTYGET);
    EXPECT_EQ(a.number(), 10327);
    call(a, object, "ErrorText", DISPATCH_PROPERTYGET);
    EXPECT_EQ(a.text(), "The index is out of range.");
  }
  // A new object resets it.
  auto* fresh = new KvOleAutoObject;
  // Making the object is enough to reset the error; no member of it has been called.
  call(a, app, "ErrorCode", DISPATCH_PROPERTYGET);
  EXPECT_EQ(a.number(), -1);
  fresh->InternalRelease();
}

TEST_F(AutomationObjectsTest, TheCurrentStepShowsWhatTheParticipantMaySee) {
  // State 0 marks this record as stored, which is why its label cannot be changed further down.
  stepAttachment("http://seen", "Seen", TRUE, FALSE)->setState(0);
  stepAttachment("http://hidden", "Hidden", FALSE, FALSE);
  stepAttachment("http://mine", "Mine", TRUE, TRUE);
  IDispatch* list = attachments();
  Answer a;
  call(a, list, "Count", DISPATCH_PROPERTYGET);
  // Three records were added and the hidden one is left out, so Seen is item 1 and Mine is item 2.
  EXPECT_EQ(a.number(), 2);
  // Item counts from 1; the default member is Item.
  call(a, list, "Item", DISPATCH_METHOD, {shortArg(1)});
  IDispatch* first = a.object();
  ASSERT_NE(first, nullptr);
  call(a, first, "Label", DISPATCH_PROPERTYGET);
  EXPECT_EQ(a.text(), "Seen");
  call(a, first, "Type", DISPATCH_PROPERTYGET);
  EXPECT_EQ(a.number(), 2);
  call(a, first, "fileId", DISPATCH_PROPERTYGET);
  EXPECT_EQ(a.text(), "http://seen");
  // Both flags are passed together, as automation clients do when the syntax does not tell a
  // method call from a property read.
  call(a, list, "", DISPATCH_METHOD | DISPATCH_PROPERTYGET, {shortArg(2)});
  IDispatch* second = a.object();
  call(a, second, "Label", DISPATCH_PROPERTYGET);
  EXPECT_EQ(a.text(), "Mine");
  // The two indexes just outside the valid range 1 to 2. Index 3 is refused although the step
  // holds three records, because the hidden one has no position.
  for (short index : {0, 3}) {
    call(a, list, "Item", DISPATCH_METHOD, {shortArg(index)});
    EXPECT_EQ(a.hr, DISP_E_EXCEPTION) << index;
  }

  // Loaded at run time, rights cannot be changed and a stored record's
  // label is fixed.
  call(a, first, "Privileges", DISPATCH_PROPERTYGET);
  IDispatch* rights = a.object();
  ASSERT_NE(rights, nullptr);
  call(a, rights, "CanView", DISPATCH_PROPERTYGET);
  // A truth is answered as VARIANT_TRUE, which is -1, unlike the application's Visible, which
  // answers 1.
  EXPECT_EQ(a.number(), -1) << "a truth";
  call(a, rights, "canEdit", DISPATCH_PROPERTYPUT, {shortArg(1)});
  EXPECT_EQ(a.error, "The privileges property is read-only.");
  call(a, rights, "isEnabled", DISPATCH_PROPERTYGET);
  EXPECT_EQ(a.number(), 0);
  call(a, first, "Label", DISPATCH_PROPERTYPUT, {textArg("Other")});
  EXPECT_EQ(a.error, "The label property is read-only.");

  // Without the right to delete, Remove is refused and the attachment
  // stays; with it, the step loses the record too.
  call(a, list, "Remove", DISPATCH_METHOD, {shortArg(1)});
  EXPECT_EQ(a.error, "You are not allowed to remove this attachment.");
  call(a, list, "Remove", DISPATCH_METHOD, {shortArg(2)});
  EXPECT_EQ(a.hr, S_OK);
  // Reading the step again shows that the record itself is gone and not just its entry in the
  // list: of three records two remain, and one of those is hidden.
  m_collection->loadAttachments(m_instance.get());
  call(a, list, "Count", DISPATCH_PROPERTYGET);
  EXPECT_EQ(a.number(), 1);
  // One message in all: the refused removal sent none, and neither did the reload.
  EXPECT_EQ(m_workflow->m_heard, std::vector<UINT>{KV_NOTIFY_ATTACHMENTS});
  // The objects handed out live on after the rebuild.
  call(a, second, "Label", DISPATCH_PROPERTYGET);
  EXPECT_EQ(a.text(), "Mine");
  // Each of these was handed out with its own reference, which the test must give back.
  for (IDispatch* d : {first, second, rights}) d->Release();
}

TEST_F(AutomationObjectsTest, AddChecksTypeFileAndDuplicatesAndNamesUnlabelledOnes) {
  // The cast is unchecked and relies on the instance standing at a user step. The setting comes
  // before the attachments are added, since it decides whether their rights can be changed.
  auto* step = static_cast<KvUserStepData*>(m_instance->getCurStepData());
  step->getProperties().setAttachSub(TRUE);
  // The labels Attach1 and Attach3 leave a gap at 2 for the unlabelled attachment below.
  stepAttachment("http://one", "Attach1", TRUE, FALSE);
  stepAttachment("http://three", "Attach3", TRUE, FALSE);
  IDispatch* list = attachments();
  Answer a;

  struct Refused {
    const char* fileId;
    // The types that go through in these tests are 0, 1 and 2, so 7 and -1 miss the range on
    // either side. Type 0 is refused here for a file that does not exist, type 1 for a path on a
    // local drive, and type 2 for an address already attached.
    short type;
    const char* error;
  } refused[] = {
      {"http://x", 7, "Invalid attachment type."},
      {"http://x", -1, "Invalid attachment type."},
      {"C:\\no\\such\\file.doc", 0, "Invalid file ID."},
      {"C:\\local.doc", 1, "Invalid file ID."},
      {"http://one", 2, "The attachment already exists."},
  };
  for (const Refused& r : refused) {
    call(a, list, "Add", DISPATCH_METHOD, {textArg("L"), textArg(r.fileId), shortArg(r.type)});
    EXPECT_EQ(a.error, r.error) << r.fileId;
  }
  EXPECT_TRUE(m_workflow->m_heard.empty()) << "nothing changed";

  // An unlabelled attachment takes the first free number.
  call(a, list, "Add", DISPATCH_METHOD, {textArg(""), textArg("http://two"), shortArg(2)});
  IDispatch* added = a.object();
  ASSERT_NE(added, nullptr) << a.error;
  call(a, added, "Label", DISPATCH_PROPERTYGET);
  // 1 and 3 are taken, so the search stops at 2 instead of going on after the highest number.
  EXPECT_EQ(a.text(), "Attach2");
  // Added in a step that lets its participants set rights, they change.
  call(a, added, "Privileges", DISPATCH_PROPERTYGET);
  IDispatch* rights = a.object();
  call(a, rights, "canEdit", DISPATCH_PROPERTYPUT, {shortArg(1)});
  EXPECT_EQ(a.hr, S_OK) << a.error;
  call(a, rights, "canEdit", DISPATCH_PROPERTYGET);
  EXPECT_NE(a.number(), 0);

  // No file: a plain record waiting for one.
  for (const char* none : {"", "Unassigned"}) {
    // Both rounds use the same label and name no file, and both succeed, so neither a repeated
    // label nor a missing file counts as a duplicate.
    call(a, list, "AddEx", DISPATCH_METHOD, {textArg("Later"), textArg(none), shortArg(0), textArg("")});
    IDispatch* empty = a.object();
    ASSERT_NE(empty, nullptr) << a.error;
    call(a, empty, "Type", DISPATCH_PROPERTYGET);
    EXPECT_EQ(a.number(), 0);
    empty->Release();
  }
  call(a, list, "Count", DISPATCH_PROPERTYGET);
  // Two attachments prepared, one added by address and two without a file make five.
  EXPECT_EQ(a.number(), 5);
  EXPECT_EQ(m_instance->getCurSnapShot()->getAttachments().GetSize(), 5);
  // The three successful additions account for three messages, and the change of canEdit for the
  // fourth.
  EXPECT_EQ(m_workflow->m_heard.size(), 4u);
  rights->Release();
  added->Release();
}

TEST_F(AutomationObjectsTest, ResetFileIdReplacesTheRecordUnlessItIsFixedOrShownElsewhere) {
  KvAttachmentRecord* fixed = stepAttachment("http://fixed", "Fixed", TRUE, FALSE);
  // State 0 fixes the record's file, so the first item refuses a new one even though that address
  // is free.
  fixed->setState(0);
  stepAttachment("http://old", "Old", TRUE, FALSE);
  stepAttachment("http://other", "Other", TRUE, FALSE);
  IDispatch* list = attachments();
  Answer a;
  call(a, list, "Item", DISPATCH_METHOD, {shortArg(1)});
  IDispatch* first = a.object();
  call(a, first, "ResetFileId", DISPATCH_METHOD, {textArg("http://new"), shortArg(2)});
  EXPECT_EQ(a.error, "You cannot assign another file.");
  call(a, list, "Item", DISPATCH_METHOD, {shortArg(2)});
  IDispatch* second = a.object();
  // The address belongs to item 3, so the check looks at the other attachments before anything is
  // replaced.
  call(a, second, "ResetFileId", DISPATCH_METHOD, {textArg("http://other"), shortArg(2)});
  EXPECT_EQ(a.error, "The attachment already exists.");
  call(a, second, "ResetFileId", DISPATCH_METHOD, {textArg("http://new"), shortArg(2)});
  EXPECT_EQ(a.hr, S_OK) << a.error;
  EXPECT_NE(a.number(), 0);
  call(a, second, "FileId", DISPATCH_PROPERTYGET);
  EXPECT_EQ(a.text(), "http://new");
  // The new record stands in the old one's place.
  KvSnapShot* snapshot = m_instance->getCurSnapShot();
  // The snapshot counts from 0 and the collection from 1, so index 1 here is item 2. The label
  // survives the change of file.
  EXPECT_EQ(snapshot->getAttachment(1)->getFileFullName(), "http://new");
  EXPECT_EQ(snapshot->getAttachment(1)->getLabel(), "Old");
  first->Release();
  second->Release();
}

TEST_F(AutomationObjectsTest, TheEnumeratorWalksWhatItStartedWithAndKeepsItAlive) {
  for (const char* url : {"http://1", "http://2", "http://3", "http://4", "http://5"})
    stepAttachment(url, url + 7, TRUE, FALSE);
  Answer a;
  call(a, attachments(), "_NewEnum", DISPATCH_PROPERTYGET);
  ASSERT_EQ(a.value.vt, VT_UNKNOWN);
  IEnumVARIANT* e = nullptr;
  ASSERT_EQ(a.value.punkVal->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&e)), S_OK);

  // Clearing the variant gives back the reference that Next handed out, so the same array can be
  // filled again.
  auto labelOf = [&](VARIANT& v) {
    Answer label;
    call(label, v.pdispVal, "Label", DISPATCH_PROPERTYGET);
    VariantClear(&v);
    return label.text();
  };
  EXPECT_EQ(e->Skip(2), S_OK);
  VARIANT v[2];
  EXPECT_EQ(e->Next(1, v, nullptr), S_OK);
  EXPECT_EQ(labelOf(v[0]), "3");
  // The count may be left out just when a single element is asked for. The refused call must not
  // move the position, which the clone shows by going on with "4".
  EXPECT_EQ(e->Next(2, v, nullptr), E_INVALIDARG);
  IEnumVARIANT* copy = nullptr;
  // The copy takes over the position, here after the third element, and from then on moves
  // independently.
  ASSERT_EQ(e->Clone(&copy), S_OK);

  // The collection rebuilt and let go by the client: both walk on.
  m_collection->loadAttachments(m_instance.get());
  m_collection->InternalRelease();
  m_collection = nullptr;
  // Starts at a value no call here would answer, so a count that was not written shows up.
  ULONG fetched = 9;
  EXPECT_EQ(copy->Next(2, v, &fetched), S_OK);
  EXPECT_EQ(fetched, 2u);
  EXPECT_EQ(labelOf(v[0]), "4");
  EXPECT_EQ(labelOf(v[1]), "5");
  EXPECT_EQ(copy->Next(2, v, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 0u);
  // This enumerator still stands after the third element, untouched by the clone's steps. Two
  // elements are left, so skipping five falls short and answers S_FALSE.
  EXPECT_EQ(e->Skip(5), S_FALSE);
  EXPECT_EQ(e->Reset(), S_OK);
  EXPECT_EQ(e->Next(1, v, &fetched), S_OK);
  EXPECT_EQ(labelOf(v[0]), "1");
  copy->Release();
  e->Release();
}

TEST_F(AutomationObjectsTest, AChildOutlivingItsParentAnswersNoParentAndNotifiesNoOne) {
  stepAttachment("http://x", "X", TRUE, FALSE);
  Answer a;
  call(a, attachments(), "Item", DISPATCH_METHOD, {shortArg(1)});
  IDispatch* item = a.object();
  m_collection->InternalRelease();
  m_collection = nullptr;
  call(a, item, "Parent", DISPATCH_PROPERTYGET);
  // A lost parent is not an error: the call succeeds and answers a null object.
  EXPECT_EQ(a.hr, S_OK);
  EXPECT_EQ(a.value.pdispVal, nullptr);
  call(a, item, "Label", DISPATCH_PROPERTYGET);
  EXPECT_EQ(a.text(), "X");
  item->Release();
}

}  // namespace

namespace {

// A file reference is stored by its network path; another spelling of the
// same file is the same attachment.
TEST_F(AutomationObjectsTest, FileReferencesAreStoredAndComparedByTheirNetworkPath) {
  vlm::test::TempDirectory share;
  vlm::test::writeFile(share.path() + "/a.doc", "shared");
  // Gives the share a real folder and then connects X: to it, so x:\a.doc and \\SERVER\DOCS\a.doc
  // name the same file.
  ASSERT_TRUE(vlm::net::setShareFolder("\\\\SERVER\\DOCS", share.path()));
  ASSERT_EQ(WNetAddConnectionA("\\\\SERVER\\DOCS", nullptr, "X:"), DWORD(NO_ERROR));
  stepAttachment("http://other", "Other", TRUE, FALSE);
  IDispatch* list = attachments();
  Answer a;
  call(a, list, "Add", DISPATCH_METHOD, {textArg("Shared"), textArg("x:\\a.doc"), shortArg(1)});
  IDispatch* shared = a.object();
  ASSERT_NE(shared, nullptr) << a.error;
  call(a, shared, "FileId", DISPATCH_PROPERTYGET);
  EXPECT_EQ(a.text(), "\\\\SERVER\\DOCS\\a.doc");
  call(a, shared, "Type", DISPATCH_PROPERTYGET);
  EXPECT_EQ(a.number(), 1);

  call(a, list, "Add", DISPATCH_METHOD, {textArg("Again"), textArg("\\\\SERVER\\DOCS\\a.doc"), shortArg(1)});
  EXPECT_EQ(a.error, "The attachment already exists.");
  // Item 1 is the web address, which was attached before the collection was built; the shared file
  // was added after it.
  call(a, list, "Item", DISPATCH_METHOD, {shortArg(1)});
  IDispatch* other = a.object();
  call(a, other, "ResetFileId", DISPATCH_METHOD, {textArg("X:\\a.doc"), shortArg(1)});
  EXPECT_EQ(a.error, "The attachment already exists.");
  call(a, other, "FileId", DISPATCH_PROPERTYGET);
  // The refused reset leaves the old reference in place.
  EXPECT_EQ(a.text(), "http://other");
  other->Release();
  shared->Release();
}

}  // namespace
