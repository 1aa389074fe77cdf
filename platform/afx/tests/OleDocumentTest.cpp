// Server documents without a container: the document's items (the embedded
// one made once, updates to all but the sender, items going with their last
// reference or with the document), client items as contents and in the
// archive, and the template's class object (its registry entries, a
// creation making a hidden document that asks nothing when it closes).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "afx/afxole.h"
#include "registry/winreg.h"
#include "testsupport/tempdesktop.h"
#include "user/msgboxlog.h"

int g_oleItemsAlive = 0;

// A client item with a note of its own in the archive (serial classes
// live outside the unnamed namespace).
class NoteItem : public COleClientItem {
  DECLARE_SERIAL(NoteItem)
 public:
  explicit NoteItem(COleDocument* pDoc = nullptr) : COleClientItem(pDoc) { ++g_oleItemsAlive; }
  ~NoteItem() override { --g_oleItemsAlive; }
  void Serialize(CArchive& ar) override {
    COleClientItem::Serialize(ar);
    if (ar.IsStoring()) ar << m_strNote;
    else ar >> m_strNote;
  }
  CString m_strNote;
};
IMPLEMENT_SERIAL(NoteItem, COleClientItem, 1)

namespace {

class PageDoc;

class PageItem : public COleServerItem {
 public:
  PageItem(PageDoc* pDoc, BOOL bAutoDelete);
  ~PageItem() override { --g_oleItemsAlive; }
  BOOL OnDraw(CDC*, CSize&) override { return TRUE; }
  void OnUpdate(COleServerItem*, LPARAM lHint, CObject*, DVASPECT) override {
    ++m_nUpdates;
    m_lastHint = lHint;
  }
  int m_nUpdates = 0;
  LPARAM m_lastHint = 0;
};

class PageDoc : public COleServerDoc {
  DECLARE_DYNCREATE(PageDoc)
 public:
  PageDoc() { EnableAutomation(); }
  COleServerItem* OnGetEmbeddedItem() override {
    ++m_nEmbeddedMade;
    return new PageItem(this, TRUE);
  }
  int m_nEmbeddedMade = 0;
};
IMPLEMENT_DYNCREATE(PageDoc, COleServerDoc)

PageItem::PageItem(PageDoc* pDoc, BOOL bAutoDelete) : COleServerItem(pDoc, bAutoDelete) { ++g_oleItemsAlive; }


// A document that holds the program while it lives, as a server's
// document that other programs could reach does.
class LockingDoc : public PageDoc {
  DECLARE_DYNCREATE(LockingDoc)
 public:
  LockingDoc() { AfxOleLockApp(); }
  ~LockingDoc() override { AfxOleUnlockApp(); }
};
IMPLEMENT_DYNCREATE(LockingDoc, PageDoc)

class PageView : public CView {
  DECLARE_DYNCREATE(PageView)
 public:
  void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(PageView, CView)

class OleDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("VELMORA_DESKTOP_IDLE_MS", "1000", 1);
    desktop_ = std::make_unique<vlm::test::TempDesktop>();
    g_oleItemsAlive = 0;
  }
  void TearDown() override {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    desktop_.reset();
  }
  static CString classesRoot(const char* key) {
    char value[256] = "";
    LONG size = sizeof value;
    if (RegQueryValueA(HKEY_CLASSES_ROOT, key, value, &size) != ERROR_SUCCESS) return "(none)";
    return value;
  }
  std::unique_ptr<vlm::test::TempDesktop> desktop_;
};

TEST_F(OleDocumentTest, AServerDocumentsItemsLiveWithItsReferencesAndGoWithIt) {
  auto* doc = new PageDoc;
  COleServerItem* embedded = doc->GetEmbeddedItem();
  ASSERT_NE(embedded, nullptr);
  EXPECT_EQ(doc->GetEmbeddedItem(), embedded);
  EXPECT_EQ(doc->m_nEmbeddedMade, 1);
  EXPECT_EQ(embedded->GetDocument(), doc);

  // A group's item beside it (as a copy or a drag makes one).
  auto* group = new PageItem(doc, TRUE);
  group->SetItemName("group");
  doc->UpdateAllItems(group, 5);
  EXPECT_EQ(static_cast<PageItem*>(embedded)->m_nUpdates, 1);
  EXPECT_EQ(static_cast<PageItem*>(embedded)->m_lastHint, 5);
  EXPECT_EQ(group->m_nUpdates, 0);

  // The last reference of an automatically deleted item takes it; one
  // deleted directly leaves the document too.
  group->ExternalAddRef();
  group->ExternalRelease();
  EXPECT_EQ(g_oleItemsAlive, 2);
  group->InternalRelease();
  EXPECT_EQ(g_oleItemsAlive, 1);
  auto* kept = new PageItem(doc, FALSE);
  kept->InternalRelease();  // not automatically deleted: it stays
  EXPECT_EQ(g_oleItemsAlive, 2);
  delete kept;
  POSITION pos = doc->GetStartPosition();
  EXPECT_EQ(doc->GetNextServerItem(pos), embedded);
  EXPECT_EQ(pos, nullptr);

  // Client items are the contents; the server items stay until the
  // document goes, and take their items with them.
  new NoteItem(doc);
  EXPECT_EQ(g_oleItemsAlive, 2);
  doc->DeleteContents();
  EXPECT_EQ(g_oleItemsAlive, 1);
  delete doc;
  EXPECT_EQ(g_oleItemsAlive, 0);
}

TEST_F(OleDocumentTest, TheClientItemsTravelInTheDocumentsArchiveAndOnlyThey) {
  CMemFile file;
  {
    PageDoc doc;
    doc.m_bAutoDelete = FALSE;
    (new NoteItem(&doc))->m_strNote = "first";
    (new NoteItem(&doc))->m_strNote = "second";
    doc.GetEmbeddedItem();  // a server item is not written
    CArchive ar(&file, CArchive::store);
    doc.Serialize(ar);
    ar.Close();
  }
  EXPECT_EQ(g_oleItemsAlive, 0);
  file.SeekToBegin();
  PageDoc doc;
  doc.m_bAutoDelete = FALSE;
  {
    CArchive ar(&file, CArchive::load);
    doc.Serialize(ar);
  }
  std::vector<CString> notes;
  POSITION pos = doc.GetStartPosition();
  while (COleClientItem* item = doc.GetNextClientItem(pos)) {
    ASSERT_TRUE(item->IsKindOf(RUNTIME_CLASS(NoteItem)));
    EXPECT_EQ(item->GetDocument(), &doc);
    notes.push_back(static_cast<NoteItem*>(item)->m_strNote);
  }
  EXPECT_EQ(notes, (std::vector<CString>{"first", "second"}));

  // An archive that names another class where an item belongs is refused.
  CMemFile other;
  {
    CArchive ar(&other, CArchive::store);
    ar << DWORD{1};
    CStringList notAnItem;
    ar.WriteObject(&notAnItem);
  }
  other.SeekToBegin();
  PageDoc refused;
  refused.m_bAutoDelete = FALSE;
  CArchive ar(&other, CArchive::load);
  try {
    refused.Serialize(ar);
    ADD_FAILURE() << "a string list was taken for an item";
  } catch (CArchiveException* e) {
    EXPECT_EQ(e->m_cause, CArchiveException::badClass);
    e->Delete();
  }
  POSITION none = refused.GetStartPosition();
  EXPECT_EQ(none, nullptr);
}

TEST_F(OleDocumentTest, TheTemplatesClassObjectRegistersTheTypeAndMakesHiddenDocuments) {
  CWinApp app("Page Test");
  auto* pTemplate = new CSingleDocTemplate(1, RUNTIME_CLASS(PageDoc), RUNTIME_CLASS(CFrameWnd), RUNTIME_CLASS(PageView));
  pTemplate->m_strDocStrings = "\nPage\nPage\nPages (*.pg)\n.pg\nVlmTest.Page\nTest Page";
  pTemplate->SetServerInfo(2, 3);
  app.AddDocTemplate(pTemplate);
  const CLSID clsid = {0x1B7E5D2A, 0x4C11, 0x4A2B, {0x8E, 0x31, 0x05, 0x6F, 0x77, 0x10, 0x2C, 0x9D}};
  COleTemplateServer server;
  server.ConnectTemplate(clsid, pTemplate, TRUE);
  EXPECT_STREQ(server.GetProgID(), "VlmTest.Page");

  ASSERT_TRUE(server.UpdateRegistry(OAT_DOC_OBJECT_SERVER));
  const char* key = "{1B7E5D2A-4C11-4A2B-8E31-056F77102C9D}";
  EXPECT_EQ(classesRoot("VlmTest.Page\\CLSID"), key);
  EXPECT_EQ(classesRoot("VlmTest.Page"), "Test Page");
  EXPECT_EQ(classesRoot(CString("CLSID\\") + key + "\\ProgID"), "VlmTest.Page");
  // The program itself: the object system adds the embedding switch.
  CString server32 = classesRoot(CString("CLSID\\") + key + "\\LocalServer32");
  EXPECT_EQ(server32.Find("/Automation"), -1) << server32;
  EXPECT_NE(server32.Find("afx_tests"), -1) << server32;

  // A creation makes a hidden, embedded document, the caller's reference
  // its only one; its changes are not asked about, and its last release
  // closes it with its frame.
  IDispatch* dispatch = nullptr;
  ASSERT_EQ(server.CreateInstance(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
  auto* doc = dynamic_cast<PageDoc*>(CCmdTarget::FromIDispatch(dispatch));
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(doc->IsEmbedded());
  ASSERT_EQ(doc->m_viewList.size(), 1u);
  CFrameWnd* frame = doc->m_viewList.front()->GetParentFrame();
  ASSERT_NE(frame, nullptr);
  HWND hFrame = frame->m_hWnd;
  EXPECT_FALSE(::IsWindowVisible(hFrame));
  doc->SetModifiedFlag();
  EXPECT_TRUE(doc->SaveModified());
  EXPECT_TRUE(vlm::user::readMsgBoxLog().empty());
  dispatch->Release();
  EXPECT_FALSE(::IsWindow(hFrame));
  EXPECT_EQ(pTemplate->GetFirstDocPosition(), nullptr);
}

TEST_F(OleDocumentTest, ClosingTheMainFrameEndsAProgramWhoseDocumentHeldIt) {
  ASSERT_TRUE(AfxOleInit());
  CWinApp app("Page Test");
  app.AddDocTemplate(new CSingleDocTemplate(1, RUNTIME_CLASS(LockingDoc), RUNTIME_CLASS(CFrameWnd),
                                            RUNTIME_CLASS(PageView)));
  app.OnFileNew();
  ASSERT_NE(app.m_pMainWnd, nullptr);
  EXPECT_FALSE(AfxOleCanExitApp());
  // The frame goes before the document lets the program go: the program
  // still ends.
  app.m_pMainWnd->SendMessage(WM_CLOSE);
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  EXPECT_TRUE(AfxOleCanExitApp());
  MSG msg;
  EXPECT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  OleUninitialize();
}

}  // namespace
