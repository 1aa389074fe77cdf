// The monitors and report-users tabs of the workflow's sheet as an author
// meets them, the twins side by side: the workflow's list shown users by
// name then roles by name (a role the role lists lost said so), what the
// address entry's messages do (groups refused, a name listed twice kept
// once), removing, roles chosen, what every apply writes into the workflow
// (the monitors' status-class flag reset), the read-only form the status
// tracker shows, and context help.
#include <filesystem>
#include <functional>

#include "KitTestSupport.h"
#include "Pictures.h"
#include "help/helplog.h"
#include "postoffice/testpostoffice.h"
#include "registry/winreg.h"
#include "user/msgboxlog.h"
#include "vlmui/KvAddressBase.h"
#include "vlmui/KvMonitorsPg.h"
#include "vlmui/KvQpAddressEntry.h"
#include "vlmui/KvQpOrb.h"
#include "vlmui/KvReportUsersPage.h"
#include "vlmui/KvRoleSelectDialog.h"
#include "vlmui/KvWinApp.h"
#include "xebase/model/KvAuthorControl.h"
#include "xebase/model/KvEMailUserInfo.h"
#include "xebase/model/KvOrgStepProperties.h"
#include "xebase/model/KvRoot.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvUserProperties.h"
#include "xeglobal/KvRegData.h"

using namespace kittest;
namespace fs = std::filesystem;

namespace {

constexpr UINT IDD_PROPERTY_SHEET = 340;
using Type = KvWFRoleInfo::KvRoleType;

// Counts only the calls that set the flag; a call that clears it adds nothing. The count runs on
// through both twins of a test, so a test reads it just before an apply and compares with that
// value.
class CountingApp : public KvWinApp {
 public:
  void setModifiedFlag(BOOL modified) override { m_marks += modified ? 1 : 0; }
  int m_marks = 0;
};

// One twin: its page (of the edition's template), its controls and the
// list it keeps.
struct Twin {
  const char* name;
  // Builds the page new on each call; the caller owns it. An editable page is the derived class, a
  // read-only one its base class, both from the same template.
  std::function<KvOrgStepUsersPage*(bool editable)> make;
  // A function rather than a stored id, because the table is built before any SetUp runs, while
  // the partner tests set their mail type only in SetUp. Asking at call time gets the template
  // that fits the edition in force.
  std::function<UINT()> editionTemplate;
  int list, resolve, remove, removeAll, roles;
  // Hands out the workflow's own list by reference, so what a test adds or empties through it
  // changes the workflow itself. Its address also tells the twins apart in the first test.
  std::function<KvOwningList<KvObjArray>&(KvOrgStepProperties&)> listOf;
  // The page's own topic, returned for WM_HELPHITTEST and logged for ID_HELP; the topics of single
  // controls stand in the help test.
  DWORD helpContext;
  const char* picture;
};

// The order matters: the help and partner tests take entry 0 as the monitors and entry 1 as the
// report users, and pair them with fixed ids.
const Twin kTwins[] = {
    {"monitors",
     [](bool editable) -> KvOrgStepUsersPage* {
       if (editable) return new KvMonitorsPg(KvMonitorsBasePg::editionTemplate());
       return new KvMonitorsBasePg(KvMonitorsBasePg::editionTemplate());
     },
     [] { return KvMonitorsBasePg::editionTemplate(); },
     IDC_KV_MONITORS_LIST, IDC_KV_PARTICIPANT_RESOLVE, IDC_KV_PARTICIPANT_REMOVE, IDC_KV_PARTICIPANT_REMOVE_ALL,
     IDC_KV_MONITORS_ROLES, [](KvOrgStepProperties& p) -> KvOwningList<KvObjArray>& { return p.getMonitors(); },
     512210, "monitors-page.png"},
    {"report users",
     [](bool editable) -> KvOrgStepUsersPage* {
       if (editable) return new KvReportUsersPage(KvReportUsersBasePage::editionTemplate());
       return new KvReportUsersBasePage(KvReportUsersBasePage::editionTemplate());
     },
     [] { return KvReportUsersBasePage::editionTemplate(); },
     IDC_KV_REPORT_USERS_LIST, IDC_KV_REPORT_USERS_RESOLVE, IDC_KV_REPORT_USERS_REMOVE,
     IDC_KV_REPORT_USERS_REMOVE_ALL, IDC_KV_REPORT_USERS_ROLES,
     [](KvOrgStepProperties& p) -> KvOwningList<KvObjArray>& { return p.getReportUsers(); }, 512226,
     "report-users-page.png"},
};

// What the role dialog is to do once its modal loop runs.
std::function<void(KvRoleSelectDialog&)> g_roleScript;

// Each test runs both twins against one workflow, so the second pass meets what the first left
// behind. Tests that depend on a list's content therefore empty and refill it first, or rely on a
// new workflow having empty lists.
class OrgStepUsersPageTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    // The folders are made on the desktop's drive C and then named in the registry as Windows
    // paths, both before the first role is saved, so that the role lists have a place to go.
    for (const char* dir : {"Personal", "Shared"}) fs::create_directories(desktop_->driveC() + "/Roles/" + dir);
    KvRegData().setRegItem(KvRoleArray::PERSONAL_KEY, "C:\\Roles\\Personal");
    KvRegData().setRegItem(KvRoleArray::SHARED_KEY, "C:\\Roles\\Shared");
    saveRoles({"Reviewers"}, KvWFRoleInfo::PERSONAL_ROLE);
    saveRoles({"Sales", "Approvers"}, KvWFRoleInfo::SHARED_ROLE);
    CString name = "Budget", org = "Olga", address = "olga@x";
    m_root.reset(KvAuthorControl().createTaskway(name, KvRoot::OWNER_LOCAL_STORE, org, address, KvRoot::TYPE_NEW));
    // Taken last, so that a box logged during the set-up is not counted as one of the test's own.
    m_seenBoxes = vlm::user::readMsgBoxLog().size();
  }
  void TearDown() override {
    KvRoleArray::cleanup();
    KitTest::TearDown();
  }
  // Saves one role type per call, since the type picks the list to write. It returns void because
  // ASSERT_TRUE needs that; a failure is recorded and leaves this function only, not SetUp.
  static void saveRoles(std::initializer_list<const char*> names, Type type) {
    KvRoleArray list;
    for (const char* name : names) list.insertRole(new KvWFRoleInfo(name, type));
    ASSERT_TRUE(list.saveRoles(type));
  }
  KvOrgStepProperties& props() { return *m_root->getOrgStepProp(); }
  // The page of the twin in a sheet; the sheet goes before its page.
  struct Hosted {
    // Members are destroyed in reverse order, so the page, declared first, goes last: the
    // destructor's body closes the window, then the sheet object goes, then the page. Swapping the
    // two members would delete the page while the sheet object still exists.
    std::unique_ptr<KvOrgStepUsersPage> page;
    TestSheet sheet;
    ~Hosted() {
      // The handle is null when the sheet was never created, as after a failed open.
      if (sheet.m_hWnd != nullptr) sheet.DestroyWindow();
    }
  };
  void open(Hosted& h, const Twin& twin, bool editable = true) {
    h.page.reset(twin.make(editable));
    // The workflow is handed over before the sheet is created, because the page fills its list
    // while its window comes up; the tests read the lines straight after open.
    h.page->setRoot(m_root.get());
    h.sheet.addPage(h.page.get());
    ASSERT_TRUE(h.sheet.Create(IDD_PROPERTY_SHEET));
    h.sheet.ShowWindow(SW_SHOW);
    ASSERT_NE(h.page->m_hWnd, nullptr);
  }
  // The list's lines as the author reads them.
  static std::string lines(KvOrgStepUsersPage& page, const Twin& twin) {
    // The lines are read from the objects behind them: each item's data is a pointer to a user or
    // role, and getDisplayName turns it into its text. An empty list gives an empty string.
    auto* list = static_cast<CListBox*>(page.GetDlgItem(twin.list));
    std::string all;
    for (int i = 0; i < list->GetCount(); ++i)
      all += (i ? ", " : "") +
             std::string(KvUserRoleListBox::getDisplayName(reinterpret_cast<CObject*>(list->GetItemData(i))));
    return all;
  }
  static int selected(KvOrgStepUsersPage& page, const Twin& twin) {
    return static_cast<CListBox*>(page.GetDlgItem(twin.list))->GetCurSel();
  }
  static void select(KvOrgStepUsersPage& page, const Twin& twin, int line) {
    CWnd* list = page.GetDlgItem(twin.list);
    // SetCurSel does not notify the parent, so the LBN_SELCHANGE a real click would cause is sent
    // by hand. Without it the page would not learn of the selection and the remove button would
    // stay as it was.
    static_cast<CListBox*>(list)->SetCurSel(line);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(twin.list, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list->m_hWnd));
  }
  static void click(KvOrgStepUsersPage& page, int nID) {
    // The command goes straight to the page and not through the button, so it would arrive even
    // with the button disabled; whether a button is enabled has to be checked separately.
    // SendMessage returns only when the handler is done.
    page.SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), reinterpret_cast<LPARAM>(page.GetDlgItem(nID)->m_hWnd));
  }
  static BOOL enabled(KvOrgStepUsersPage& page, int nID) { return page.GetDlgItem(nID)->IsWindowEnabled(); }
  // The address entry reports a new list (as after its address book).
  static void entryHolds(KvOrgStepUsersPage& page, std::initializer_list<KvEMailUserInfo> users) {
    // The old addresses go first, so the entry ends up holding just the given users. This needs an
    // editable page, as the read-only form has no entry.
    page.getAddressEntry()->removeAll();
    CObArray copies;
    for (const KvEMailUserInfo& u : users) copies.Add(new KvEMailUserInfo(u.getName(), u.getEmailAddress(), u.getMailFlags()));
    page.getAddressEntry()->setAddresses(copies);
    // The objects are deleted before the page hears of the change, so the tests count on the entry
    // not holding on to these pointers.
    for (int i = 0; i < copies.GetSize(); ++i) delete copies[i];
    page.SendMessage(WM_ADDRESS_LISTCHANGED);
  }
  // Runs the roles button with the script for the role dialog; a script
  // that leaves the dialog open cancels it, so a failing test never hangs.
  static void chooseRoles(KvOrgStepUsersPage& page, const Twin& twin, std::initializer_list<const char*> names) {
    // Static because the timer's callback is a plain function pointer, so its lambda can capture
    // nothing. Each call replaces the names of the one before.
    static std::vector<std::string> wanted;
    wanted.assign(names.begin(), names.end());
    ::SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
      ::KillTimer(nullptr, id);
      // The callback runs inside the dialog's own message loop, which hands out the timer message.
      // The timer was killed first, as it would otherwise fire again every 10 ms.
      HWND dialog = ::GetActiveWindow();
      // FromHandlePermanent gives null for a window without a lasting C++ object, and the cast
      // gives null for another class. In both cases nothing is chosen and the cancel below is what
      // ends the window.
      if (auto* d = dynamic_cast<KvRoleSelectDialog*>(CWnd::FromHandlePermanent(dialog))) {
        KvRoleListCtrl& list = d->getRoleList();
        for (int i = 0; i < list.GetItemCount(); ++i) {
          bool pick = false;
          for (const std::string& n : wanted) pick |= list.GetItemText(i, 0) == n.c_str();
          // Each row's state is set, not just that of the wanted ones, so a selection the dialog
          // opened with does not slip into the result.
          list.SetItemState(i, pick ? LVIS_SELECTED : 0, LVIS_SELECTED);
        }
        d->SendMessage(WM_COMMAND, IDOK);
      }
      // A dialog that took the OK is gone or hidden by now and gets nothing more. One still
      // visible is sent a cancel through the queue, to be handled once this callback has returned.
      if (::IsWindow(dialog) && ::IsWindowVisible(dialog)) ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    // Has to come after SetTimer: the click does not return until the modal dialog has closed.
    click(page, twin.roles);
  }
  // The workflow's list as stored: "name <address>" or "role/type".
  std::string stored(const Twin& twin) {
    KvOwningList<KvObjArray>& users = twin.listOf(props());
    std::string all;
    for (int i = 0; i < users.GetSize(); ++i) {
      auto* p = static_cast<KvUserProperties*>(users[i]);
      // A role is written with its type as a number: Gone, a personal role, reads "Gone/1" and
      // Sales, a shared one, "Sales/2". Tests can thus tell roles of the same name but different
      // type apart.
      all += (i ? ", " : "") + (p->isRoleProp() ? std::string(p->getRoleName()) + "/" + std::to_string(p->getUserPropType())
                                                : std::string(p->getAuthoredName()) + " <" +
                                                      std::string(p->getEmailAddress()) + ">");
    }
    return all;
  }
  // Gives the texts logged since the last call and moves the mark on, so each box is reported
  // once. A test that does not care about its boxes still calls this, or they would turn up in the
  // next check.
  std::vector<std::string> boxes() {
    auto all = vlm::user::readMsgBoxLog();
    std::vector<std::string> texts;
    for (size_t i = m_seenBoxes; i < all.size(); ++i) texts.push_back(all[i].text);
    m_seenBoxes = all.size();
    return texts;
  }
  static std::string text(UINT nID, const char* arg = nullptr) {
    CString s, f;
    f.LoadString(nID);
    // Without an argument the resource text is returned as it is and does not pass through Format.
    if (arg != nullptr)
      s.Format(f, arg);
    else
      s = f;
    return static_cast<const char*>(s);
  }
  // Zoe, Adam, the role Sales and a role the role lists no longer hold.
  void fill(const Twin& twin) {
    KvOwningList<KvObjArray>& list = twin.listOf(props());
    // Emptied first because the workflow outlives a twin's pass. The four are then added out of
    // display order, users and roles mixed, so that "Adam, Zoe, Gone, Sales" can only come from
    // the page's sorting. Gone was never saved by SetUp, which makes it the lost role.
    list.cleanAll();
    list.Add(new KvUserProperties("Zoe", "zoe@x", KvUserProperties::USER_PROP));
    list.Add(new KvUserProperties("Sales", KvWFRoleInfo::SHARED_ROLE));
    list.Add(new KvUserProperties("Adam", "adam@x", KvUserProperties::USER_PROP));
    list.Add(new KvUserProperties("Gone", KvWFRoleInfo::PERSONAL_ROLE));
  }

  CountingApp m_app;
  // Deleted with the fixture, which happens after TearDown, and before m_app because it is
  // declared later.
  std::unique_ptr<KvRuntimeRoot> m_root;
  size_t m_seenBoxes = 0;
};

TEST_F(OrgStepUsersPageTest, TheListShowsUsersThenRolesByNameAndEveryApplyWritesItBack) {
  for (const Twin& twin : kTwins) {
    SCOPED_TRACE(twin.name);
    fill(twin);
    // Set again for each twin, as the monitors' pass leaves it at 0 and the report users' pass
    // must start from 1 to show that it keeps it.
    props().setStatusClassFlag(1);
    Hosted h;
    open(h, twin);
    EXPECT_EQ(lines(*h.page, twin), "Adam, Zoe, Gone, Sales");
    // One box for Gone alone: Sales is in the shared list and raises none.
    EXPECT_EQ(boxes(), std::vector<std::string>{text(IDS_KV_ROLE_MISSING, "Gone")});
    // The entry holds the two users only; roles live in the page's list.
    EXPECT_EQ(h.page->getAddressEntry()->getCount(), 2);
    EXPECT_FALSE(h.page->isModified());
    EXPECT_FALSE(h.sheet.applyNowEnabled());
    EXPECT_TRUE(enabled(*h.page, twin.removeAll));
    EXPECT_FALSE(enabled(*h.page, twin.remove));

    // Untouched, the page writes the same list in its order, and the
    // monitors' status-class flag goes back to 0.
    int marks = m_app.m_marks;
    h.sheet.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_FALSE(h.sheet.IsWindowVisible());
    EXPECT_EQ(stored(twin), "Adam <adam@x>, Zoe <zoe@x>, Gone/1, Sales/2");
    // Comparing the lists' addresses tells which twin is running: 0 is expected for the monitors,
    // and the 1 set above for the report users.
    EXPECT_EQ(props().getStatusClassFlag(), &twin.listOf(props()) == &props().getMonitors() ? 0 : 1);
    // One mark although the page was never modified: the apply itself marks the workflow.
    EXPECT_EQ(m_app.m_marks, marks + 1);
  }
}

TEST_F(OrgStepUsersPageTest, TheEntrysAddressesBecomeUsersWithoutGroupsOrNamesListedTwice) {
  for (const Twin& twin : kTwins) {
    SCOPED_TRACE(twin.name);
    Hosted h;
    open(h, twin);
    EXPECT_FALSE(enabled(*h.page, twin.removeAll));
    // A group is refused and leaves the entry; the users follow the
    // entry's order, by name.
    entryHolds(*h.page, {{"Bob", "bob@x", 0}, {"Staff", "staff@x", KV_MAIL_GROUP}, {"Ann", "ann@x", 0}});
    EXPECT_EQ(lines(*h.page, twin), "Ann, Bob");
    EXPECT_EQ(boxes(), std::vector<std::string>{text(IDS_KV_GROUP_REFUSED)});
    // Three went in and two remain, because the refused Staff is taken out of the entry as well as
    // kept off the list.
    EXPECT_EQ(h.page->getAddressEntry()->getCount(), 2);
    EXPECT_TRUE(h.page->isModified());
    EXPECT_EQ(selected(*h.page, twin), 0);

    // A name added again keeps one line, and the author is told.
    CObArray again;
    again.Add(new KvEMailUserInfo("Ann", "ann@y", 0));
    // Added without emptying the entry, which now holds Ann, Bob and the new Ann. The later one
    // wins: the first Ann goes, leaving "Bob, Ann", and the stored address is ann@y.
    h.page->getAddressEntry()->setAddresses(again);
    delete again[0];
    h.page->SendMessage(WM_ADDRESS_ADDED, 2);
    EXPECT_EQ(lines(*h.page, twin), "Bob, Ann");
    EXPECT_EQ(boxes(), std::vector<std::string>{text(IDS_KV_DUPLICATE_DROPPED)});
    EXPECT_EQ(h.page->getAddressEntry()->getCount(), 2);

    // Cleared by hand to show that Apply writes the list even when the page does not count as
    // modified.
    h.page->setModified(FALSE);
    h.sheet.SendMessage(WM_COMMAND, ID_APPLY_NOW, 0);
    EXPECT_EQ(stored(twin), "Bob <bob@x>, Ann <ann@y>");
  }
}

TEST_F(OrgStepUsersPageTest, RemovingSelectsTheLineThatTakesItsPlace) {
  for (const Twin& twin : kTwins) {
    SCOPED_TRACE(twin.name);
    KvOwningList<KvObjArray>& list = twin.listOf(props());
    list.cleanAll();
    // All three share one address and still keep a line each, so it is the name that makes a
    // duplicate.
    for (const char* n : {"Ann", "Bob", "Cid"}) list.Add(new KvUserProperties(n, "x@x", KvUserProperties::USER_PROP));
    list.Add(new KvUserProperties("Sales", KvWFRoleInfo::SHARED_ROLE));
    Hosted h;
    open(h, twin);
    select(*h.page, twin, 1);
    EXPECT_TRUE(enabled(*h.page, twin.remove));
    click(*h.page, twin.remove);
    EXPECT_EQ(lines(*h.page, twin), "Ann, Cid, Sales");
    EXPECT_EQ(selected(*h.page, twin), 1);
    EXPECT_EQ(h.page->getAddressEntry()->getCount(), 2);
    select(*h.page, twin, 2);
    click(*h.page, twin.remove);
    EXPECT_EQ(lines(*h.page, twin), "Ann, Cid");
    EXPECT_EQ(selected(*h.page, twin), 1);
    EXPECT_TRUE(h.page->isModified());
    // Remove-all with a role present empties users and roles.
    chooseRoles(*h.page, twin, {"Reviewers"});
    EXPECT_EQ(lines(*h.page, twin), "Ann, Cid, Reviewers");
    click(*h.page, twin.removeAll);
    EXPECT_EQ(lines(*h.page, twin), "");
    EXPECT_EQ(h.page->getAddressEntry()->getCount(), 0);
    EXPECT_FALSE(enabled(*h.page, twin.remove));
    EXPECT_FALSE(enabled(*h.page, twin.removeAll));
    h.sheet.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(stored(twin), "");
  }
}

TEST_F(OrgStepUsersPageTest, ARoleListedAlreadyWithItsTypeIsNotAddedAgain) {
  for (const Twin& twin : kTwins) {
    SCOPED_TRACE(twin.name);
    KvOwningList<KvObjArray>& list = twin.listOf(props());
    list.cleanAll();
    list.Add(new KvUserProperties("Sales", KvWFRoleInfo::SHARED_ROLE));
    Hosted h;
    open(h, twin);
    chooseRoles(*h.page, twin, {"Sales"});
    EXPECT_EQ(lines(*h.page, twin), "Sales");
    // Checked before the second choice, which does change the page: choosing only a role already
    // listed leaves it unmodified.
    EXPECT_FALSE(h.page->isModified());
    chooseRoles(*h.page, twin, {"Sales", "Approvers"});
    EXPECT_EQ(lines(*h.page, twin), "Approvers, Sales");
    EXPECT_TRUE(h.page->isModified());
    // A repeated role is passed over silently, unlike a repeated user name, which brings up a
    // message.
    EXPECT_TRUE(boxes().empty());
    h.sheet.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(stored(twin), "Approvers/2, Sales/2");
  }
}

TEST_F(OrgStepUsersPageTest, TheReadOnlyFormListsAndWritesNothing) {
  for (const Twin& twin : kTwins) {
    SCOPED_TRACE(twin.name);
    fill(twin);
    Hosted h;
    open(h, twin, false);
    EXPECT_EQ(lines(*h.page, twin), "Adam, Zoe, Gone, Sales");
    EXPECT_EQ(h.page->getAddressEntry(), nullptr);
    EXPECT_TRUE(boxes().empty()) << "a lost role is the designer's business";
    // The workflow's list is emptied behind the page's back. Had OK written the page's four lines,
    // they would be stored again, so an empty result proves that nothing was written.
    twin.listOf(props()).cleanAll();
    int marks = m_app.m_marks;
    h.sheet.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(stored(twin), "");
    EXPECT_EQ(m_app.m_marks, marks);
  }
}

TEST_F(OrgStepUsersPageTest, HelpNamesEachTwinsTopics) {
  struct Case {
    const Twin& twin;
    std::vector<std::pair<int, DWORD>> controls;
  } cases[] = {
      {kTwins[0],
       {{IDC_KV_ADDRESS_FIELD, 512523}, {IDC_KV_MONITORS_NAME_LABEL, 512571}, {12523, 512523},
        {IDC_KV_MONITORS_LIST, 511406}, {IDC_KV_PARTICIPANT_RESOLVE, 512507}, {IDC_KV_MONITORS_ROLES, 512596},
        {IDC_KV_PARTICIPANT_REMOVE, 512511}, {IDC_KV_PARTICIPANT_REMOVE_ALL, 512504}}},
      {kTwins[1],
       {{IDC_KV_ADDRESS_FIELD, 512621}, {IDC_KV_REPORT_USERS_NAME_LABEL, 512620}, {12621, 512621},
        {IDC_KV_REPORT_USERS_LIST, 511478}, {IDC_KV_REPORT_USERS_RESOLVE, 512622},
        {IDC_KV_REPORT_USERS_ROLES, 512623}, {IDC_KV_REPORT_USERS_REMOVE, 512624},
        {IDC_KV_REPORT_USERS_REMOVE_ALL, 512625}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.twin.name);
    Hosted h;
    open(h, c.twin);
    EXPECT_EQ(h.page->SendMessage(WM_HELPHITTEST), c.twin.helpContext);
    // The log keeps growing, so only records from this point on belong to this twin.
    size_t seen = vlm::help::readHelpLog().size();
    h.page->SendMessage(WM_COMMAND, ID_HELP, 0);
    std::vector<std::pair<UINT, DWORD>> expected{{HELP_CONTEXT, c.twin.helpContext}};
    for (const auto& [id, context] : c.controls) {
      HWND item = ::GetDlgItem(h.page->m_hWnd, id);
      // Ids not found on the page itself are looked for inside the address entry's window.
      if (item == nullptr) item = ::GetDlgItem(h.page->getAddressEntry()->m_hWnd, id);
      ASSERT_NE(item, nullptr) << id;
      ::SendMessageA(item, WM_KEYF1, 0, 0);
      expected.push_back({HELP_WM_HELP, context});
    }
    h.page->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h.page->GetDlgItem(c.twin.list)->m_hWnd), 0);
    // Index 0 is the page's own topic, so index 4 is the fourth control of the table, which is the
    // list for both twins: 511406 and 511478. Reordering the controls above means changing this
    // index.
    expected.push_back({HELP_CONTEXTMENU, expected[4].second});
    std::vector<vlm::help::HelpRecord> log = vlm::help::readHelpLog();
    std::vector<std::pair<UINT, DWORD>> calls;
    // A record without a context becomes 0, which matches no expected topic and so fails the
    // comparison.
    for (size_t i = seen; i < log.size(); ++i) calls.push_back({log[i].command, log[i].context.value_or(0)});
    EXPECT_EQ(calls, expected);
  }
}

TEST_F(OrgStepUsersPageTest, ThePagesLookAsDrawn) {
  for (const Twin& twin : kTwins) {
    SCOPED_TRACE(twin.name);
    fill(twin);
    Hosted h;
    open(h, twin);
    // Selecting Zoe puts a highlighted line and an enabled remove button into the picture.
    // UpdateWindow then paints at once, so the comparison does not see a half-drawn sheet.
    select(*h.page, twin, 1);
    ::UpdateWindow(h.sheet.m_hWnd);
    EXPECT_EQ(differencesFromGolden(h.sheet.m_hWnd, twin.picture), 0);
  }
}

// The partner edition (mail type 4): its templates and its name completion
// against the post office's address book.
class OrgStepUsersPartnerTest : public OrgStepUsersPageTest {
 protected:
  // The base set-up comes first, as it prepares the desktop and registry that the post office, the
  // server's registration and the mail type build on. The type is written before any page is made,
  // since the template is chosen from it.
  void SetUp() override {
    OrgStepUsersPageTest::SetUp();
    m_office = std::make_unique<vlm::test::TempPostOffice>();
    ASSERT_TRUE(m_office->useAs("alice"));
    HMODULE library = LoadLibraryA(vlm::windowsPath(vlm::test::binDir() + "/qpaddrbk.so").c_str());
    ASSERT_NE(nullptr, library);
    // The library is a COM server and has to register itself before the page can create its
    // objects.
    auto registerServer = reinterpret_cast<HRESULT (*)()>(GetProcAddress(library, "DllRegisterServer"));
    ASSERT_EQ(S_OK, registerServer());
    const char type[] = "4";
    RegSetValueA(HKEY_CLASSES_ROOT, "Velmora1.0\\Messaging\\Type", REG_SZ, type, DWORD(sizeof type - 1));
  }
  void TearDown() override {
    // The partner's objects are released while the post office still exists, and the desktop goes
    // last: the reverse of SetUp.
    releaseQpOrb();
    m_office.reset();
    OrgStepUsersPageTest::TearDown();
  }
  std::unique_ptr<vlm::test::TempPostOffice> m_office;
};

TEST_F(OrgStepUsersPartnerTest, ThePartnersNameCompletionTakesTheEntrysPlaceAndTopic) {
  struct Case {
    const Twin& twin;
    UINT templateId;
    DWORD entryTopic;
  } cases[] = {{kTwins[0], IDD_KV_MONITORS_QP, 512523}, {kTwins[1], IDD_KV_REPORT_USERS_QP, 512621}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.twin.name);
    EXPECT_EQ(c.twin.editionTemplate(), c.templateId);
    fill(c.twin);
    Hosted h;
    open(h, c.twin);
    // Discards the message about the lost role Gone, which the first test already covers.
    boxes();
    // The cast gives null if the page made its ordinary entry instead, which is how the test sees
    // that the partner's took its place.
    auto* entry = dynamic_cast<KvQpAddressEntry*>(h.page->getAddressEntry());
    ASSERT_NE(entry, nullptr);
    // The sheet, held while the partner's objects came up, takes input.
    EXPECT_TRUE(h.sheet.IsWindowEnabled());
    EXPECT_EQ(lines(*h.page, c.twin), "Adam, Zoe, Gone, Sales");
    EXPECT_EQ(entry->getCount(), 2);
    // F1 in the partner's field: the entry's topic.
    HWND field = ::GetDlgItem(entry->control().m_hWnd, entry->lastChildId());
    ASSERT_NE(field, nullptr);
    size_t seen = vlm::help::readHelpLog().size();
    ::SendMessageA(field, WM_KEYF1, 0, 0);
    std::vector<vlm::help::HelpRecord> log = vlm::help::readHelpLog();
    // Exactly one new record: the key press must not be answered by both the field and the page.
    // It also makes sure that back() has a record to read.
    ASSERT_EQ(log.size(), seen + 1);
    EXPECT_EQ(log.back().context.value_or(0), c.entryTopic);
  }
}

}  // namespace
