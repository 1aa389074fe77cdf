// The designer's check dialog, driven as the designer drives it: a check or
// a send under the busy flag and the designer's bit of
// QPWF\WorkflowBeingSent (both cleared however the work ends, a second one
// refused while one runs), the problem list with Send and the default
// button following its errors, Close refused while locked, and the
// animation window shown for the work under user control, and a failed
// send told to the user.
#include <chrono>
#include <fstream>
#include <iterator>
#include <functional>
#include <stdexcept>

#include "KitTestSupport.h"
#include "Pictures.h"
#include "kernel/desktop.h"
#include "registry/winreg.h"
#include "vlmui/KvAnimateDialog.h"
#include "vlmui/KvCheckWorkflowDialog.h"
#include "vlmui/KvWorkflowBeingSent.h"
#include "xebase/model/KvUserStepData.h"

using namespace kittest;

namespace {

void setSetting(const char* key, const char* value) {
  RegSetValueA(HKEY_CLASSES_ROOT, key, REG_SZ, value, 0);
}

class TestHost : public KvCheckWorkflowHost {
 public:
  BOOL isUserControl() const override { return m_bUserControl; }
  void setBusy(BOOL bBusy) override { m_bBusy = bBusy; }
  BOOL isCheckedOK() const override { return m_bCheckedOK; }
  void setCheckedOK(BOOL bCheckedOK) override { m_bCheckedOK = bCheckedOK; }
  CString getTitle() const override { return "Invoice.wfl"; }
  void enableClose(BOOL bEnable) override { m_bCloseEnabled = bEnable; }
  CWnd* getActiveView() const override { return nullptr; }
  void checkDialogGone() override { m_bGone = TRUE; }

  BOOL m_bUserControl = FALSE;
  BOOL m_bBusy = FALSE;
  BOOL m_bCheckedOK = FALSE;
  BOOL m_bCloseEnabled = TRUE;
  BOOL m_bGone = FALSE;
};

enum class Outcome { Done, Failed, ThrowsException, ThrowsOther };

// A check dialog whose validation and send do what the test says and note
// what they see of the flags while they run.
class TestChecker : public KvCheckWorkflowDialog {
 public:
  explicit TestChecker(TestHost& host) : KvCheckWorkflowDialog(host, nullptr) {}

  Outcome m_outcome = Outcome::Done;
  std::function<void(KvValidation&)> m_findings;
  std::function<void()> m_during;
  std::string m_seenBit;
  BOOL m_seenBusy = FALSE;
  BOOL m_secondRun = TRUE;
  int m_validations = 0;

 protected:
  BOOL validate() override {
    ++m_validations;
    getValidation().reset(0);
    getValidation().setMultipleSteps(TRUE);
    if (m_findings) m_findings(getValidation());
    return work();
  }
  BOOL send() override { return work(); }

 private:
  BOOL work() {
    m_seenBit = std::to_string(KvWorkflowBeingSent::current());
    m_seenBusy = isBusy();
    m_secondRun = run(FALSE);
    if (m_during) m_during();
    switch (m_outcome) {
      case Outcome::Done: return TRUE;
      case Outcome::Failed: return FALSE;
      case Outcome::ThrowsException: throw new CMemoryException;
      case Outcome::ThrowsOther: throw std::runtime_error("out of the blue");
    }
    return FALSE;
  }
};

class CheckWorkflowTest : public KitTest {
 protected:
  TestHost host_;
};

TEST_F(CheckWorkflowTest, TheBitAndTheBusyFlagLastAsLongAsTheWorkOnEveryWayOut) {
  struct Case {
    const char* mailType;
    BOOL send;
    Outcome outcome;
    BOOL result;
    const char* during;  // the setting seen while the work runs; 2 before
  } const cases[] = {
      {"1", FALSE, Outcome::Done, TRUE, "3"},
      {"1", TRUE, Outcome::Failed, FALSE, "3"},
      {"1", TRUE, Outcome::ThrowsException, FALSE, "3"},
      {"1", FALSE, Outcome::ThrowsOther, FALSE, "3"},
      {"2", TRUE, Outcome::Done, TRUE, "2"},
      {"2", FALSE, Outcome::ThrowsOther, FALSE, "2"},
  };
  for (const Case& c : cases) {
    desktop_.reset();
    desktop_ = std::make_unique<vlm::test::TempDesktop>();
    setSetting("Velmora1.0\\Messaging\\Type", c.mailType);
    setSetting("QPWF\\WorkflowBeingSent", "2");
    std::string name = std::string("type ") + c.mailType + (c.send ? " send " : " check ") +
                       std::to_string(static_cast<int>(c.outcome));
    TestChecker checker(host_);
    checker.m_outcome = c.outcome;
    BOOL result = !c.result;
    try {
      result = c.send ? checker.sendWorkflow() : checker.checkWorkflow(nullptr);
    } catch (const std::runtime_error&) {
      EXPECT_EQ(c.outcome, Outcome::ThrowsOther) << name;
      result = FALSE;
    }
    EXPECT_EQ(result, c.result) << name;
    EXPECT_EQ(checker.m_seenBit, c.during) << name;
    EXPECT_TRUE(checker.m_seenBusy) << name;
    EXPECT_FALSE(checker.m_secondRun) << name << ": a second run while one runs";
    EXPECT_EQ(KvWorkflowBeingSent::current(), 2) << name;
    EXPECT_FALSE(checker.isBusy()) << name;
    EXPECT_FALSE(host_.m_bBusy) << name;
    EXPECT_TRUE(host_.m_bCloseEnabled) << name;
    EXPECT_TRUE(checker.isClosable()) << name;
  }
}

// On the partner's 16-bit mail client the delivery programs (other
// processes) see the designer's bit while a send is held up, beside
// TASKRUN's, and the old value once it ends, also when it throws; a holder
// killed while it holds its bit holds delivery off only until the next look.
TEST_F(CheckWorkflowTest, OtherProcessesSeeTheDesignersBitWhileASendIsHeldUpAndTheOldValueAfter) {
  setSetting("Velmora1.0\\Messaging\\Type", "1");
  auto read = [] { return vlm::test::runProgram({vlm::test::binDir() + "/beingsent_helper", "read"}).output; };
  auto taskrun = std::make_unique<vlm::test::ChildProcess>(
      std::vector<std::string>{vlm::test::binDir() + "/beingsent_helper", "2"});
  std::string line;
  ASSERT_TRUE(taskrun->readLine(line));
  ASSERT_EQ(line, "held");
  for (Outcome outcome : {Outcome::Done, Outcome::ThrowsException}) {
    TestChecker checker(host_);
    checker.m_outcome = outcome;
    std::string during;
    checker.m_during = [&] { during = read(); };
    EXPECT_EQ(checker.sendWorkflow(), outcome == Outcome::Done);
    EXPECT_EQ(during, "3\n");
    EXPECT_EQ(read(), "2\n");
  }

  // A designer killed while it sends.
  auto designer = std::make_unique<vlm::test::ChildProcess>(
      std::vector<std::string>{vlm::test::binDir() + "/beingsent_helper", "1"});
  ASSERT_TRUE(designer->readLine(line));
  EXPECT_EQ(KvWorkflowBeingSent::current(), 3);
  designer->kill();
  designer->wait();
  EXPECT_EQ(read(), "2\n");
  EXPECT_EQ(KvWorkflowBeingSent::current(), 2);
  taskrun->kill();
  taskrun->wait();
  EXPECT_EQ(read(), "0\n");
}

TEST_F(CheckWorkflowTest, SendAndTheDefaultButtonFollowTheErrorsListed) {
  KvUserStepData step;
  step.setName("Approve");
  auto* checker = new TestChecker(host_);
  auto noSubject = [&](KvValidation& v) {
    auto* s = new KvStepValidation;
    s->setCheckedObject(&step);
    for (auto set : {&KvStepValidation::setDeadlineValid, &KvStepValidation::setAlarmValid,
                     &KvStepValidation::setConnected, &KvStepValidation::setResponsesRoutable,
                     &KvStepValidation::setParticipantsPresent})
      (s->*set)(TRUE);
    v.addStepValidation(s);
    KvWorkflowValidation& w = v.getWorkflowValidation();
    w.setSubjectPresent(TRUE);
    w.setReportUserCount(1);
    w.setMonitorCount(1);
  };
  auto unconnected = [&](KvValidation& v) {
    noSubject(v);
    static_cast<KvStepValidation*>(v.getStepValidations().GetAt(0))->setConnected(FALSE);
  };
  checker->m_findings = unconnected;
  checker->m_outcome = Outcome::Failed;
  ASSERT_FALSE(checker->checkWorkflow(nullptr));
  ASSERT_TRUE(checker->Create(IDD_KV_CHECK_WORKFLOW));
  checker->ShowWindow(SW_SHOW);
  CString caption;
  checker->GetWindowText(caption);
  EXPECT_EQ(caption, "Check Workflow - Invoice.wfl");

  auto defaultButton = [&] { return LOWORD(checker->SendMessage(DM_GETDEFID)); };
  auto sendEnabled = [&] { return checker->GetDlgItem(IDC_KV_CHECK_SEND)->IsWindowEnabled(); };
  EXPECT_TRUE(checker->errorsShown());
  EXPECT_FALSE(sendEnabled());
  EXPECT_EQ(defaultButton(), IDOK);
  checker->UpdateWindow();
  EXPECT_EQ(differencesFromGolden(checker->m_hWnd, "check-workflow.png"), 0);

  // Fixed: Check again lists a warning only; Send may go and is the default.
  checker->m_findings = noSubject;
  checker->m_outcome = Outcome::Done;
  checker->SendMessage(WM_COMMAND, IDC_KV_CHECK_AGAIN);
  EXPECT_FALSE(checker->errorsShown());
  EXPECT_TRUE(sendEnabled());
  EXPECT_EQ(defaultButton(), IDC_KV_CHECK_SEND);
  EXPECT_TRUE(host_.m_bCheckedOK);

  // Close is ignored while the interface is locked.
  checker->lockUserInterface(TRUE);
  EXPECT_FALSE(host_.m_bCloseEnabled);
  EXPECT_FALSE(sendEnabled());
  checker->SendMessage(WM_CLOSE);
  ASSERT_TRUE(::IsWindow(checker->m_hWnd));
  checker->lockUserInterface(FALSE);
  EXPECT_TRUE(sendEnabled());

  // The document changed and now holds an error: Send checks again first
  // and the dialog stays with the new list.
  host_.m_bCheckedOK = FALSE;
  checker->m_findings = unconnected;
  checker->m_outcome = Outcome::Failed;
  int validations = checker->m_validations;
  checker->SendMessage(WM_COMMAND, IDC_KV_CHECK_SEND);
  EXPECT_EQ(checker->m_validations, validations + 1);
  ASSERT_TRUE(::IsWindow(checker->m_hWnd));
  EXPECT_TRUE(checker->IsWindowVisible());
  EXPECT_FALSE(sendEnabled());

  checker->SendMessage(WM_CLOSE);
  EXPECT_TRUE(host_.m_bGone);  // the window and the object are gone
}

// Under user control the work runs behind the animation window, which shows
// the animation's first frame and what is being done, and stays a little
// over a second.
TEST_F(CheckWorkflowTest, TheAnimationWindowShowsWhileTheWorkRuns) {
  setSetting("Velmora1.0\\Path", vlm::windowsPath(vlm::test::binDir()).c_str());
  host_.m_bUserControl = TRUE;
  TestChecker checker(host_);
  int differences = -2;
  bool shoot = true;
  CString text;
  checker.m_during = [&] {
    HWND animation = ::FindWindowA(nullptr, "Velmora Designer");
    ASSERT_NE(animation, nullptr);
    char buffer[64] = "";
    ::GetDlgItemTextA(animation, IDC_KV_ANIMATE_TEXT, buffer, sizeof buffer);
    text = buffer;
    if (!shoot) return;
    ::UpdateWindow(animation);
    differences = differencesFromGolden(animation, "check-animation.png");
  };
  auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(checker.checkWorkflow(nullptr));
  EXPECT_GT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_EQ(text, "Checking the workflow...");
  EXPECT_EQ(differences, 0);
  EXPECT_FALSE(checker.isBusy());
  EXPECT_EQ(::FindWindowA(nullptr, "Velmora Designer"), nullptr);

  // A send that fails in FLOWCORE tells the user so.
  shoot = false;
  checker.m_outcome = Outcome::ThrowsException;
  EXPECT_FALSE(checker.sendWorkflow());
  EXPECT_EQ(text, "Sending the workflow...");
  std::ifstream log(desktop_->path() + "/msgbox.log");
  std::string boxes((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(boxes.find("The workflow could not be sent."), std::string::npos) << boxes;
  EXPECT_EQ(KvWorkflowBeingSent::current(), 0);
}

}  // namespace
