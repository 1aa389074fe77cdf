// The designer's property sheets in this process: their pages in tab order
// with the edition's templates, OK that a page refuses (the step keeps
// waiting for its properties), the step's own agent item through an apply,
// the sheets' help, and a document failure raised while the workflow sheet
// handles a command.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "KitTestSupport.h"
#include "canvas/KvUIWflStep.h"
#include "help/helplog.h"
#include "user/msgboxlog.h"
#include "vlmui/KvRoutePropSheet.h"
#include "vlmui/KvSelectAgentPage.h"
#include "vlmui/KvUserStepPropSheet.h"
#include "vlmui/KvWorkflowPropSheet.h"
#include "xebase/foundation/KvException32.h"
#include "xebase/model/KvAgentItem.h"
#include "vlmui/KvStepPropGeneralPage.h"
#include "xebase/model/KvAuthorControl.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvRoleInfo.h"
#include "xebase/model/KvUserStepData.h"
#include "xeglobal/KvRegData.h"

using namespace kittest;

namespace {

constexpr UINT IDS_STEP_SHEET = 12709, IDS_WORKFLOW_SHEET = 11722, IDS_ROUTE_SHEET = 12734;
// Sits outside the sheet's own commands so that only the map entry of the failing sheet below
// answers it.
constexpr UINT ID_TEST_ODMA_FAILURE = 33001;
constexpr LONG IDS_ALREADY_ATTACHED = 11732;

// A workflow sheet with one more command, whose handler fails as a page's
// document access does.
class FailingWorkflowSheet : public KvWorkflowPropSheet {
 public:
  FailingWorkflowSheet() : KvWorkflowPropSheet(IDS_WORKFLOW_SHEET) {}
  // Throws from inside the sheet's command dispatch, with the same string number in the exception
  // and in the call, so the text the user is told can be compared with that one string.
  void OnFail() { KvOdmaException(IDS_ALREADY_ATTACHED).throwError(__FILE__, __LINE__, IDS_ALREADY_ATTACHED, TRUE, ""); }
  DECLARE_MESSAGE_MAP()
};
// Naming KvWorkflowPropSheet as the base map lets every command but the added one reach the real
// sheet's handlers.
BEGIN_MESSAGE_MAP(FailingWorkflowSheet, KvWorkflowPropSheet)
  ON_COMMAND(ID_TEST_ODMA_FAILURE, OnFail)
END_MESSAGE_MAP()

// The tabs of a sheet whose window exists.
std::vector<std::string> tabTexts(KvBaseTabbedDialog& sheet) {
  std::vector<std::string> texts;
  // Captions are read from the page objects by index, not from the tab control, so the result is
  // the sheet's page order.
  for (int i = 0; i < sheet.getPageCount(); ++i) texts.emplace_back(sheet.getPage(i)->getCaption());
  return texts;
}

// A template given by number is stored in the pointer itself (MAKEINTRESOURCE), so the cast gives
// the number back. It holds only for such pages; for a template given by name it would return part
// of an address.
UINT templateOf(KvBaseTabbedDialogPage& page) {
  return static_cast<UINT>(reinterpret_cast<ULONG_PTR>(page.m_lpszTemplateName));
}

// Each test gets a fresh root, one ordinary step made by that root, and a node that ties the step
// to a participant list. The sheets work on these shared objects, so tests read results from
// m_step after sending commands.
class PropertySheetsTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    CString name = "Budget", org = "Olga", address = "olga@x";
    m_root.reset(KvAuthorControl().createTaskway(name, KvRoot::OWNER_LOCAL_STORE, org, address, KvRoot::TYPE_NEW));
    m_step = m_root->newUserStepData("Check", KvStepData::ORDINARY_STEP);
    m_node.setStepData(m_step);
    // The list starts empty, which is the state the general page refuses on OK; a test that needs
    // OK to pass adds a role first.
    m_node.setParticipants(new KvObjArray);
  }
  void TearDown() override {
    // Detaches the step while the root that made it still exists, so the node's destructor finds
    // no step.
    m_node.setStepData(nullptr);
    KitTest::TearDown();
  }
  // Node and root are set before Create, so they are in place when the window is built. The sheet
  // is shown because a later check asks whether it is still visible.
  void open(KvUserStepPropSheet& sheet) {
    sheet.setStepNode(&m_node);
    sheet.setRoot(m_root.get());
    ASSERT_TRUE(sheet.Create(IDD_KV_USER_STEP_SHEET));
    sheet.ShowWindow(SW_SHOW);
  }
  // Takes the log's length from before the action and returns the topics added since, in order; a
  // request logged without a topic counts as 0.
  static std::vector<DWORD> helpSince(size_t before) {
    std::vector<DWORD> topics;
    auto log = vlm::help::readHelpLog();
    for (size_t i = before; i < log.size(); ++i) topics.push_back(log[i].context.value_or(0));
    return topics;
  }

  // Declared before m_node, so it is destroyed after it.
  std::unique_ptr<KvRoot> m_root;
  KvUserStepData* m_step = nullptr;
  KvUIWflUserStep m_node;
};

TEST_F(PropertySheetsTest, PagesInTabOrderWithTheEditionsTemplates) {
  using Texts = std::vector<std::string>;
  struct Edition {
    const char* mailType;
    UINT general, reportUsers, monitors;
  } editions[] = {{"0", 12207, 12226, 12210}, {"4", 12232, 12231, 12230}};
  for (const Edition& e : editions) {
    // Written before either sheet is constructed, so both are built under the same mail type.
    // Captions must not vary with it, only templates: with "4" the general page uses 12232 instead
    // of 12207.
    KvRegData().setRegItem("Velmora1.0\\Messaging\\Type", e.mailType);
    KvUserStepPropSheet step(IDS_STEP_SHEET);
    open(step);
    EXPECT_EQ(tabTexts(step), (Texts{"General", "Image", "Responses", "Deadline", "Agent", "Attachment Security"}));
    EXPECT_EQ(templateOf(step.getGeneralPage()), e.general) << e.mailType;
    step.DestroyWindow();
    KvWorkflowPropSheet workflow(IDS_WORKFLOW_SHEET);
    workflow.setRoot(m_root.get());
    ASSERT_TRUE(workflow.Create(IDD_KV_WORKFLOW_SHEET));
    EXPECT_EQ(tabTexts(workflow), (Texts{"General", "Report Users", "Monitors", "Image", "Attachments"}));
    // Indexes 1 and 2 are Report Users and Monitors, as the caption check above has just
    // established.
    EXPECT_EQ(templateOf(*workflow.getPage(1)), e.reportUsers) << e.mailType;
    EXPECT_EQ(templateOf(*workflow.getPage(2)), e.monitors) << e.mailType;
    workflow.DestroyWindow();
  }
}

TEST_F(PropertySheetsTest, OkThatAPageRefusesKeepsTheNewStepWaiting) {
  m_step->setNewUser(TRUE);
  {
    // No participant: the general page refuses, the sheet stays open and
    // the step still waits for its properties.
    KvUserStepPropSheet sheet(IDS_STEP_SHEET);
    open(sheet);
    // Counted after opening, so only boxes raised by OK make the number grow.
    size_t boxes = vlm::user::readMsgBoxLog().size();
    sheet.SendMessage(WM_COMMAND, IDOK);
    EXPECT_GT(vlm::user::readMsgBoxLog().size(), boxes);
    EXPECT_TRUE(sheet.IsWindowVisible());
    EXPECT_TRUE(m_step->isNewUser());
    sheet.DestroyWindow();
  }
  // The role goes into the node's list between the two sheets; the second sheet's OK must then
  // carry it into the step, giving one user.
  m_node.getParticipants()->Add(new KvWFRoleInfo("Reviewers", KvWFRoleInfo::PERSONAL_ROLE));
  KvUserStepPropSheet sheet(IDS_STEP_SHEET);
  open(sheet);
  sheet.SendMessage(WM_COMMAND, IDOK);
  EXPECT_FALSE(m_step->isNewUser());
  EXPECT_EQ(m_step->getProperties().getUsers().GetSize(), 1);
  // An accepted OK may already have destroyed the window, in which case there is no handle left.
  if (sheet.GetSafeHwnd()) sheet.DestroyWindow();
}

TEST_F(PropertySheetsTest, AnApplyKeepsTheStepsOwnAgentItemWhoseTabWasNeverShown) {
  KvAgentInfo info;
  info.setLabel("Mailer");
  info.setFileName("agt00001.shr");
  m_step->getAgentItem().setAgentInfo(&info);
  m_step->getAgentItem().setStartMethod(KvAgentItem::START_OPEN_AND_DELIVERY);
  m_node.getParticipants()->Add(new KvWFRoleInfo("Reviewers", KvWFRoleInfo::PERSONAL_ROLE));
  KvUserStepPropSheet sheet(IDS_STEP_SHEET);
  open(sheet);
  // The page must hold the step's own item, not a copy, so anything an apply wrote through it
  // would show in m_step.
  EXPECT_EQ(sheet.getAgentPage().getAgentItem(), &m_step->getAgentItem());
  sheet.SendMessage(WM_COMMAND, ID_APPLY_NOW);
  // A null handle proves that even the apply did not create the agent page's window, so the values
  // below cannot have come from its controls.
  EXPECT_EQ(sheet.getAgentPage().GetSafeHwnd(), nullptr);
  EXPECT_EQ(m_step->getAgentItem().getAgentLabel(), "Mailer");
  EXPECT_EQ(m_step->getAgentItem().getAgentFilename(), "agt00001.shr");
  EXPECT_EQ(m_step->getAgentItem().getStartMethod(), KvAgentItem::START_OPEN_AND_DELIVERY);
  sheet.DestroyWindow();
}

TEST_F(PropertySheetsTest, HelpGivesTheActivePagesTopicOrTheSheetsBase) {
  KvUserStepPropSheet step(IDS_STEP_SHEET);
  open(step);
  // Taken once for all three sheets, so the list at the end must hold their topics in the order
  // the requests are sent.
  size_t before = vlm::help::readHelpLog().size();
  step.SendMessage(WM_COMMAND, ID_HELP);
  CWnd* ok = step.GetDlgItem(IDOK);
  HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, IDOK, ok->m_hWnd, 0, {0, 0}};
  step.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
  step.DestroyWindow();

  KvWorkflowPropSheet workflow(IDS_WORKFLOW_SHEET);
  workflow.setRoot(m_root.get());
  ASSERT_TRUE(workflow.Create(IDD_KV_WORKFLOW_SHEET));
  workflow.SendMessage(WM_COMMAND, ID_HELP);
  workflow.DestroyWindow();

  // The route sheet's Help button shows its base whatever the page.
  KvRoutePropSheet route(IDS_ROUTE_SHEET);
  // With no route the call reports failure, yet the sheet must still be creatable for its help to
  // be tested.
  EXPECT_FALSE(route.setRoute(nullptr));
  ASSERT_TRUE(route.Create());
  route.SendMessage(WM_COMMAND, IDHELP);
  // Its page answers the sheet's hit test with its own topic, and F1 on
  // each of its controls with the control's.
  KvRouteResponsesPage& page = route.getResponsesPage();
  ASSERT_NE(page.GetSafeHwnd(), nullptr);
  // The topic comes back as the message's result and is not expected in the help log.
  EXPECT_EQ(page.SendMessage(WM_HELPHITTEST), 612209);
  for (int control : {IDC_KV_ROUTE_AVAILABLE_LABEL, IDC_KV_ROUTE_AVAILABLE, IDC_KV_ROUTE_ADD, IDC_KV_ROUTE_REMOVE,
                      IDC_KV_ROUTE_CHOSEN_LABEL, IDC_KV_ROUTE_CHOSEN}) {
    HELPINFO help{sizeof(HELPINFO), HELPINFO_WINDOW, control, page.GetDlgItem(control)->m_hWnd, 0, {0, 0}};
    page.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
  }
  route.DestroyWindow();
  // In order: the step sheet's Help button and F1 on OK, the workflow sheet's Help, the route
  // sheet's Help, then the six route controls as looped, from 612520 for the first label to 612524
  // for the chosen list.
  EXPECT_EQ(helpSince(before),
            (std::vector<DWORD>{412207, 400001, 511201, 600000, 612520, 612506, 612525, 612526, 612547, 612524}));
}

TEST_F(PropertySheetsTest, ADocumentFailureWhileTheWorkflowSheetHandlesACommandIsToldAndTheSheetStays) {
  FailingWorkflowSheet sheet;
  sheet.setRoot(m_root.get());
  ASSERT_TRUE(sheet.Create(IDD_KV_WORKFLOW_SHEET));
  size_t boxes = vlm::user::readMsgBoxLog().size();
  sheet.SendMessage(WM_COMMAND, ID_TEST_ODMA_FAILURE);
  auto log = vlm::user::readMsgBoxLog();
  // Exactly one new box means the failure is told once; the assertion also guards the back() call
  // below.
  ASSERT_EQ(log.size(), boxes + 1);
  CString text;
  // The expected text is loaded from the same string resource, so rewording it does not break the
  // test.
  text.LoadString(IDS_ALREADY_ATTACHED);
  EXPECT_EQ(log.back().text, static_cast<const char*>(text));
  EXPECT_TRUE(::IsWindow(sheet.m_hWnd));
  sheet.DestroyWindow();
}

}  // namespace
