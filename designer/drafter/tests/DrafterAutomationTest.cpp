// The designer driven by other programs through VlmAuthor.Application: a
// client's DRAFTER is started hidden for it, opens, changes, checks, sends
// and saves a workflow by the menu's roads and ends with Quit; a hidden
// designer refuses what needs its user, and a refused open, save or send
// reads back as the client's error; each client has a designer of its own,
// and a client killed while it holds one leaves no designer behind. A shown
// designer saves under the name its user gives, and a workflow of the
// desktop's document store opens by its document id.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <thread>

#include "BudgetWorkflow.h"
#include "CDrafterDoc.h"
#include "DrafterDrive.h"
#include "commdlg/dlgs.h"
#include "odma/KvOdmaDocId.h"
#include "odma/KvOdmaMgr.h"
#include "odma/odmastore.h"
#include "postoffice/testpostoffice.h"
#include "support/xelanguage.h"
#include "user/msgboxlog.h"
#include "xebase/mail/KvMailMgr.h"
#include "xebase/model/KvAuthorControl.h"
#include "xebase/model/KvOrgStepProperties.h"
#include "xebase/model/KvRoot.h"
#include "xebase/model/KvSnapShot.h"

namespace {

using namespace std::chrono_literals;

std::string clientPath() { return vlm::test::binDir() + "/../tests/drafter_auto_client"; }

class DrafterAutomationTest : public DrafterDrive {
 protected:
  void SetUp() override {
    DrafterDrive::SetUp();
    office_ = std::make_unique<vlm::test::TempPostOffice>();
    install_.install();
    ASSERT_TRUE(office_->useAs("alice"));
    std::filesystem::create_directories(vlm::hostPath("C:\\DB"));
    setting("Velmora1.0\\Path\\DB", "C:\\DB");
    useDesignerTexts();
    // The designer's class, as the installation registers it.
    vlm::test::RunResult registered = vlm::test::runProgram({"drafter", "/RegServer"});
    ASSERT_EQ(registered.exitCode, 0) << registered.output;
    // Alice's budget workflow for Bob, saved where the client opens it.
    workflow_ = vlm::windowsPath(flows_ + "/budget.wf");
    CDrafterDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    addBudgetReview(*doc.getRoot(), "Bob Baker", "bob");
    ASSERT_TRUE(KvAuthorControl().saveTaskway(*doc.getRoot(), workflow_.c_str()));
    doc.DeleteContents();
    attachment_ = flows_ + "/figures.txt";
    vlm::test::writeFile(attachment_, "2027: 1,200\n");
  }
  void TearDown() override {
    EXPECT_TRUE(noDrafter()) << "every designer the clients started has ended";
    KvMailMgr::logoff();
    office_.reset();
    DrafterDrive::TearDown();
  }

  // Runs the client's script and answers its output.
  std::string client(const std::vector<std::string>& script) {
    std::vector<std::string> argv{clientPath()};
    argv.insert(argv.end(), script.begin(), script.end());
    vlm::test::RunResult run = vlm::test::runProgram(argv, 120s);
    EXPECT_FALSE(run.timedOut) << run.output;
    return run.output;
  }
  static std::vector<std::string> lines(const std::string& out, const std::string& head) {
    std::vector<std::string> found;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);)
      if (l.rfind(head + " ", 0) == 0 || l == head) found.push_back(l);
    return found;
  }

  // The designers running on this desktop.
  std::vector<pid_t> drafters() const { return vlm::test::programsOnDesktop("drafter", dir_); }
  bool noDrafter(std::chrono::milliseconds within = 20s) const {
    auto until = std::chrono::steady_clock::now() + within;
    while (!drafters().empty() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(50ms);
    return drafters().empty();
  }

  // The work items in a mailbox, by their subject lines.
  std::vector<std::string> workItemsOf(const std::string& user) {
    std::vector<std::string> items;
    vlm::po::Mailbox box = office_->postOffice().mailbox(user);
    for (const auto& m : box.list()) {
      std::string bytes;
      box.read(m.id, bytes);
      if (bytes.find("\nX-Velmora-Message-Class: IPM.KORVANE VLM.READER") == std::string::npos) continue;
      size_t at = bytes.rfind("\nSubject: ", bytes.find("\n\r\n") == std::string::npos ? bytes.find("\n\n") : bytes.find("\n\r\n"));
      items.push_back(at == std::string::npos ? "" : bytes.substr(at + 10, bytes.find_first_of("\r\n", at + 10) - at - 10));
    }
    return items;
  }

  // The subject of a workflow file.
  static std::string subjectOf(const std::string& path) {
    std::unique_ptr<KvRoot> root(KvAuthorControl().openTaskway(path.c_str(), FALSE));
    return root != nullptr ? std::string(root->getOrgStepProp()->getSubject()) : "(not opened)";
  }

  vlm::test::MailInstallation install_;
  std::unique_ptr<vlm::test::TempPostOffice> office_;
  std::string workflow_;
  std::string attachment_;
};

TEST_F(DrafterAutomationTest, AClientOpensChangesChecksSendsAndSavesTheWorkflowThenQuits) {
  std::string out = client({"create", "errorcode", "open", workflow_, "getsubject", "check", "subject", "",
                            "run", "subject", "Budget 2028", "attach", vlm::windowsPath(attachment_), "0",
                            "attachments", "run", "save", "quit"});
  // Nothing went wrong before the first call.
  EXPECT_EQ(lines(out, "LAST"), std::vector<std::string>{"LAST -1 "}) << out;
  ASSERT_EQ(lines(out, "OPENED").size(), 1u) << out;
  EXPECT_NE(lines(out, "OPENED")[0].find("budget.wf"), std::string::npos) << out;
  EXPECT_EQ(lines(out, "SUBJECT")[0], "SUBJECT Budget 2027") << out;
  // Checked valid, then made invalid by the client: the send validates
  // again and refuses; mended, it goes out and says so.
  EXPECT_EQ(lines(out, "CHECK"), std::vector<std::string>{"CHECK 1"}) << out;
  EXPECT_EQ(lines(out, "RUN"), (std::vector<std::string>{"RUN 0", "RUN 1"})) << out;
  EXPECT_EQ(lines(out, "ATTACHED"), std::vector<std::string>{"ATTACHED 1"}) << out;
  EXPECT_EQ(lines(out, "ATTACHMENT"),
            std::vector<std::string>{"ATTACHMENT Attach1|" + vlm::windowsPath(attachment_) + "|0"})
      << out;
  ASSERT_EQ(lines(out, "SAVED").size(), 1u) << out;
  EXPECT_EQ(lines(out, "SAVED")[0], "SAVED " + lines(out, "OPENED")[0].substr(7)) << out;
  EXPECT_EQ(lines(out, "QUIT").size(), 1u) << out;
  EXPECT_TRUE(lines(out, "ERROR").empty()) << out;
  EXPECT_TRUE(noDrafter()) << "Quit ended the client's designer";

  // Bob has exactly one work item: the mended workflow's.
  std::vector<std::string> items = workItemsOf("bob");
  ASSERT_EQ(items.size(), 1u) << ::testing::PrintToString(items);
  EXPECT_NE(items[0].find("Budget 2028"), std::string::npos) << items[0];

  // The file holds the client's subject and attachment.
  std::unique_ptr<KvRoot> saved(KvAuthorControl().openTaskway(workflow_.c_str(), FALSE));
  ASSERT_NE(saved, nullptr);
  EXPECT_STREQ(saved->getOrgStepProp()->getSubject(), "Budget 2028");
  ASSERT_NE(saved->getOrgStepSnapShot(), nullptr);
  EXPECT_EQ(saved->getOrgStepSnapShot()->getAttachments().GetSize(), 1);
}

// What a hidden designer cannot do, and what it cannot open, save or send,
// the client hears as an error, which ErrorCode and ErrorText read back; no
// message box waits on the hidden designer.
TEST_F(DrafterAutomationTest, RefusalsOfAHiddenDesignerReadBackAsErrors) {
  std::string readOnly = flows_ + "/locked.wf";
  std::filesystem::copy_file(flows_ + "/budget.wf", readOnly);
  ::chmod(readOnly.c_str(), 0444);
  size_t boxesBefore = vlm::user::readMsgBoxLog().size();

  struct Case {
    std::vector<std::string> script;
    std::string error;  // the ERROR line of the last step
    std::string last;   // and the LAST line read after it
  };
  const std::string visible = "The application must be visible.";
  const Case cases[] = {
      {{"open", ""}, visible, "10312 " + visible},
      {{"open", vlm::windowsPath(flows_ + "/missing.wf")}, "Error opening the workflow.",
       "10315 Error opening the workflow."},
      {{"new", "close", "0"}, visible, "10312 " + visible},
      {{"new", "saveas"}, visible, "10312 " + visible},
      {{"new", "save"}, visible, "10312 " + visible},
      {{"open", vlm::windowsPath(readOnly), "subject", "Budget 2028", "save"},
       "The workflow file is read-only. The workflow was not saved.",
       "10337 The workflow file is read-only. The workflow was not saved."},
  };
  for (const Case& c : cases) {
    std::vector<std::string> script{"create"};
    script.insert(script.end(), c.script.begin(), c.script.end());
    script.insert(script.end(), {"errorcode", "docid", "quit"});
    std::string out = client(script);
    EXPECT_EQ(lines(out, "ERROR"), std::vector<std::string>{"ERROR 65535 " + c.error}) << out;
    EXPECT_EQ(lines(out, "LAST"), std::vector<std::string>{"LAST " + c.last}) << out;
    EXPECT_EQ(lines(out, "QUIT").size(), 1u) << out;
  }
  // The open that failed left a new, empty workflow: no path.
  std::string out = client({"create", "open", vlm::windowsPath(flows_ + "/missing.wf"), "docid", "getsubject", "quit"});
  EXPECT_EQ(lines(out, "DOCID"), std::vector<std::string>{"DOCID "}) << out;
  EXPECT_EQ(lines(out, "SUBJECT"), std::vector<std::string>{"SUBJECT "}) << out;
  // Forced, a never-saved workflow is replaced without a word.
  out = client({"create", "new", "subject", "Draft", "close", "1", "getsubject", "quit"});
  EXPECT_EQ(lines(out, "CLOSED").size(), 1u) << out;
  EXPECT_EQ(lines(out, "SUBJECT"), (std::vector<std::string>{"SUBJECT", "SUBJECT "})) << out;
  EXPECT_EQ(vlm::user::readMsgBoxLog().size(), boxesBefore) << "a hidden designer shows no box";

  // Away from the primary workflow machine the send is refused as the
  // menu refuses it, and nothing goes out.
  setting("Velmora1.0\\Messaging\\Type", "1");
  out = client({"create", "open", workflow_, "run", "errorcode", "quit"});
  setting("Velmora1.0\\Messaging\\Type", "0");
  EXPECT_EQ(lines(out, "ERROR"),
            std::vector<std::string>{"ERROR 65535 Please use your primary workflow machine for workflow."})
      << out;
  EXPECT_EQ(lines(out, "LAST"), std::vector<std::string>{"LAST 9507 Please use your primary workflow machine for workflow."})
      << out;
  EXPECT_TRUE(workItemsOf("bob").empty());
}

// Each client has a designer of its own; one whose client is killed ends
// once the desktop drops the dead client's references, the other serves on
// until its client quits.
TEST_F(DrafterAutomationTest, EachClientHasItsDesignerAndAKilledClientLeavesNoneBehind) {
  auto start = [&] {
    auto c = std::make_unique<vlm::test::ChildProcess>(
        std::vector<std::string>{clientPath(), "create", "new", "pause", "getsubject", "quit"});
    std::string said;
    for (const char* expected : {"CREATED", "NEW", "PAUSED"}) {
      EXPECT_TRUE(c->readLine(said, 60s));
      EXPECT_EQ(said, expected);
    }
    return c;
  };
  auto first = start();
  auto second = start();
  std::vector<pid_t> both = drafters();
  EXPECT_EQ(both.size(), 2u);

  first->kill();
  first->wait(10s);
  auto until = std::chrono::steady_clock::now() + 30s;
  while (drafters().size() > 1 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(100ms);
  EXPECT_EQ(drafters().size(), 1u) << "the killed client's designer ended";

  // The other client's designer still answers, and goes with Quit.
  second->writeLine("");
  std::string said;
  ASSERT_TRUE(second->readLine(said, 30s));
  EXPECT_EQ(said, "SUBJECT ");
  ASSERT_TRUE(second->readLine(said, 30s));
  EXPECT_EQ(said, "QUIT");
  second->wait(20s);
}

// A client that shows the designer hands it to the user: it stays when the
// client lets go, and ends when the user closes its window.
TEST_F(DrafterAutomationTest, AShownDesignerStaysForTheUserUntilClosed) {
  // The designer outlives the client here: the client is waited for, not
  // its output's end (the designer it started shares that).
  vlm::test::ChildProcess shower({clientPath(), "create", "visible", "visible", "1"});
  std::string said;
  for (const char* expected : {"CREATED", "VISIBLE 0", "VISIBLE 1"}) {
    ASSERT_TRUE(shower.readLine(said, 60s));
    EXPECT_EQ(said, expected);
  }
  EXPECT_EQ(shower.wait(30s), 0);
  std::this_thread::sleep_for(3s);  // longer than the desktop takes to drop a gone client's references
  EXPECT_EQ(drafters().size(), 1u);
  // The frame made hidden inside the client's call shows as the user's
  // start shows it: the workflow's title, the toolbar and the address book.
  HWND frame = FindWindowA(nullptr, "Workflow - QuillPost Velmora Professional Author");
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(IsWindowVisible(frame));
  HWND book = FindWindowExA(frame, nullptr, nullptr, "Address Book");
  ASSERT_NE(book, nullptr);
  EXPECT_TRUE(IsWindowVisible(book));
  EXPECT_NE(FindWindowExA(frame, nullptr, "ToolbarWindow32", nullptr), nullptr);
  PostMessageA(frame, WM_CLOSE, 0, 0);
  EXPECT_TRUE(noDrafter()) << "closed by the user, the designer ended";
}

// Save As on a designer its client has shown: the user names the file in
// the file dialog, the workflow is written there, the frame's title follows,
// and the workflow counts as saved (closing asks nothing).
TEST_F(DrafterAutomationTest, SaveAsOnAShownDesignerWritesTheNamedFileAndLeavesTheWorkflowSaved) {
  namespace drive = vlm::user::drive;
  vlm::test::ChildProcess saver(
      {clientPath(), "create", "open", workflow_, "visible", "1", "subject", "Budget 2029", "saveas", "docid"});
  std::string said;
  for (const char* expected : {"CREATED", "OPENED", "VISIBLE 1", "SUBJECT"}) {
    ASSERT_TRUE(saver.readLine(said, 60s));
    EXPECT_EQ(said.rfind(expected, 0), 0u) << said;
  }
  HWND dialog = nullptr;
  ASSERT_TRUE(eventually([&] { return (dialog = FindWindowA(nullptr, "Save As")) != nullptr; }));
  HWND name = childOf(dialog, edt1);
  ASSERT_NE(name, nullptr);
  std::string renamed = vlm::windowsPath(flows_ + "/budget-2029.wf");
  ASSERT_TRUE(drive::keys(name, {"ctrl+A"}));
  ASSERT_TRUE(drive::type(name, renamed));
  ASSERT_TRUE(drive::keys(name, {"RETURN"}));
  ASSERT_TRUE(saver.readLine(said, 60s));
  EXPECT_EQ(said, "SAVED " + renamed);
  ASSERT_TRUE(saver.readLine(said, 60s));
  EXPECT_EQ(said, "DOCID " + renamed);
  EXPECT_EQ(saver.wait(30s), 0);

  EXPECT_EQ(subjectOf(flows_ + "/budget-2029.wf"), "Budget 2029");
  EXPECT_EQ(subjectOf(flows_ + "/budget.wf"), "Budget 2027") << "the file opened stays as it was";
  HWND frame = FindWindowA(nullptr, ("budget-2029.wf - " + kAuthor).c_str());
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(IsWindowVisible(frame));
  size_t boxes = boxTexts().size();
  PostMessageA(frame, WM_CLOSE, 0, 0);
  EXPECT_TRUE(noDrafter()) << "closed by the user, the designer ended";
  std::vector<std::string> texts = boxTexts();
  EXPECT_EQ(texts.size(), boxes) << texts.back();
}

// A document id of the desktop's document store opens that workflow: the
// client changes and saves it into the store, where it stays when the
// designer ends. An id the store refuses is the store's error, read back
// by its text, and the workflow shown stays.
TEST_F(DrafterAutomationTest, AWorkflowOfTheDocumentStoreOpensByItsDocumentId) {
  std::filesystem::create_directories(dir_ + "/dms");
  vlm::odma::StoreSettings settings;
  settings.dmsId = "ODMADEMO";
  settings.store = vlm::windowsPath(dir_ + "/dms");
  ASSERT_TRUE(vlm::odma::writeStoreSettings(settings));
  ASSERT_TRUE(vlm::odma::setDefaultDms("ODMADEMO"));
  CString error;
  ASSERT_TRUE(KvOdmaMgr::connect(error, nullptr)) << static_cast<const char*>(error);
  KvOdmaDocId stored;
  ASSERT_EQ(KvOdmaDocId::copyFromFileSystem(workflow_.c_str(), stored, ""), 0);
  const std::string docId = static_cast<const char*>(stored.getOdmDocIdStr());
  KvOdmaMgr::deleteMgr();

  std::string out = client({"create", "open", docId, "docid", "getsubject", "subject", "Budget 2030", "save", "quit"});
  EXPECT_EQ(lines(out, "OPENED"), std::vector<std::string>{"OPENED " + docId}) << out;
  EXPECT_EQ(lines(out, "DOCID"), std::vector<std::string>{"DOCID " + docId}) << out;
  EXPECT_EQ(lines(out, "SUBJECT"), (std::vector<std::string>{"SUBJECT Budget 2027", "SUBJECT"})) << out;
  EXPECT_EQ(lines(out, "SAVED"), std::vector<std::string>{"SAVED " + docId}) << out;
  EXPECT_TRUE(lines(out, "ERROR").empty()) << out;
  ASSERT_TRUE(noDrafter());
  // The store holds the client's change, checked in.
  ASSERT_TRUE(KvOdmaMgr::connect(error, nullptr));
  std::string copy = vlm::windowsPath(flows_ + "/from-store.wf");
  KvOdmaDocId again(docId.c_str(), 1, "");
  EXPECT_TRUE(again.copyToFileSystem(copy.c_str()));
  KvOdmaMgr::deleteMgr();
  EXPECT_EQ(subjectOf(flows_ + "/from-store.wf"), "Budget 2030");

  struct Refused {
    std::string id;
    std::string code, text;  // the error read back
  };
  const Refused refused[] = {
      {"::ODMA\\ODMADEMO\\99", "18511", "Invalid document ID."},
      {"::ODMA\\NOSUCH\\1", "18504", "The ODMA DMS failed to initalize."},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.id);
    out = client({"create", "open", docId, "open", r.id, "errorcode", "docid", "quit"});
    EXPECT_EQ(lines(out, "ERROR"), std::vector<std::string>{"ERROR 65535 " + r.text}) << out;
    EXPECT_EQ(lines(out, "LAST"), std::vector<std::string>{"LAST " + r.code + " " + r.text}) << out;
    EXPECT_EQ(lines(out, "DOCID"), std::vector<std::string>{"DOCID " + docId}) << out;
  }
}

}  // namespace
