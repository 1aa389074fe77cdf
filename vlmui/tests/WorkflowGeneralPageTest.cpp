// The workflow's general page as an author meets it on the first tab of the
// workflow's sheet: the subject, in-box text and description it shows, what
// every apply writes into the workflow (touched or not), Cancel, the shared
// base the status tracker builds on, and context help.
#include "KitTestSupport.h"
#include "Pictures.h"
#include "help/helplog.h"
#include "vlmui/KvWflPropGenPg.h"
#include "vlmui/KvWinApp.h"
#include "xebase/model/KvAuthorControl.h"
#include "xebase/model/KvOrgStepProperties.h"
#include "xebase/model/KvRoot.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvSnapShot.h"

using namespace kittest;

namespace {

constexpr UINT IDD_PROPERTY_SHEET = 340;

// The return value is built as a std::string copy before the local CString goes away, so callers
// can keep it and compare it with plain literals.
std::string textOf(CWnd& page, int nID) {
  CString text;
  page.GetDlgItemText(nID, text);
  return static_cast<const char*>(text);
}

// The tracker's way with the base: the description shown, nothing written.
class ReadOnlyPage : public KvWflPropBaseGenPg {
 public:
  // It is built on the dialog template that has the subject and in-box fields too, so a test can
  // see which of them the base leaves empty.
  ReadOnlyPage() : KvWflPropBaseGenPg(IDD_KV_WORKFLOW_GENERAL) {}
  BOOL OnInitDialog() override {
    KvWflPropBaseGenPg::OnInitDialog();
    setFonts();
    showData();
    return TRUE;
  }
};

// Each test gets a new workflow with three known texts, which are the baseline for what a page
// shows and for what must survive when nothing is written. The pages receive only a bare pointer
// to it, so a test's Hosted objects, being locals, are gone before the fixture releases the
// workflow.
class WorkflowGeneralPageTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    CString name = "Budget", org = "Olga", address = "olga@x";
    m_root.reset(KvAuthorControl().createTaskway(name, KvRoot::OWNER_LOCAL_STORE, org, address, KvRoot::TYPE_NEW));
    KvOrgStepProperties* props = m_root->getOrgStepProp();
    props->setSubject("Budget 2027");
    props->setInboxText("Please check");
    props->setGeneralText("The yearly budget.");
  }
  // The page on the sheet's first tab, as the workflow's sheet has it; the
  // sheet goes before its page.
  template <class P>
  struct Hosted {
    // Members are destroyed in reverse order of declaration, so sheet must stay below page.
    // Swapped, the page would die while the sheet still had its address from addPage.
    P page;
    TestSheet sheet;
  };
  // The root is set before Create because the page fills its fields while its window is being
  // made. A failed ASSERT here leaves only this function; the calling test runs on.
  template <class P>
  void open(Hosted<P>& h, KvRoot* pRoot) {
    h.page.setRoot(pRoot);
    h.sheet.addPage(&h.page);
    ASSERT_TRUE(h.sheet.Create(IDD_PROPERTY_SHEET));
    h.sheet.ShowWindow(SW_SHOW);
    ASSERT_NE(h.page.m_hWnd, nullptr);
  }
  // This replaces the whole text in one call instead of sending keys; the edit loop below relies
  // on that being enough to mark the page modified.
  static void type(CWnd& page, int nID, const char* text) { page.SetDlgItemText(nID, text); }

  CountingApp m_app;
  std::unique_ptr<KvRuntimeRoot> m_root;
};

TEST_F(WorkflowGeneralPageTest, EveryApplyWritesTheTextsTheTypeAndTheOriginsComment) {
  Hosted<KvWflPropGenPg> h;
  open(h, m_root.get());
  EXPECT_EQ(textOf(h.page, IDC_KV_WORKFLOW_SUBJECT), "Budget 2027");
  EXPECT_EQ(textOf(h.page, IDC_KV_WORKFLOW_INBOX_TEXT), "Please check");
  EXPECT_EQ(textOf(h.page, IDC_KV_WORKFLOW_DESCRIPTION), "The yearly budget.");
  // Filling the fields from the workflow must not count as an edit, or the sheet would offer Apply
  // as soon as it opened.
  EXPECT_FALSE(h.page.isModified());
  EXPECT_FALSE(h.sheet.applyNowEnabled());
  KvSnapShot* snapShot = m_root->getOrgStepSnapShot();
  ASSERT_NE(snapShot, nullptr);

  // Untouched, the page still writes: the workflow becomes a designed one.
  m_root->getOrgStepProp()->setSubject("stale");
  // The command goes straight to the sheet, so it runs although Apply is still disabled. The field
  // still holds "Budget 2027", and its return in place of "stale" proves that an untouched page
  // writes.
  h.sheet.SendMessage(WM_COMMAND, ID_APPLY_NOW, 0);
  EXPECT_EQ(m_root->getOrgStepProp()->getSubject(), "Budget 2027");
  EXPECT_EQ(m_root->getTaskwayType(), 2);
  EXPECT_EQ(snapShot->getComments(), "The workflow was started.");
  // The count goes up once per apply, not once per field: 1 here, and 2 after the OK that stores
  // three changed texts.
  EXPECT_EQ(m_app.m_marks, 1);

  // Each text typed marks the page; OK writes them all and closes.
  struct Edit {
    int id;
    const char* text;
  } edits[] = {{IDC_KV_WORKFLOW_SUBJECT, "Budget 2028"},
               {IDC_KV_WORKFLOW_INBOX_TEXT, "By Friday"},
               {IDC_KV_WORKFLOW_DESCRIPTION, "Next year's budget.\r\nTwo lines."}};
  for (const Edit& e : edits) {
    // Without this reset the first edit would leave the flag set and the later fields would pass
    // unproven. Only the flag is cleared; the typed texts stay in their fields for OK to write.
    h.page.setModified(FALSE);
    type(h.page, e.id, e.text);
    EXPECT_TRUE(h.page.isModified()) << e.id;
    EXPECT_TRUE(h.sheet.applyNowEnabled()) << e.id;
  }
  h.sheet.SendMessage(WM_COMMAND, IDOK, 0);
  EXPECT_FALSE(h.sheet.IsWindowVisible());
  KvOrgStepProperties* props = m_root->getOrgStepProp();
  EXPECT_EQ(props->getSubject(), "Budget 2028");
  EXPECT_EQ(props->getInboxText(), "By Friday");
  EXPECT_EQ(props->getGeneralText(), "Next year's budget.\r\nTwo lines.");
  EXPECT_FALSE(h.page.isModified());
  EXPECT_EQ(m_app.m_marks, 2);
}

TEST_F(WorkflowGeneralPageTest, CancelAndAMissingWorkflowWriteNothing) {
  {
    Hosted<KvWflPropGenPg> h;
    open(h, m_root.get());
    type(h.page, IDC_KV_WORKFLOW_SUBJECT, "Changed");
    h.sheet.SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(h.sheet.IsWindowVisible());
    EXPECT_FALSE(h.page.isModified());
  }
  {
    Hosted<KvWflPropGenPg> h;
    // With no workflow the page must still open, show empty fields and get through an apply. The
    // checks after this block cover both halves, since m_root has to be as SetUp left it.
    open(h, nullptr);
    EXPECT_EQ(textOf(h.page, IDC_KV_WORKFLOW_SUBJECT), "");
    type(h.page, IDC_KV_WORKFLOW_SUBJECT, "Changed");
    h.sheet.SendMessage(WM_COMMAND, ID_APPLY_NOW, 0);
  }
  EXPECT_EQ(m_root->getOrgStepProp()->getSubject(), "Budget 2027");
  EXPECT_EQ(m_root->getTaskwayType(), KvRoot::TYPE_NEW);
  EXPECT_EQ(m_app.m_marks, 0);
}

TEST_F(WorkflowGeneralPageTest, TheBaseShowsTheDescriptionAndWritesNothing) {
  Hosted<ReadOnlyPage> h;
  open(h, m_root.get());
  EXPECT_EQ(textOf(h.page, IDC_KV_WORKFLOW_DESCRIPTION), "The yearly budget.");
  EXPECT_EQ(textOf(h.page, IDC_KV_WORKFLOW_SUBJECT), "");
  type(h.page, IDC_KV_WORKFLOW_DESCRIPTION, "Changed");
  // OK is sent with a changed description on screen, so the old text found afterwards shows that
  // the base does not store it.
  h.sheet.SendMessage(WM_COMMAND, IDOK, 0);
  EXPECT_EQ(m_root->getOrgStepProp()->getGeneralText(), "The yearly budget.");
  EXPECT_EQ(m_app.m_marks, 0);
}

TEST_F(WorkflowGeneralPageTest, HelpNamesThePagesTopicsAndTheBasesCommandNone) {
  Hosted<KvWflPropGenPg> h;
  open(h, m_root.get());
  Hosted<ReadOnlyPage> base;
  open(base, m_root.get());
  EXPECT_EQ(h.page.SendMessage(WM_HELPHITTEST), 511201);

  // The log may already hold records, so its length is noted and only later entries are compared.
  size_t seen = vlm::help::readHelpLog().size();
  // The base's help command comes first and must add no record: the expected list begins with the
  // full page's HELP_CONTEXT entry.
  base.page.SendMessage(WM_COMMAND, ID_HELP, 0);
  h.page.SendMessage(WM_COMMAND, ID_HELP, 0);
  for (int id : {IDC_KV_WORKFLOW_SUBJECT_LABEL, IDC_KV_WORKFLOW_SUBJECT, IDC_KV_WORKFLOW_INBOX_LABEL,
                 IDC_KV_WORKFLOW_INBOX_TEXT, IDC_KV_WORKFLOW_DESCRIPTION_LABEL, IDC_KV_WORKFLOW_DESCRIPTION})
    h.page.GetDlgItem(id)->SendMessage(WM_KEYF1);
  h.page.GetDlgItem(IDC_KV_WORKFLOW_INBOX_LABEL)->SendMessage(WM_RBUTTONUP);
  std::vector<vlm::help::HelpRecord> log = vlm::help::readHelpLog();
  std::vector<std::pair<UINT, DWORD>> calls;
  // A record without a context becomes 0, which matches no expected topic and so shows up as a
  // plain mismatch.
  for (size_t i = seen; i < log.size(); ++i) calls.push_back({log[i].command, log[i].context.value_or(0)});
  // Eight records are due: one for the help command, six for F1 and one for the right click. Each
  // label shares its field's topic, so the F1 numbers come in pairs.
  EXPECT_EQ(calls, (std::vector<std::pair<UINT, DWORD>>{{HELP_CONTEXT, 511201},
                                                        {HELP_WM_HELP, 511400},
                                                        {HELP_WM_HELP, 511400},
                                                        {HELP_WM_HELP, 511482},
                                                        {HELP_WM_HELP, 511482},
                                                        {HELP_WM_HELP, 511401},
                                                        {HELP_WM_HELP, 511401},
                                                        {HELP_CONTEXTMENU, 511482}}));
}

TEST_F(WorkflowGeneralPageTest, ThePageLooksAsDrawn) {
  Hosted<KvWflPropGenPg> h;
  open(h, m_root.get());
  ::UpdateWindow(h.sheet.m_hWnd);
  // The UpdateWindow call above makes the sheet paint at once, so that the comparison doesn't meet
  // a window with painting still pending.
  EXPECT_EQ(differencesFromGolden(h.sheet.m_hWnd, "workflow-general-page.png"), 0);
}

}  // namespace
