// The user step's general page as an author meets it in the step's sheet:
// what it shows of the step (the workflow's subject for a step without its
// own, users then roles in name order, a role the role lists lost), what
// the address entry's messages do to the list (groups refused, a name
// listed once), removing, the permissions, what OK writes into the step and
// its node, OK refused without participants, and context help.
#include <filesystem>
#include <functional>

#include "HelpRecorder.h"
#include "KitTestSupport.h"
#include "Pictures.h"
#include "canvas/KvUIWflStep.h"
#include "kernel/desktop.h"
#include "postoffice/testpostoffice.h"
#include "user/msgboxlog.h"
#include "vlmui/KvAddressBase.h"
#include "vlmui/KvContextHelp.h"
#include "vlmui/KvQpAddressEntry.h"
#include "vlmui/KvQpOrb.h"
#include "vlmui/KvRoleSelectDialog.h"
#include "vlmui/KvStepPropGeneralPage.h"
#include "xebase/model/KvAuthorControl.h"
#include "xebase/model/KvEMailUserInfo.h"
#include "xebase/model/KvOrgStepProperties.h"
#include "xebase/model/KvRoot.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvUserProperties.h"
#include "xebase/model/KvUserStepData.h"
#include "xeglobal/KvRegData.h"

using namespace kittest;
namespace fs = std::filesystem;

namespace {

using Type = KvWFRoleInfo::KvRoleType;
// The template id that open() and the partner edition's test hand to TestSheet::Create. The page
// under test is added to the sheet before that call.
constexpr UINT IDD_STEP_SHEET = 12222;

// Opens the page's list to the tests and works the page through the window messages its controls
// would send, not by calling its handlers. SendMessage returns once the page has dealt with the
// message, so a test can check the outcome on its next line.
class Page : public KvStepPropGeneralPage {
 public:
  Page() : KvStepPropGeneralPage(IDD_KV_STEP_GENERAL) {}
  using KvStepPropGeneralPage::m_list;
  // The list's lines as the author reads them.
  std::string lines() {
    // The list box keeps a pointer to the participant as each line's item data. The names are read
    // through that pointer, in the list box's own order, so the string shows the sorting as well
    // as the content.
    std::string all;
    for (int i = 0; i < m_list.GetCount(); ++i)
      all += (i ? ", " : "") +
             std::string(KvUserRoleListBox::getDisplayName(reinterpret_cast<CObject*>(m_list.GetItemData(i))));
    return all;
  }
  // Sends just the notification. It does not toggle a check box, so a test that unchecks one has
  // to call SetCheck first. The control must exist, since its window is used without a check.
  void click(int nID) { SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(nID)->m_hWnd)); }
  // LB_SETCURSEL does not notify the parent, so LBN_SELCHANGE is sent by hand. Without it the page
  // would not learn of the new selection, and its buttons would keep their old state.
  void select(int line) {
    m_list.SetCurSel(line);
    SendMessage(WM_COMMAND, MAKEWPARAM(IDC_KV_PARTICIPANT_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(m_list.m_hWnd));
  }
  BOOL enabled(int nID) { return GetDlgItem(nID)->IsWindowEnabled(); }
  BOOL checked(int nID) { return static_cast<CButton*>(GetDlgItem(nID))->GetCheck() == BST_CHECKED; }
  // The address entry reports a new list (as after its address book).
  void entryHolds(std::initializer_list<KvEMailUserInfo> users) {
    // Emptied first, so that the entry holds the given users and nothing from an earlier list. The
    // page's own list changes with the message at the end.
    getAddressEntry()->removeAll();
    CObArray copies;
    for (const KvEMailUserInfo& u : users) copies.Add(new KvEMailUserInfo(u.getName(), u.getEmailAddress(), u.getMailFlags()));
    getAddressEntry()->setAddresses(copies);
    // A CObArray does not delete the objects it points to, so the copies made above are freed
    // here, after setAddresses has returned.
    for (int i = 0; i < copies.GetSize(); ++i) delete copies[i];
    // Sent last, when the entry already holds the new list, because the page reads the entry in
    // answer to this message.
    SendMessage(WM_ADDRESS_LISTCHANGED);
  }
};

// What the role dialog is to do once its modal loop runs.
std::function<void(KvRoleSelectDialog&)> g_roleScript;

// Gives each test a workflow with one user step, a canvas node tied to that step, and role lists
// with Reviewers and Auditors as personal roles and Approvers as a shared one. A test fills the
// node with participants(), calls open(), drives the page, and then compares the page's list, the
// step through stored() and the node through nodeParticipants().
class StepGeneralPageTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    // The folders and the registry entries naming them come before the saveRoles calls below,
    // which need a place to write the role lists.
    for (const char* dir : {"Personal", "Shared"}) fs::create_directories(desktop_->driveC() + "/Roles/" + dir);
    KvRegData().setRegItem(KvRoleArray::PERSONAL_KEY, "C:\\Roles\\Personal");
    KvRegData().setRegItem(KvRoleArray::SHARED_KEY, "C:\\Roles\\Shared");
    KvRegData().setRegItem("Velmora1.0\\Path\\Bmp", "C:\\Velmora\\Bmp");
    saveRoles({"Reviewers", "Auditors"}, KvWFRoleInfo::PERSONAL_ROLE);
    saveRoles({"Approvers"}, KvWFRoleInfo::SHARED_ROLE);
    CString name = "Budget", org = "Olga", address = "olga@x";
    m_root.reset(KvAuthorControl().createTaskway(name, KvRoot::OWNER_LOCAL_STORE, org, address, KvRoot::TYPE_NEW));
    // The step gets no subject of its own here. This text on the workflow is what the page falls
    // back on, and the first test looks for it.
    m_root->getOrgStepProp()->setSubject("Budget 2027");
    m_step = m_root->newUserStepData("Check", KvStepData::ORDINARY_STEP);
    m_node.setStepData(m_step);
    m_node.setParticipants(new KvObjArray);
    // Boxes logged up to this point are not the test's, so boxes() starts counting after them.
    m_seenBoxes = vlm::user::readMsgBoxLog().size();
  }
  void TearDown() override {
    // The node lets go of the step while the workflow still exists. The node is a member of the
    // fixture and outlives this method.
    m_node.setStepData(nullptr);
    KvRoleArray::cleanup();
    KitTest::TearDown();
  }
  // Saves one role list of the given type. The names need not be sorted, and "Gone" is left out of
  // both lists on purpose so that a participant can refer to a role that is not there.
  static void saveRoles(std::initializer_list<const char*> names, Type type) {
    KvRoleArray list;
    for (const char* name : names) list.insertRole(new KvWFRoleInfo(name, type));
    ASSERT_TRUE(list.saveRoles(type));
  }
  // Puts the objects into the node's array as they are, with no copy, so callers pass freshly made
  // ones and do not delete them. The tests call it before open(), since the page shows what the
  // node holds when it is created.
  void participants(std::initializer_list<CObject*> objects) {
    for (CObject* o : objects) m_node.getParticipants()->Add(o);
  }
  // The page needs its root and node before the sheet creates it, because it fills its controls
  // from them at that time. A failed ASSERT here returns from open() but not from the calling
  // test.
  void open(Page& page, TestSheet& sheet) {
    page.setRoot(m_root.get());
    page.setNode(&m_node);
    sheet.addPage(&page);
    ASSERT_TRUE(sheet.Create(IDD_STEP_SHEET));
    sheet.ShowWindow(SW_SHOW);
    ASSERT_NE(page.m_hWnd, nullptr);
  }
  // The texts of the message boxes shown since the last call.
  std::vector<std::string> boxes() {
    auto all = vlm::user::readMsgBoxLog();
    std::vector<std::string> texts;
    for (size_t i = m_seenBoxes; i < all.size(); ++i) texts.push_back(all[i].text);
    // Moves the mark on, so a second call returns nothing unless another box came up in between. A
    // test can also call boxes() just to discard what opening the page has shown.
    m_seenBoxes = all.size();
    return texts;
  }
  static std::string text(UINT nID) {
    // Expected box texts come from the same string resources as the program's, so rewording a
    // resource does not break a comparison.
    CString s;
    s.LoadString(nID);
    return static_cast<const char*>(s);
  }
  // The step's participants as stored: "name <address>" or "role/type".
  std::string stored() {
    std::string all;
    // Read from the step's own properties, not from the page or the node, so it shows what OK has
    // really written. A role's suffix is its type: 1 for a personal role, 2 for a shared one, as
    // in "Reviewers/1" and "Approvers/2".
    KvOwningList<KvObjArray>& users = m_step->getProperties().getUsers();
    for (int i = 0; i < users.GetSize(); ++i) {
      auto* p = static_cast<KvUserProperties*>(users[i]);
      all += (i ? ", " : "") + (p->isRoleProp() ? std::string(p->getRoleName()) + "/" + std::to_string(p->getUserPropType())
                                                : std::string(p->getAuthoredName()) + " <" +
                                                      std::string(p->getEmailAddress()) + ">");
    }
    return all;
  }
  std::string nodeParticipants() {
    std::string all;
    // The node keeps its own list beside the step's. OK has to update both, so the tests compare
    // both.
    KvObjArray* list = m_node.getParticipants();
    for (int i = 0; i < list->GetSize(); ++i)
      all += (i ? ", " : "") + std::string(KvUserRoleListBox::getDisplayName(list->GetAt(i)));
    return all;
  }
  // Runs the roles button with the script for the role dialog; a script
  // that leaves the dialog open cancels it, so a failing test never hangs.
  static void chooseRoles(Page& page, std::function<void(KvRoleSelectDialog&)> script) {
    // The timer is set before the click because the click does not return until the role dialog
    // has closed; the dialog's modal loop is what fires the timer. The script goes through a
    // global since a timer callback is a plain function pointer and its lambda can capture
    // nothing.
    g_roleScript = std::move(script);
    ::SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
      ::KillTimer(nullptr, id);
      HWND dialog = ::GetActiveWindow();
      // FromHandlePermanent gives null for a window without a lasting CWnd object, and the cast
      // gives null for another kind of window. The script then does not run, but the active window
      // is still cancelled below.
      auto* pDialog = dynamic_cast<KvRoleSelectDialog*>(CWnd::FromHandlePermanent(dialog));
      if (pDialog != nullptr) g_roleScript(*pDialog);
      // A script that pressed OK has already closed the dialog, so this applies to one left open.
      // The message is posted, not sent, so that the modal loop takes it after the callback has
      // returned.
      if (::IsWindow(dialog) && ::IsWindowVisible(dialog)) ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    page.click(IDC_KV_STEP_ROLES);
  }
  static void pickRoles(KvRoleSelectDialog& d, std::initializer_list<const char*> names) {
    KvRoleListCtrl& list = d.getRoleList();
    for (int i = 0; i < list.GetItemCount(); ++i) {
      bool wanted = false;
      // Compares the name alone, so a role of the same name in another group would be picked too.
      // Rows that are not wanted are deselected, which also clears the selection the dialog opens
      // with.
      for (const char* n : names) wanted |= list.GetItemText(i, 0) == n;
      list.SetItemState(i, wanted ? LVIS_SELECTED : 0, LVIS_SELECTED);
    }
    d.SendMessage(WM_COMMAND, IDOK);
  }

  // Members are destroyed in reverse order: the node first, then the workflow that made the step,
  // and the application object last.
  CountingApp m_app;
  std::unique_ptr<KvRoot> m_root;
  // Made by the workflow, so the fixture just points to it and does not delete it.
  KvUserStepData* m_step = nullptr;
  KvUIWflUserStep m_node;
  size_t m_seenBoxes = 0;
};

// Checks the whole way from the node to the page and back. The participants go in as Reviewers,
// Zoe, Gone, Bob, Approvers and come out with the users sorted first and the roles sorted after
// them, in the page, the step and the node alike.
TEST_F(StepGeneralPageTest, ShowsTheStepAndOkWritesItIntoTheStepAndItsNode) {
  m_step->getProperties().setSeeStatus(FALSE);
  // Roles come back in name order after the users; one the role lists no
  // longer hold is said so and kept.
  participants({new KvWFRoleInfo("Reviewers", KvWFRoleInfo::PERSONAL_ROLE), new KvEMailUserInfo("Zoe", "zoe@x", 0),
                new KvWFRoleInfo("Gone", KvWFRoleInfo::SHARED_ROLE), new KvEMailUserInfo("Bob", "bob@x", 0),
                new KvWFRoleInfo("Approvers", KvWFRoleInfo::SHARED_ROLE)});
  Page page;
  TestSheet sheet;
  open(page, sheet);
  CString format;
  format.LoadString(IDS_KV_ROLE_MISSING);
  CString missing;
  missing.Format(format, "Gone");
  // Exactly one box for five participants: the two roles that the saved lists hold raise none.
  EXPECT_EQ(boxes(), std::vector<std::string>{static_cast<const char*>(missing)});
  EXPECT_EQ(page.lines(), "Bob, Zoe, Approvers, Gone, Reviewers");
  EXPECT_EQ(page.m_list.GetCurSel(), 0);
  CString shown;
  page.GetDlgItemText(IDC_KV_PARTICIPANT_NAME, shown);
  EXPECT_EQ(shown, "Check");
  page.GetDlgItemText(IDC_KV_STEP_SUBJECT, shown);
  EXPECT_EQ(shown, "Budget 2027") << "the workflow's subject stands for the step's empty one";
  EXPECT_TRUE(page.checked(IDC_KV_STEP_MAY_REASSIGN));
  EXPECT_FALSE(page.checked(IDC_KV_STEP_MAY_SEE_STATUS));
  // Filling the controls while the page opens must not count as an edit, or Apply would be enabled
  // before the author had touched anything.
  EXPECT_FALSE(page.isModified());
  EXPECT_FALSE(sheet.applyNowEnabled());

  // Unchecking the attachments unchecks and disables the rights.
  EXPECT_TRUE(page.enabled(IDC_KV_STEP_MAY_SET_RIGHTS));
  // Two steps, as SetCheck changes the box without telling the page and click() tells the page
  // without changing the box.
  static_cast<CButton*>(page.GetDlgItem(IDC_KV_STEP_MAY_ATTACH))->SetCheck(BST_UNCHECKED);
  page.click(IDC_KV_STEP_MAY_ATTACH);
  EXPECT_FALSE(page.checked(IDC_KV_STEP_MAY_SET_RIGHTS));
  EXPECT_FALSE(page.enabled(IDC_KV_STEP_MAY_SET_RIGHTS));
  EXPECT_TRUE(sheet.applyNowEnabled());

  page.SetDlgItemText(IDC_KV_PARTICIPANT_NAME, "Check the figures");
  sheet.SendMessage(WM_COMMAND, IDOK);
  EXPECT_EQ(m_app.m_marks, 1) << "the document is marked modified";
  EXPECT_FALSE(::IsWindow(sheet.m_hWnd) && sheet.IsWindowVisible()) << "the sheet closes";
  EXPECT_EQ(std::string(m_step->getName()), "Check the figures");
  // The subject shown in place of the step's empty one was not edited, yet OK writes it into the
  // step as its own instructions.
  EXPECT_EQ(std::string(m_step->getProperties().getInstructions()), "Budget 2027");
  EXPECT_EQ(stored(), "Bob <bob@x>, Zoe <zoe@x>, Approvers/2, Gone/2, Reviewers/1");
  EXPECT_EQ(nodeParticipants(), "Bob, Zoe, Approvers, Gone, Reviewers");
  const KvUserStepProperties& p = m_step->getProperties();
  // The order is reassign, see status, attach, set rights. The first was left as it opened, the
  // second was cleared before opening, the third was unchecked, and the fourth went with it.
  EXPECT_EQ(std::vector<BOOL>({p.canDelegate(), p.canSeeStatus(), p.canAttach(), p.canAttachSub()}),
            std::vector<BOOL>({TRUE, FALSE, FALSE, FALSE}));
}

TEST_F(StepGeneralPageTest, TheEntrysAddressesBecomeUsersWithoutGroupsOrNamesListedTwice) {
  participants({new KvWFRoleInfo("Auditors", KvWFRoleInfo::PERSONAL_ROLE)});
  Page page;
  TestSheet sheet;
  open(page, sheet);
  // Discards whatever opening the page may have shown, so the next call returns the boxes of the
  // new list alone.
  boxes();
  // A new list from the entry: the group is refused and said so, the name
  // listed twice is taken once, silently.
  page.entryHolds({{"Bob", "bob@x", 0}, {"Staff", "staff@x", KV_MAIL_GROUP}, {"Bob", "bob@x", 0}, {"Ann", "ann@x", 0}});
  // Of the four addresses, Staff goes as a group and the second Bob as a repeat, which leaves Ann
  // and Bob in name order. Auditors stays, because a new list from the entry replaces the users
  // and not the roles.
  EXPECT_EQ(page.lines(), "Ann, Bob, Auditors");
  EXPECT_EQ(boxes(), std::vector<std::string>{text(IDS_KV_GROUP_REFUSED)});
  EXPECT_EQ(page.getAddressEntry()->getCount(), 2) << "the refused addresses leave the entry";
  EXPECT_TRUE(page.isModified());

  // One more address, reported on its own: a name listed already is not
  // taken again.
  CObArray again;
  // The address differs from the Ann already listed. The name alone decides what counts as a
  // repeat.
  again.Add(new KvEMailUserInfo("Ann", "ann@y", 0));
  page.getAddressEntry()->setAddresses(again);
  delete again[0];
  page.SendMessage(WM_ADDRESS_ADDED, 2);
  EXPECT_EQ(page.lines(), "Ann, Bob, Auditors");
  // Back at two: the repeated Ann is taken out of the entry as well, so the entry and the page's
  // list keep the same users.
  EXPECT_EQ(page.getAddressEntry()->getCount(), 2);
  EXPECT_TRUE(boxes().empty());

  // Removing: the line after takes the selection, the last line's removal
  // selects the new last one; an empty list disables both remove buttons.
  page.select(1);
  EXPECT_TRUE(page.enabled(IDC_KV_PARTICIPANT_REMOVE));
  page.click(IDC_KV_PARTICIPANT_REMOVE);
  EXPECT_EQ(page.lines(), "Ann, Auditors");
  EXPECT_EQ(page.m_list.GetCurSel(), 1);
  // Removing a user also takes the address out of the entry, from two to one. The next removal is
  // of a role, which the entry does not hold.
  EXPECT_EQ(page.getAddressEntry()->getCount(), 1);
  page.click(IDC_KV_PARTICIPANT_REMOVE);
  EXPECT_EQ(page.lines(), "Ann");
  EXPECT_EQ(page.m_list.GetCurSel(), 0);
  page.click(IDC_KV_PARTICIPANT_REMOVE_ALL);
  EXPECT_EQ(page.lines(), "");
  EXPECT_EQ(page.getAddressEntry()->getCount(), 0);
  EXPECT_FALSE(page.enabled(IDC_KV_PARTICIPANT_REMOVE));
  EXPECT_FALSE(page.enabled(IDC_KV_PARTICIPANT_REMOVE_ALL));
}

// First shows that a refused OK leaves the step, the node and the document's mark untouched, then
// that a list with roles and no users is accepted on the same open sheet.
TEST_F(StepGeneralPageTest, OkWithoutParticipantsIsRefusedAndRolesAloneAreEnough) {
  participants({new KvEMailUserInfo("Bob", "bob@x", 0)});
  Page page;
  TestSheet sheet;
  open(page, sheet);
  page.click(IDC_KV_PARTICIPANT_REMOVE_ALL);
  sheet.SendMessage(WM_COMMAND, IDOK);
  EXPECT_EQ(boxes(), std::vector<std::string>{text(IDS_KV_NO_PARTICIPANT)});
  EXPECT_TRUE(sheet.IsWindowVisible()) << "the sheet stays open";
  EXPECT_TRUE(page.isModified());
  EXPECT_EQ(stored(), "") << "nothing was written";
  EXPECT_EQ(m_app.m_marks, 0);
  // The page edits its own list, so Bob is still in the node although the page shows nobody.
  EXPECT_EQ(nodeParticipants(), "Bob");

  // Two roles chosen, one of them listed already: only the other comes.
  chooseRoles(page, [](KvRoleSelectDialog& d) { pickRoles(d, {"Reviewers"}); });
  EXPECT_EQ(page.lines(), "Reviewers");
  // The dialog hands back both roles. Reviewers is listed from the first choice and is not added
  // again, and Approvers sorts in front of it.
  chooseRoles(page, [](KvRoleSelectDialog& d) { pickRoles(d, {"Reviewers", "Approvers"}); });
  EXPECT_EQ(page.lines(), "Approvers, Reviewers");
  sheet.SendMessage(WM_COMMAND, IDOK);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(stored(), "Approvers/2, Reviewers/1");
  EXPECT_EQ(nodeParticipants(), "Approvers, Reviewers");
}

TEST_F(StepGeneralPageTest, HelpNamesThePagesAndTheControlsTopics) {
  participants({new KvEMailUserInfo("Bob", "bob@x", 0)});
  Page page;
  TestSheet sheet;
  open(page, sheet);
  // Created after the sheet is open, so the recorded list begins with the page's own help request
  // below.
  HelpRecorder recorder;
  page.SendMessage(WM_COMMAND, ID_HELP);
  const std::pair<int, DWORD> controls[] = {
      {IDC_KV_PARTICIPANT_NAME, 412500}, {IDC_KV_STEP_SUBJECT, 412534},     {IDC_KV_PARTICIPANT_LIST, 412501},
      {IDC_KV_ADDRESS_FIELD, 412523},    {IDC_KV_STEP_ROLES, 412591},       {IDC_KV_STEP_PICTURE, 412514},
      {IDC_KV_STEP_MAY_REASSIGN, 412572}, {IDC_KV_STEP_MAY_SET_RIGHTS, 411433}, {11429, 411429}};
  std::vector<DWORD> expected{412207};
  for (const auto& [id, context] : controls) {
    HWND item = ::GetDlgItem(page.m_hWnd, id);
    // The address field is a child of the entry's window and not of the page, so it is looked up
    // there second. WM_HELP still goes to the page, which has to find the topic for a control one
    // level down.
    if (item == nullptr) item = ::GetDlgItem(page.getAddressEntry()->m_hWnd, id);
    ASSERT_NE(item, nullptr) << id;
    HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, id, item, 0, {0, 0}};
    page.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    expected.push_back(context);
  }
  page.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(page.GetDlgItem(IDC_KV_PARTICIPANT_REMOVE)->m_hWnd), 0);
  expected.push_back(412511);
  EXPECT_EQ(recorder.m_contexts, expected);
  // The same topic as for the page's Help button, which is the first one expected above.
  EXPECT_EQ(page.SendMessage(WM_HELPHITTEST), 412207);
}

// Sets up what the partner edition needs before any page exists: a post office, the registered
// control library and the messaging type in the registry. It then checks that the template, the
// class of the entry and the field's help topic all follow from that.
TEST_F(StepGeneralPageTest, ThePartnerEditionsPageTakesThePartnersEntryWhoseFieldHasTheEntrysTopic) {
  vlm::test::TempPostOffice office;
  ASSERT_TRUE(office.useAs("alice"));
  HMODULE library = LoadLibraryA(vlm::windowsPath(vlm::test::binDir() + "/qpaddrbk.so").c_str());
  ASSERT_NE(library, nullptr);
  auto registerServer = reinterpret_cast<HRESULT (*)()>(GetProcAddress(library, "DllRegisterServer"));
  ASSERT_EQ(registerServer(), S_OK);
  const char type[] = "4";
  // The length leaves out the terminating null, so 1 is passed for "4". The value is written
  // before editionTemplate() is asked, which then has to answer with the partner's template.
  RegSetValueA(HKEY_CLASSES_ROOT, "Velmora1.0\\Messaging\\Type", REG_SZ, type, DWORD(sizeof type - 1));
  participants({new KvEMailUserInfo("Bob", "bob@x", 0)});
  {
    ASSERT_EQ(KvStepPropGeneralPage::editionTemplate(), static_cast<UINT>(IDD_KV_STEP_GENERAL_QP));
    KvStepPropGeneralPage page(KvStepPropGeneralPage::editionTemplate());
    TestSheet sheet;
    page.setRoot(m_root.get());
    page.setNode(&m_node);
    sheet.addPage(&page);
    ASSERT_TRUE(sheet.Create(IDD_STEP_SHEET));
    // The entry is created along with the page's window, so it can be fetched only after the
    // sheet's Create. The cast checks that the page chose the partner's class.
    auto* entry = dynamic_cast<KvQpAddressEntry*>(page.getAddressEntry());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getCount(), 1);
    // The field lives inside the partner's control, so the control itself is asked for the child's
    // id instead of the test relying on a fixed one.
    HWND field = ::GetDlgItem(entry->control().m_hWnd, entry->lastChildId());
    ASSERT_NE(field, nullptr);
    HelpRecorder recorder;
    HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, entry->lastChildId(), field, 0, {0, 0}};
    page.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(recorder.m_contexts, std::vector<DWORD>{412523});
    // The sheet's window goes here, and the page and sheet objects go at the end of the block, so
    // all of them are gone before releaseQpOrb() runs.
    sheet.DestroyWindow();
  }
  releaseQpOrb();
}

TEST_F(StepGeneralPageTest, Picture) {
  participants({new KvEMailUserInfo("Bob Builder", "bob@x", 0), new KvEMailUserInfo("Ann Archer", "ann@x", 0),
                new KvWFRoleInfo("Reviewers", KvWFRoleInfo::PERSONAL_ROLE),
                new KvWFRoleInfo("Approvers", KvWFRoleInfo::SHARED_ROLE)});
  // Gives the step its own text, so the picture does not show the workflow's subject in its place.
  m_step->getProperties().setInstructions("Check the budget figures");
  Page page;
  TestSheet sheet;
  open(page, sheet);
  // Repaints the sheet and its children at once, and the pump then handles messages still waiting,
  // so that the comparison sees a finished picture.
  sheet.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  pump();
  EXPECT_EQ(differencesFromGolden(sheet.m_hWnd, "step-general.png"), 0);
}

}  // namespace
