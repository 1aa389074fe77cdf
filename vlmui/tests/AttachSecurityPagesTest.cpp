// The attachment security pages as an author meets them in the designer's
// sheets: a user step's rights on the workflow's attachments, and the
// workflow's attachments tab that adds, changes and removes attachments,
// sets their rights and the default rights, and on applying writes the
// records and passes the rights on to every step (all of it, or nothing
// when a write fails). An attachment opens in the workflow's application
// with its file and the other rows' positions as one argument; a document
// of the store opens only with the store, and stays while checked out.
#include <filesystem>
#include <functional>
#include <memory>

#include "KitTestSupport.h"
#include "Pictures.h"
#include "help/helplog.h"
#include "kernel/desktop.h"
#include "odma/KvOdmaMgr.h"
#include "odma/odmastore.h"
#include "registry/winreg.h"
#include "user/msgboxlog.h"
#include "vlmui/KvAttachSecurityPage.h"
#include "vlmui/KvAttachmentPropDialog.h"
#include "vlmui/KvDrafterWflAttachSecurityPage.h"
#include "vlmui/KvWinApp.h"
#include "vlmui/src/KvOpenCommand.h"
#include "xebase/attachments/KvAttachParam.h"
#include "xebase/attachments/KvAttachmentProp.h"
#include "xebase/foundation/KvException.h"
#include "xebase/model/KvAuthorControl.h"
#include "xebase/model/KvOrgStepData.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvSecurityOption.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/model/KvUserStepData.h"

using namespace kittest;
namespace fs = std::filesystem;

namespace {

constexpr UINT IDD_DESIGNER_SHEET = 321;

// The designer's application as far as the pages see it: it counts the
// marks of its document.
class TestApp : public KvWinApp {
 public:
  TestApp() : KvWinApp("Attach Security Test") {}
  // Counts only calls that pass TRUE, so a test that expects m_marks to be 1 proves the document
  // was marked exactly once since the app was created.
  void setModifiedFlag(BOOL modified) override { m_marks += modified ? 1 : 0; }
  int m_marks = 0;
};

class DesignerSheet : public KvBaseTabbedDialog {
 public:
  DesignerSheet() : KvBaseTabbedDialog(IDD_DESIGNER_SHEET) {}
};

// The timer procedure in runPropertiesDialog is a plain function pointer and its lambda can
// capture nothing, so the script and the dialog reach it through these two globals. They serve one
// dialog at a time, and g_pDialog points to a local that exists only while runPropertiesDialog
// runs.
std::function<void(KvAttachmentPropDialog&)> g_script;
KvAttachmentPropDialog* g_pDialog = nullptr;

// The workflow tab with the attachment dialog driven by a script, and a
// record write that fails at a chosen call.
class WorkflowTab : public KvDrafterWflAttachSecurityPage {
 public:
  std::function<void(KvAttachmentPropDialog&)> m_script;
  // A countdown that addAttachmentRecord lowers before it tests for zero. With 2 the first write
  // passes and the second throws; with the initial 0 the first call makes it -1, so no write
  // fails. After a failure it goes on below zero and later writes pass.
  int m_failAtRecord = 0;

  // Sends the notification straight to the page, as the button would after a click. The button
  // must exist, since its handle goes along, but it is not asked whether it is enabled.
  void press(UINT id) { SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(id)->m_hWnd)); }

 protected:
  // Runs the real dialog without a user. DoModal does not return until the dialog ends, so a timer
  // is set first; it fires inside the modal loop, removes itself and plays the script on the open
  // dialog. The answer goes back to the page just as a user's OK or Cancel would.
  INT_PTR runPropertiesDialog(BOOL newAttachment, KvAttachmentProp* attachment) override {
    KvAttachmentPropDialog dialog(newAttachment, this);
    dialog.setAttachment(&m_list, attachment);
    g_script = m_script;
    g_pDialog = &dialog;
    ::SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
      ::KillTimer(nullptr, id);
      // The script sends its messages rather than posting them, so when it returns the dialog has
      // already handled OK, including any refusal.
      g_script(*g_pDialog);
      MSG msg;
      while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
      // A dialog that refused OK still has its window and would keep DoModal waiting for good, so
      // it gets a Cancel. It is posted, so that the modal loop handles it after this callback has
      // returned.
      if (g_pDialog->m_hWnd && ::IsWindow(g_pDialog->m_hWnd)) ::PostMessageA(g_pDialog->m_hWnd, WM_COMMAND, IDCANCEL, 0);
    });
    INT_PTR answer = dialog.DoModal();
    g_pDialog = nullptr;
    return answer;
  }
  KvAttachmentRecord* addAttachmentRecord(KvAttachmentProp* attachment, int position) override {
    // The throw comes before the base call, so the row chosen to fail gets no record at all, while
    // rows written earlier in the same apply already have theirs.
    if (--m_failAtRecord == 0) KvGenericException::shared().throwError("Test", 1, 0, FALSE, nullptr);
    return KvDrafterWflAttachSecurityPage::addAttachmentRecord(attachment, position);
  }
};

// The attachment dialog filled in as the user does it, then OK.
std::function<void(KvAttachmentPropDialog&)> fillIn(const char* label, const char* file) {
  return [label, file](KvAttachmentPropDialog& d) {
    ::SetDlgItemTextA(d.m_hWnd, IDC_KV_ATTACH_NAME, label);
    ::SetDlgItemTextA(d.m_hWnd, IDC_KV_ATTACH_FILE, file);
    ::SendMessageA(d.m_hWnd, WM_COMMAND, IDOK, 0);
  };
}

bool checked(CWnd& page, UINT id) { return page.IsDlgButtonChecked(id) == BST_CHECKED; }
bool enabled(CWnd& page, UINT id) { return page.GetDlgItem(id)->IsWindowEnabled(); }

// A click on a check box: it toggles and tells its page.
void click(CWnd& page, UINT id) {
  // CheckDlgButton changes the box without notifying the parent, so BN_CLICKED is sent by hand.
  // The toggle has to come first, because the page must find the new state when it handles the
  // click.
  page.CheckDlgButton(id, checked(page, id) ? BST_UNCHECKED : BST_CHECKED);
  page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(page.GetDlgItem(id)->m_hWnd));
}

// Writes an entry as text that is easy to compare: view and edit without delete give "ve-", and "
// own" is added when the entry does not follow the defaults. A step without an entry gives "none",
// which is different from "---", an entry that grants nothing.
std::string rights(KvSecurityOption* option) {
  if (!option) return "none";
  return std::string(option->canView() ? "v" : "-") + (option->canEdit() ? "e" : "-") + (option->canRemove() ? "d" : "-") +
         (option->getUseDefaults() ? "" : " own");
}

// Builds a small workflow in which the originator routes to Ann and Ann to Bea, and lets the tests
// compare what a page shows with what the model holds. The fixture deletes root_ but none of the
// step pointers obtained from it, so they must not be used after root_ is reset.
class AttachSecurityPagesTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    // No test hands this object to a page, yet its counter records the applies, so the pages find
    // the application by themselves. It has to exist before a page is applied, and it is released
    // after the workflow.
    app_ = std::make_unique<TestApp>();
    CString name = "Budget";
    root_.reset(KvAuthorControl().createTaskway(name, KvRoot::OWNER_LOCAL_STORE));
    root_->setAppId("Velmora.Budget");
    origin_ = root_->getOrgStepData();
    ann_ = root_->newUserStepData("Ann", 0);
    bea_ = root_->newUserStepData("Bea", 0);
    root_->newKvTwayRouteData("to Ann", origin_, ann_);
    root_->newKvTwayRouteData("to Bea", ann_, bea_);
  }
  void TearDown() override {
    // One test connects the manager to a document store. Dropping the manager after each test
    // keeps that connection from reaching the next one, where a document is expected to have no
    // store.
    KvOdmaMgr::deleteMgr();
    root_.reset();
    app_.reset();
    KitTest::TearDown();
  }

  // An attachment of the workflow, as a record of the originator with its
  // entry in every step.
  KvAttachmentRecord* attach(const char* label, const char* file, LONG type) {
    // Puts an attachment into the model without going through a page. Only the ODMA type also gets
    // a document id, made from the same string that serves as its file name.
    KvAttachParam param;
    param.m_user = "Originator";
    param.m_label = label;
    param.m_fileName = file;
    param.m_attachType = type;
    if (type == KV_ATTACH_ODMA) param.m_odmaDocId = KvOdmaDocId(file);
    KvAttachmentRecord* record = origin_->addAttachment(param);
    EXPECT_NE(record, nullptr);
    // Existing attachments are set to READ_ONLY, which keeps them apart from a record the page has
    // just written, whose state is expected to be NEW.
    if (record) record->setState(KvAttachmentRecord::READ_ONLY);
    // Adding the record to the originator is not enough for the tests: this call brings its rights
    // to the other steps, where they read "ve-" until something changes them.
    origin_->propagateAttachSecurity(root_.get());
    return record;
  }
  // Reads the records of the originator's snapshot, not the rows of the page's list. Until a page
  // is applied the two may differ, and the tests use that to show that nothing was written early.
  std::vector<std::string> labels() {
    std::vector<std::string> shown;
    KvSnapShot* snapshot = root_->getOrgStepSnapShot();
    for (int i = 0; i < snapshot->getAttachments().GetSize(); ++i)
      shown.push_back(static_cast<const char*>(snapshot->getAttachment(i)->getLabel()));
    return shown;
  }
  // Each step's rights on the record of that label.
  std::vector<std::string> rightsOf(const char* label) {
    // Finds the record's key by its label, then asks each step for its entry under that key.
    // "gone" means no record has the label, "none" that the record exists but the step has no
    // entry. The order is originator, Ann, Bea, so index 1 is Ann; if two records shared a label,
    // the later one would be used.
    CString key;
    KvSnapShot* snapshot = root_->getOrgStepSnapShot();
    for (int i = 0; i < snapshot->getAttachments().GetSize(); ++i)
      if (snapshot->getAttachment(i)->getLabel() == label) key = snapshot->getAttachment(i)->getKey();
    std::vector<std::string> all;
    for (KvStepData* step : {static_cast<KvStepData*>(origin_), static_cast<KvStepData*>(ann_), static_cast<KvStepData*>(bea_)})
      all.push_back(key.IsEmpty() ? "gone" : rights(step->getAttachSecurity().getOption(key)));
    return all;
  }
  // The page gets its workflow and step before the sheet creates its window, so both are there
  // when it first fills its controls. The page is passed by pointer, which is why the callers
  // declare it before the sheet: the sheet is then destroyed first.
  void show(DesignerSheet& sheet, KvAttachSecurityBasePage& page, KvStepData* step) {
    page.setRoot(root_.get());
    page.setStepData(step);
    sheet.addPage(&page);
    // A failed ASSERT returns from this helper only, not from the test that called it.
    ASSERT_TRUE(sheet.Create(IDD_DESIGNER_SHEET));
    ASSERT_NE(page.m_hWnd, nullptr);
  }
  // Returns the texts of the message boxes shown since the previous call and remembers how far it
  // has read. A call whose result is dropped therefore clears the backlog before the step that is
  // to be checked.
  std::vector<std::string> boxes() {
    std::vector<std::string> texts;
    auto log = vlm::user::readMsgBoxLog();
    for (size_t i = seenBoxes_; i < log.size(); ++i) texts.push_back(log[i].text);
    seenBoxes_ = log.size();
    return texts;
  }
  // F1 on each control of the table; the topics the help log recorded.
  static std::vector<DWORD> helpTopics(CWnd& page, const std::vector<UINT>& controls) {
    // The help log keeps growing, so its length is noted first and only later entries are
    // returned. An entry without a context becomes 0, and a control that asks for no help makes
    // the result shorter; either way the comparison fails visibly.
    size_t before = vlm::help::readHelpLog().size();
    for (UINT id : controls) {
      CWnd* control = page.GetDlgItem(id);
      // The context id in the structure is left at 0, so the topic has to come from the page's own
      // mapping of the control id.
      HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, static_cast<int>(id), control->m_hWnd, 0, {0, 0}};
      page.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    }
    std::vector<DWORD> topics;
    auto log = vlm::help::readHelpLog();
    for (size_t i = before; i < log.size(); ++i) topics.push_back(log[i].context.value_or(0));
    return topics;
  }

  std::unique_ptr<TestApp> app_;
  std::unique_ptr<KvRuntimeRoot> root_;
  KvOrgStepData* origin_ = nullptr;
  KvUserStepData* ann_ = nullptr;
  KvUserStepData* bea_ = nullptr;
  size_t seenBoxes_ = 0;
};

TEST_F(AttachSecurityPagesTest, AStepsTabShowsItsRightsAndKeepsTheOnesChangedThereAsItsOwn) {
  attach("Plan", "C:\\docs\\plan.doc", KV_ATTACH_FILE);
  attach("Site", "http://intranet/budget", KV_ATTACH_URL);
  attach("Contract", "::ODMA\\DEMO\\17", KV_ATTACH_ODMA);
  attach("Late", "http://late", KV_ATTACH_URL);
  // The step holds no entry for the last one, and its own for the ODMA one.
  CString lateKey = root_->getOrgStepSnapShot()->getAttachment(3)->getKey();
  // Only Ann's entry goes; the record and the other steps' entries stay. The row must therefore
  // still be listed for her, with fallback rights, and applying must not create an entry for it.
  ann_->getAttachSecurity().deleteEntry(lateKey);
  // Edit is stored as TRUE here, yet the case for row 2 expects its box clear, so that row checks
  // what the page displays and not merely what is stored.
  ann_->getAttachSecurity().setOption(root_->getOrgStepSnapShot()->getAttachment(2)->getKey(), TRUE, TRUE, TRUE, TRUE);

  KvAttachSecurityPage page;
  DesignerSheet sheet;
  show(sheet, page, ann_);
  ASSERT_EQ(page.getList().getCount(), 4);
  for (UINT id : {IDC_KV_SECURITY_ADD, IDC_KV_SECURITY_OPEN, IDC_KV_SECURITY_REMOVE, IDC_KV_SECURITY_DEFAULT_VIEW})
    EXPECT_EQ(page.GetDlgItem(id), nullptr) << "the step's tab has no " << id;

  struct Case {
    int row;
    bool view, edit, remove, editEnabled;
  } const shown[] = {
      {0, true, true, false, true},   // a file
      {1, true, true, false, false},  // a URL: edit does not apply
      {2, true, false, true, false},  // a document: edit shown clear
      {3, true, true, false, false},  // no entry: view and edit
  };
  for (const Case& c : shown) {
    page.getList().selectItem(c.row);
    SCOPED_TRACE(c.row);
    EXPECT_EQ(checked(page, IDC_KV_SECURITY_VIEW), c.view);
    EXPECT_EQ(checked(page, IDC_KV_SECURITY_EDIT), c.edit);
    EXPECT_EQ(checked(page, IDC_KV_SECURITY_DELETE), c.remove);
    EXPECT_EQ(enabled(page, IDC_KV_SECURITY_EDIT), c.editEnabled);
    EXPECT_TRUE(enabled(page, IDC_KV_SECURITY_VIEW));
  }

  // The document: view cleared clears all, view set sets edit (its box is
  // disabled). The URL: delete set sets the others.
  page.getList().selectItem(2);
  click(page, IDC_KV_SECURITY_VIEW);
  EXPECT_FALSE(checked(page, IDC_KV_SECURITY_DELETE));
  click(page, IDC_KV_SECURITY_VIEW);
  EXPECT_TRUE(checked(page, IDC_KV_SECURITY_EDIT));
  page.getList().selectItem(1);
  click(page, IDC_KV_SECURITY_DELETE);
  EXPECT_TRUE(page.isModified());
  EXPECT_TRUE(sheet.GetDlgItem(ID_APPLY_NOW)->IsWindowEnabled());

  sheet.SendMessage(WM_COMMAND, ID_APPLY_NOW);
  EXPECT_FALSE(page.isModified());
  // Several clicks on two rows were applied together and mark the document once.
  EXPECT_EQ(app_->m_marks, 1);
  // The plan's row was selected but none of its boxes was clicked, so its entry does not become
  // the step's own.
  EXPECT_EQ(rightsOf("Plan")[1], "ve-");
  EXPECT_EQ(rightsOf("Site")[1], "ved own");
  // The document started with all three rights. Clearing view dropped them all and setting it
  // again brought back only view and edit, so delete is lost and the result is "ve-", now as the
  // step's own.
  EXPECT_EQ(rightsOf("Contract")[1], "ve- own");
  EXPECT_EQ(rightsOf("Late")[1], "none") << "only entries that exist change";

  // Cancel leaves the step as the last apply left it.
  page.getList().selectItem(0);
  // Clearing view would take away every right on the plan. The unchanged "ve-" after Cancel shows
  // that the pending click was dropped, and the mark count stays at that of the one earlier apply.
  click(page, IDC_KV_SECURITY_VIEW);
  sheet.SendMessage(WM_COMMAND, IDCANCEL);
  EXPECT_FALSE(page.isModified());
  EXPECT_EQ(rightsOf("Plan")[1], "ve-");
  EXPECT_EQ(app_->m_marks, 1);
}

TEST_F(AttachSecurityPagesTest, EachTabAnswersItsHelpTopics) {
  {
    KvAttachSecurityPage page;
    DesignerSheet sheet;
    show(sheet, page, ann_);
    EXPECT_EQ(page.SendMessage(WM_HELPHITTEST), 412212);
    // On the step's tab a control's topic is 400000 plus its id, so 11423 gives 411423. The
    // workflow's tab below uses 500000 plus the id for the same controls, which keeps the two sets
    // of topics apart.
    EXPECT_EQ(helpTopics(page, {11423, 11402, 11422, 11424, 11425, 11426}),
              (std::vector<DWORD>{411423, 411402, 411422, 411424, 411425, 411426}));
  }
  KvDrafterWflAttachSecurityPage page;
  DesignerSheet sheet;
  show(sheet, page, origin_);
  EXPECT_EQ(page.SendMessage(WM_HELPHITTEST), 511204);
  std::vector<UINT> controls = {11422, 11402, 11423, 11424, 11425, 11426, 11429,
                                11430, 11431, 11432, 11403, 11428, 11408, 11466};
  std::vector<DWORD> topics;
  for (UINT id : controls) topics.push_back(500000 + id);
  EXPECT_EQ(helpTopics(page, controls), topics);
}

TEST_F(AttachSecurityPagesTest, TheDefaultRightsFollowTheRulesAndGoIntoTheWorkflow) {
  // Each case starts from "ve-". Clearing view clears everything, so view then delete goes to
  // "---" and on to "ved", because setting delete sets the other two. View then edit goes to "---"
  // and back to "ve-", because setting edit also sets view.
  struct Case {
    std::vector<UINT> clicks;  // from view and edit set, delete clear
    bool view, edit, remove;
  } const cases[] = {
      {{IDC_KV_SECURITY_DEFAULT_VIEW}, false, false, false},
      {{IDC_KV_SECURITY_DEFAULT_EDIT}, true, false, false},
      {{IDC_KV_SECURITY_DEFAULT_VIEW, IDC_KV_SECURITY_DEFAULT_DELETE}, true, true, true},
      {{IDC_KV_SECURITY_DEFAULT_VIEW, IDC_KV_SECURITY_DEFAULT_EDIT}, true, true, false},
  };
  for (const Case& c : cases) {
    // Applying writes the defaults into the workflow that all cases share. Without this reset the
    // second case would start from the "---" the first one left behind.
    root_->setDefaultSecurity(KvSecurityOption());
    KvDrafterWflAttachSecurityPage page;
    DesignerSheet sheet;
    show(sheet, page, origin_);
    for (UINT id : c.clicks) click(page, id);
    EXPECT_EQ(checked(page, IDC_KV_SECURITY_DEFAULT_VIEW), c.view);
    EXPECT_EQ(checked(page, IDC_KV_SECURITY_DEFAULT_EDIT), c.edit);
    EXPECT_EQ(checked(page, IDC_KV_SECURITY_DEFAULT_DELETE), c.remove);
    sheet.SendMessage(WM_COMMAND, ID_APPLY_NOW);
    EXPECT_EQ(rights(root_->getDefaultSecurity()),
              std::string(c.view ? "v" : "-") + (c.edit ? "e" : "-") + (c.remove ? "d" : "-"));
  }
}

TEST_F(AttachSecurityPagesTest, TheWorkflowTabAddsChangesAndRemovesAttachmentsForEveryStep) {
  attach("Plan", "http://plan", KV_ATTACH_URL);
  attach("Old", "http://old", KV_ATTACH_URL);
  // Bea's own rights on the plan, set on her step's tab.
  ann_->getAttachSecurity().setOption(root_->getOrgStepSnapShot()->getAttachment(0)->getKey(), TRUE, FALSE, FALSE, TRUE);
  // The last argument, FALSE, makes this entry Bea's own, where Ann's above, with TRUE, follows
  // the workflow. Bea's "ved" must therefore survive although the workflow later takes edit away
  // from the plan.
  bea_->getAttachSecurity().setOption(root_->getOrgStepSnapShot()->getAttachment(0)->getKey(), TRUE, TRUE, TRUE, FALSE);

  WorkflowTab page;
  DesignerSheet sheet;
  show(sheet, page, origin_);
  ASSERT_EQ(page.getList().getCount(), 2);
  EXPECT_TRUE(enabled(page, IDC_KV_SECURITY_OPEN));
  // New attachments take the default rights as the tab shows them.
  click(page, IDC_KV_SECURITY_DEFAULT_DELETE);
  page.m_script = fillIn("Budget", "http://budget");
  page.press(IDC_KV_SECURITY_ADD);
  ASSERT_EQ(page.getList().getCount(), 3);
  EXPECT_EQ(page.getList().getSelection(), 0) << "a list that had rows keeps its selection";
  // The same address again is refused, and Cancel adds nothing.
  boxes();
  // The script's OK is refused because of the address, so the dialog is still open when the script
  // ends. The Cancel posted by runPropertiesDialog then closes it, and the list stays at three
  // rows.
  page.m_script = fillIn("Again", "http://budget");
  page.press(IDC_KV_SECURITY_ADD);
  EXPECT_EQ(boxes(), std::vector<std::string>{"This file or document is already attached."});
  EXPECT_EQ(page.getList().getCount(), 3);
  // The plan's rights for the whole workflow; the old one removed.
  page.getList().selectItem(0);
  click(page, IDC_KV_SECURITY_EDIT);
  // Row 1 is the old attachment. Once it is removed the budget moves up from row 2 to row 1, which
  // is where it is selected for the rename further down.
  page.getList().selectItem(1);
  page.press(IDC_KV_SECURITY_REMOVE);
  EXPECT_EQ(page.getList().getCount(), 2);
  EXPECT_EQ(labels(), (std::vector<std::string>{"Plan", "Old"})) << "nothing written before applying";

  sheet.SendMessage(WM_COMMAND, ID_APPLY_NOW);
  EXPECT_FALSE(page.isModified());
  EXPECT_EQ(app_->m_marks, 1);
  EXPECT_EQ(labels(), (std::vector<std::string>{"Plan", "Budget"}));
  // Ann follows the workflow's rights; Bea keeps her own.
  EXPECT_EQ(rightsOf("Plan"), (std::vector<std::string>{"v--", "v--", "ved own"}));
  // The budget took its delete right from the default box as it stood when the row was added,
  // although that default itself had not been applied yet.
  EXPECT_EQ(rightsOf("Budget"), (std::vector<std::string>{"ved", "ved", "ved"}));
  EXPECT_EQ(rightsOf("Old"), (std::vector<std::string>{"gone", "gone", "gone"}));
  KvAttachmentRecord* budget = root_->getOrgStepSnapShot()->getAttachment(1);
  EXPECT_EQ(budget->getState(), static_cast<DWORD>(KvAttachmentRecord::NEW));
  // The application id is the one SetUp gave the workflow; the dialog was never told one.
  EXPECT_EQ(budget->getApplicationID(), "Velmora.Budget");

  // Properties: the budget renamed keeps its rights in every step.
  page.getList().selectItem(1);
  // The address is the same as before, but this time it belongs to the row being edited, so it is
  // not refused as a duplicate.
  page.m_script = fillIn("Budget 2027", "http://budget");
  page.press(IDC_KV_SECURITY_PROPERTIES);
  EXPECT_EQ(labels(), (std::vector<std::string>{"Plan", "Budget"})) << "records change only when applied";
  sheet.SendMessage(WM_COMMAND, ID_APPLY_NOW);
  EXPECT_EQ(labels(), (std::vector<std::string>{"Plan", "Budget 2027"}));
  EXPECT_EQ(rightsOf("Budget 2027"), (std::vector<std::string>{"ved", "ved", "ved"}));
}

TEST_F(AttachSecurityPagesTest, AFailedWriteLeavesTheWorkflowAsItWas) {
  attach("Plan", "http://plan", KV_ATTACH_URL);
  attach("Old", "http://old", KV_ATTACH_URL);
  WorkflowTab page;
  DesignerSheet sheet;
  show(sheet, page, origin_);
  for (const char* label : {"One", "Two"}) {
    page.m_script = fillIn(label, (std::string("http://") + label).c_str());
    page.press(IDC_KV_SECURITY_ADD);
  }
  page.getList().selectItem(1);
  page.press(IDC_KV_SECURITY_REMOVE);
  click(page, IDC_KV_SECURITY_DEFAULT_DELETE);
  page.getList().selectItem(0);
  click(page, IDC_KV_SECURITY_DELETE);

  // The record of the second new row cannot be written.
  page.m_failAtRecord = 2;
  // The list now holds Plan, One and Two. Writing One lowers the counter from 2 to 1 and succeeds;
  // writing Two lowers it to 0 and throws. One's record thus already existed when the apply failed
  // and has to be taken back with everything else.
  sheet.SendMessage(WM_COMMAND, IDOK);
  EXPECT_TRUE(::IsWindow(sheet.m_hWnd) && sheet.IsWindowVisible()) << "the sheet stays open";
  EXPECT_TRUE(page.isModified());
  EXPECT_EQ(app_->m_marks, 0);
  EXPECT_EQ(labels(), (std::vector<std::string>{"Plan", "Old"}));
  EXPECT_EQ(rightsOf("Plan"), (std::vector<std::string>{"ve-", "ve-", "ve-"}));
  EXPECT_EQ(rightsOf("Old"), (std::vector<std::string>{"ve-", "ve-", "ve-"}));
  // Two entries, for Plan and Old, show that the record written for One left no rights behind in
  // the originator's step.
  EXPECT_EQ(origin_->getAttachSecurity().getMap().GetCount(), 2);
  EXPECT_EQ(rights(root_->getDefaultSecurity()), "ve-");
  // Plan in row 0 keeps its record, while One and Two must have none. If One still pointed to the
  // record that was taken back, the next apply would take it for an attachment already written.
  for (int row = 0; row < page.getList().getCount(); ++row)
    EXPECT_EQ(page.getList().getItem(row)->getRec() == nullptr, row >= 1) << row;

  // Once the writes go through, all of it lands.
  sheet.SendMessage(WM_COMMAND, ID_APPLY_NOW);
  EXPECT_EQ(labels(), (std::vector<std::string>{"Plan", "One", "Two"}));
  EXPECT_EQ(rightsOf("Plan"), (std::vector<std::string>{"ved", "ved", "ved"}));
  // The default delete right was switched on after Two had been added, and a later change of the
  // defaults does not reach rows already in the list.
  EXPECT_EQ(rightsOf("Two"), (std::vector<std::string>{"ve-", "ve-", "ve-"})) << "the defaults when it was added";
  EXPECT_EQ(rights(root_->getDefaultSecurity()), "ved");
}

TEST_F(AttachSecurityPagesTest, AnOpenCommandKeepsItsProgramWholeAndTheFileOneArgument) {
  // A "%1" is replaced by the file where it stands. Without one, the file joins the last argument,
  // so "/a" and "f.doc" give "/af.doc"; after a trailing blank, or with no arguments, it becomes
  // an argument of its own. Blanks and "&" in the file name stay plain text inside that one
  // argument.
  struct Case {
    const char* command;
    const char* file;
    const char* program;
    std::vector<std::string> arguments;
  } const cases[] = {
      {"viewer /a", "f.doc,0,2", "viewer", {"/af.doc,0,2"}},
      {"viewer", "f.doc,1", "viewer", {"f.doc,1"}},
      {"viewer /x /a ", "my file.doc", "viewer", {"/x", "/a", "my file.doc"}},
      {"\"C:\\Program Files\\View\\viewer.exe\" /a", "f.doc", "C:\\Program Files\\View\\viewer.exe", {"/af.doc"}},
      {"\"C:\\Program Files\\View\\viewer.exe\" -open \"%1\" -ro", "C:\\a b\\x.doc,0", "C:\\Program Files\\View\\viewer.exe",
       {"-open", "C:\\a b\\x.doc,0", "-ro"}},
      {"viewer /a", "x.doc & del *.*", "viewer", {"/ax.doc & del *.*"}},
      {"   ", "f.doc", "", {}},
  };
  for (const Case& c : cases) {
    KvOpenCommand parsed = kvParseOpenCommand(c.command, c.file);
    EXPECT_EQ(parsed.program, c.program) << c.command;
    // A blank command yields an empty program, which means there is nothing to start, so its
    // arguments are not compared.
    if (!parsed.program.empty()) {
      EXPECT_EQ(parsed.arguments, c.arguments) << c.command;
    }
  }

  // The workflow's application, registered with a program path that holds
  // a blank, opens the second of three attachments with its file and the
  // other rows' positions.
  std::string tools = vlm::hostPath("C:\\Program Files\\Tools");
  fs::create_directories(tools);
  fs::create_symlink(vlm::test::binDir() + "/ktesthelper", tools + "/ktesthelper");
  std::string command = "\"C:\\Program Files\\Tools\\ktesthelper\" report C:\\opened.txt args /a";
  // RegSetValueA writes the default value of the named subkey and creates the subkey if needed.
  // The key starts with the workflow's application id from SetUp, which is how the page's Open
  // command finds this program.
  ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, "Velmora.Budget\\shell\\open\\command", REG_SZ, command.c_str(), 0),
            ERROR_SUCCESS);
  attach("One", "http://one", KV_ATTACH_URL);
  attach("Two", "C:\\docs\\my plan.doc", KV_ATTACH_FILE);
  attach("Three", "C:\\docs\\three.vwr", KV_ATTACH_FILE);
  WorkflowTab page;
  DesignerSheet sheet;
  show(sheet, page, origin_);
  page.getList().selectItem(1);
  std::string file = static_cast<const char*>(page.getList().getItem(1)->getActualFilename());
  page.press(IDC_KV_SECURITY_OPEN);
  std::string report = desktop_->driveC() + "/opened.txt";
  // The application runs as a separate process and writes its report in its own time, so the test
  // polls up to 600 times at 50 ms, about 30 seconds, before the comparison decides.
  for (int i = 0; i < 600 && vlm::test::readFile(report).empty(); ++i) Sleep(50);
  // The command ends in "/a" without a blank, so the file is joined to it. Row 1 is the one
  // opened, so the positions that follow are 0 and 2, and the brackets show that everything
  // arrived as a single argument.
  EXPECT_EQ(vlm::test::readFile(report), "[/a" + file + ",0,2]\n");

  // An application without a command: the attachment opens itself, by its
  // own association.
  fs::create_directories(vlm::hostPath("C:\\docs"));
  vlm::test::writeFile(vlm::hostPath("C:\\docs\\three.vwr"), "three");
  std::string itself = "\"C:\\Program Files\\Tools\\ktesthelper\" report C:\\itself.txt args \"%1\"";
  ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, ".vwr", REG_SZ, "Velmora.Viewer", 0), ERROR_SUCCESS);
  // The association takes two steps: the extension names a class, and the class holds the command.
  // Both values are needed before the attachment can open itself.
  ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, "Velmora.Viewer\\shell\\open\\command", REG_SZ, itself.c_str(), 0),
            ERROR_SUCCESS);
  // The id changes while the page is already open, so this also requires the page to look up the
  // workflow's application at the moment of opening.
  root_->setAppId("Velmora.Unregistered");
  page.getList().selectItem(2);
  NMHDR doubleClick{page.getList().m_hWnd, IDC_KV_SECURITY_LIST, static_cast<UINT>(NM_DBLCLK)};
  page.SendMessage(WM_NOTIFY, IDC_KV_SECURITY_LIST, reinterpret_cast<LPARAM>(&doubleClick));
  report = desktop_->driveC() + "/itself.txt";
  for (int i = 0; i < 600 && vlm::test::readFile(report).empty(); ++i) Sleep(50);
  // Opened by its own association, the attachment is passed as its path alone, without the
  // positions of the other rows.
  EXPECT_EQ(vlm::test::readFile(report), "[C:\\docs\\three.vwr]\n");
}

TEST_F(AttachSecurityPagesTest, ADocumentOpensOnlyWithItsStoreAndStaysWhileCheckedOut) {
  attach("Plan", "::ODMA\\ODMADEMO\\1", KV_ATTACH_ODMA);
  attach("Site", "http://site", KV_ATTACH_URL);
  // The pass without a store has to come first, because the connection made in the second pass
  // lasts until TearDown.
  for (bool store : {false, true}) {
    if (store) {
      // The desktop's document store, holding the plan.
      std::string system = vlm::hostPath("C:\\WINDOWS\\SYSTEM32");
      fs::create_directories(system);
      // The library must be in the system directory before the manager connects further down.
      fs::create_symlink(vlm::test::binDir() + "/odma32.so", system + "/odma32.so");
      std::string dms = desktop_->driveC() + "/dms";
      fs::create_directories(dms + "/docs");
      vlm::test::writeFile(dms + "/docs/1.dat", "the plan\n");
      vlm::test::writeFile(dms + "/docs/1.ini", "[Document]\nName=Plan\nAuthor=alice\nFormat=\nCheckedOut=0\n");
      vlm::odma::StoreSettings settings;
      // The id has to match the middle part of the attachment's "::ODMA\ODMADEMO\1", and the last
      // part, 1, names the two files written for the document in the store.
      settings.dmsId = "ODMADEMO";
      settings.store = "C:\\dms";
      ASSERT_TRUE(vlm::odma::writeStoreSettings(settings));
      ASSERT_TRUE(vlm::odma::setDefaultDms("ODMADEMO"));
      CString error;
      ASSERT_TRUE(KvOdmaMgr::connect(error, nullptr)) << static_cast<const char*>(error);
    }
    KvDrafterWflAttachSecurityPage page;
    DesignerSheet sheet;
    show(sheet, page, origin_);
    page.getList().selectItem(0);
    EXPECT_EQ(enabled(page, IDC_KV_SECURITY_OPEN), store);
    EXPECT_TRUE(enabled(page, IDC_KV_SECURITY_REMOVE));
    if (!store) continue;

    // Checked out, the document is not removed.
    ASSERT_TRUE(page.getList().getItem(0)->getOdmaDocIdPtr()->checkOut());
    boxes();
    // The refusal must leave the page untouched: both rows stay and nothing is marked as modified.
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_KV_SECURITY_REMOVE, BN_CLICKED), 0);
    EXPECT_EQ(boxes(), std::vector<std::string>{"A checked-out document cannot be removed. Check it in first."});
    EXPECT_EQ(page.getList().getCount(), 2);
    EXPECT_FALSE(page.isModified());
    ASSERT_TRUE(page.getList().getItem(0)->getOdmaDocIdPtr()->checkIn(FALSE));
    // The same command as before now succeeds, so it was the checkout alone that held the
    // document.
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_KV_SECURITY_REMOVE, BN_CLICKED), 0);
    EXPECT_EQ(page.getList().getCount(), 1);
    EXPECT_TRUE(page.isModified());
  }
}

TEST_F(AttachSecurityPagesTest, PicturesOfBothTabs) {
  attach("Plan", "http://intranet/plan", KV_ATTACH_URL);
  attach("Contract", "C:\\docs\\contract.doc", KV_ATTACH_FILE);
  {
    KvDrafterWflAttachSecurityPage page;
    DesignerSheet sheet;
    show(sheet, page, origin_);
    // Handles the messages still waiting, painting among them, so that the picture is compared
    // with a finished window.
    pump();
    EXPECT_EQ(differencesFromGolden(sheet.m_hWnd, "attach-security-workflow.png"), 0);
  }
  KvAttachSecurityPage page;
  DesignerSheet sheet;
  show(sheet, page, ann_);
  // The selected row decides which rights the boxes show, so it is part of the expected picture.
  page.getList().selectItem(1);
  pump();
  EXPECT_EQ(differencesFromGolden(sheet.m_hWnd, "attach-security-step.png"), 0);
}

}  // namespace
