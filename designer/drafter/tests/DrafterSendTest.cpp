// The designer's check and send in process, as the user meets them: a
// workflow with errors waits in the check dialog with Send disabled, a clean
// one is said valid and goes to its first participant's mailbox; a send
// that fails in the mail leaves the document, its flags and the setting as
// they were and is told; a sender the mail system cannot name is told with
// its reason; and a check or send asked for while one runs is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "BudgetWorkflow.h"
#include "CDrafterDoc.h"
#include "DrafterTestDesktop.h"
#include "kernel/faults.h"
#include "postoffice/testpostoffice.h"
#include "resource.h"
#include "support/xelanguage.h"
#include "user/msgboxlog.h"
#include "vlmui/KvCheckWorkflowDialog.h"
#include "xebase/model/KvOrgStepData.h"
#include "xebase/model/KvOrgStepProperties.h"
#include "xebase/model/KvRoot.h"
#include "xebase/model/KvUserProperties.h"
#include "xebase/model/KvUserStepData.h"
#include "xebase/mail/KvMailMgr.h"

namespace {

// Work done from inside whatever message loop runs next: a window of this
// thread that runs it when its message comes.
std::function<void()> g_duringRun;
LRESULT CALLBACK runsWork(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_USER && g_duringRun) {
    auto work = std::move(g_duringRun);
    g_duringRun = nullptr;
    work();
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class DrafterSendTest : public DrafterTestDesktop {
 protected:
  void SetUp() override {
    DrafterTestDesktop::SetUp();
    office_ = std::make_unique<vlm::test::TempPostOffice>();
    install_.install();
    ASSERT_TRUE(office_->useAs("alice"));
    // The store of the workflows sent lives on the desktop.
    std::filesystem::create_directories(vlm::hostPath("C:\\DB"));
    setting("Velmora1.0\\Path\\DB", "C:\\DB");
    texts_ = loadProgramLanguage("DF");
    ASSERT_NE(texts_, nullptr);
    AfxSetResourceHandle(texts_);
    ASSERT_TRUE(doc_.OnNewDocument());
  }
  void TearDown() override {
    vlm::setFaultPlan("");
    doc_.DeleteContents();
    KvMailMgr::logoff();
    AfxSetResourceHandle(nullptr);
    if (texts_) FreeLibrary(texts_);
    office_.reset();
    DrafterTestDesktop::TearDown();
  }

  // The origin step with a subject, monitored and reported to Alice, and
  // one step for Bob after it.
  void makeSendable() {
    addBudgetReview(*doc_.getRoot(), "Bob Baker", "bob");
    doc_.SetModifiedFlag(TRUE);
  }
  // The message boxes shown since `from`.
  static std::vector<std::string> boxesSince(size_t from) {
    std::vector<std::string> texts;
    auto log = vlm::user::readMsgBoxLog();
    for (size_t i = from; i < log.size(); ++i) texts.push_back(log[i].text);
    return texts;
  }
  static size_t boxes() { return vlm::user::readMsgBoxLog().size(); }
  // The work items in a mailbox (beside the workflow's other messages).
  size_t workItemsOf(const std::string& user) {
    size_t items = 0;
    vlm::po::Mailbox box = office_->postOffice().mailbox(user);
    for (const auto& m : box.list()) {
      std::string bytes;
      box.read(m.id, bytes);
      items += bytes.find("\nX-Velmora-Message-Class: IPM.KORVANE VLM.READER") != std::string::npos;
    }
    return items;
  }
  // The problems the check dialog lists, as "step|severity|message".
  std::vector<std::string> listed() {
    std::vector<std::string> rows;
    KvValidationListCtrl& list = doc_.getCheckDialog()->getProblemList();
    for (int i = 0; i < list.getProblemCount(); ++i) {
      KvValidationProblem* p = list.getProblem(i);
      rows.push_back(std::string(p->getStepName()) + "|" + std::string(p->getSeverityText()) + "|" +
                     std::string(p->getMessage()));
    }
    return rows;
  }
  void expectIdle() {
    EXPECT_FALSE(doc_.checkBusy);
    EXPECT_FALSE(doc_.sendBusy);
  }

  vlm::test::MailInstallation install_;
  std::unique_ptr<vlm::test::TempPostOffice> office_;
  HINSTANCE texts_ = nullptr;
  CDrafterDoc doc_;
};

TEST_F(DrafterSendTest, AWorkflowWithErrorsWaitsInTheCheckDialogAndACleanOneIsSentOnce) {
  // A new workflow has its origin step alone: the check dialog lists why,
  // with Send disabled.
  EXPECT_FALSE(doc_.checkCommand());
  KvCheckWorkflowDialog* dialog = doc_.getCheckDialog();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(::IsWindow(dialog->m_hWnd));
  EXPECT_TRUE(dialog->IsWindowVisible());
  EXPECT_FALSE(dialog->GetDlgItem(IDC_KV_CHECK_SEND)->IsWindowEnabled());
  std::vector<std::string> rows = listed();
  EXPECT_NE(std::find(rows.begin(), rows.end(), "Workflow|Error|The workflow needs two steps or more."), rows.end())
      << ::testing::PrintToString(rows);
  EXPECT_FALSE(doc_.checkedOK);
  expectIdle();
  // Send with the same errors: the dialog is shown again and nothing goes.
  EXPECT_FALSE(doc_.sendCommand());
  EXPECT_EQ(doc_.getCheckDialog(), dialog);
  EXPECT_EQ(workItemsOf("bob"), 0u);

  // Mended, the check says the workflow is valid and the dialog is gone.
  makeSendable();
  size_t before = boxes();
  EXPECT_TRUE(doc_.checkCommand()) << ::testing::PrintToString(listed());
  EXPECT_EQ(doc_.getCheckDialog(), nullptr);
  EXPECT_EQ(boxesSince(before), std::vector<std::string>{"The workflow is valid."});
  EXPECT_TRUE(doc_.checkedOK);

  // Sent without validating again: Bob holds one work item.
  before = boxes();
  EXPECT_TRUE(doc_.sendCommand());
  EXPECT_EQ(boxesSince(before), std::vector<std::string>{"The workflow has been sent."});
  EXPECT_EQ(workItemsOf("bob"), 1u);
  EXPECT_EQ(doc_.getRoot()->getTaskwayType(), KvRoot::TYPE_DESIGNED);
  expectIdle();
}

TEST_F(DrafterSendTest, ASendThatFailsInTheMailLeavesEverythingAsItWasAndSaysSo) {
  makeSendable();
  setting("QPWF\\WorkflowBeingSent", "2");
  doc_.SetModifiedFlag(FALSE);
  LONG type = doc_.getRoot()->getTaskwayType();
  ASSERT_NE(type, KvRoot::TYPE_DESIGNED);

  // Bob's work item cannot be written.
  ASSERT_TRUE(vlm::setFaultPlan("create:1:112:.ymr"));
  size_t before = boxes();
  EXPECT_FALSE(doc_.sendCommand());
  EXPECT_TRUE(vlm::faultStruck());
  vlm::setFaultPlan("");
  std::vector<std::string> said = boxesSince(before);
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said.back(), "The workflow could not be sent.") << ::testing::PrintToString(said);
  EXPECT_EQ(workItemsOf("bob"), 0u);
  EXPECT_EQ(doc_.getRoot()->getTaskwayType(), type);
  EXPECT_FALSE(doc_.IsModified());
  EXPECT_TRUE(doc_.checkedOK);  // the workflow itself is valid
  EXPECT_EQ(doc_.getCheckDialog(), nullptr);
  EXPECT_EQ(setting("QPWF\\WorkflowBeingSent"), "2");
  expectIdle();

  // Sent again with mail working, it goes out.
  EXPECT_TRUE(doc_.sendCommand());
  EXPECT_EQ(workItemsOf("bob"), 1u);
}

TEST_F(DrafterSendTest, ASenderTheMailSystemCannotNameIsToldWithItsReason) {
  makeSendable();
  // Mail runs, but this desktop's mail user has no mailbox at the post
  // office.
  setting("Velmora1.0\\Messaging\\MailActive", "1");
  ASSERT_TRUE(office_->useAs("ghost"));
  size_t before = boxes();
  EXPECT_FALSE(doc_.sendCommand());
  std::vector<std::string> said = boxesSince(before);
  ASSERT_EQ(said.size(), 1u) << ::testing::PrintToString(said);
  EXPECT_EQ(said[0].rfind("The mail system cannot tell who is sending the workflow (E_", 0), 0u) << said[0];
  EXPECT_EQ(workItemsOf("bob"), 0u);
  expectIdle();
}

// While a send runs its animation, the commands and the operations behind
// them are refused; the one send goes out once.
TEST_F(DrafterSendTest, ACheckOrSendAskedForWhileOneRunsIsRefused) {
  makeSendable();
  WNDCLASSA wc{};
  wc.lpfnWndProc = runsWork;
  wc.lpszClassName = "DrafterSendTestWork";
  RegisterClassA(&wc);
  HWND work = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(work, nullptr);
  std::vector<BOOL> answers;
  bool ran = false;
  g_duringRun = [&] {
    ran = true;
    answers = {doc_.checkCommand(), doc_.sendCommand(), doc_.checkWorkflow(FALSE), doc_.sendWorkflow()};
  };
  PostMessageA(work, WM_USER, 0, 0);
  EXPECT_TRUE(doc_.sendCommand());
  EXPECT_TRUE(ran);
  EXPECT_EQ(answers, (std::vector<BOOL>{FALSE, FALSE, FALSE, FALSE}));
  EXPECT_EQ(workItemsOf("bob"), 1u);
  expectIdle();
  DestroyWindow(work);
}

}  // namespace
