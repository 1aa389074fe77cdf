// DRAFTER's check and send as a user meets them, driven from this process
// through the desktop: Check lists a workflow's problems in the check
// dialog with Send disabled; once the problem is mended outside (the
// participant gets a mailbox), Check again leaves Send enabled; Send, asked
// for twice while the first runs, sends the workflow once, and its first
// participant's mailbox holds one work item, which opens on the
// participant's own desktop. Every kind of finding the check knows shows
// as its row (step, severity, message) in the dialog's list.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "BudgetWorkflow.h"
#include "CDrafterDoc.h"
#include "comctl/listviewrows.h"
#include "DrafterScene.h"
#include "DrafterTestDesktop.h"
#include "Pictures.h"
#include "postoffice/testpostoffice.h"
#include "resource.h"
#include "support/xelanguage.h"
#include "user/msgboxlog.h"
#include "user/vlmdrive.h"
#include "vlmui/KvCheckWorkflowDialog.h"
#include "xebase/attachments/KvFileRefRecord.h"
#include "xebase/foundation/KvDbFile.h"
#include "xebase/model/KvAgentInfo.h"
#include "xebase/model/KvAgentInfoField.h"
#include "xebase/model/KvEMailUserInfo.h"
#include "xebase/model/KvRoleArray.h"
#include "xebase/model/KvRoleInfo.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/model/KvTwayRouteData.h"
#include "xeglobal/KvRegData.h"
#include "xebase/model/KvOrgStepData.h"
#include "xebase/model/KvOrgStepProperties.h"
#include "xebase/model/KvRoot.h"
#include "xebase/model/KvUserProperties.h"
#include "xebase/model/KvUserStepData.h"

namespace {

using namespace std::chrono_literals;

bool eventually(const std::function<bool()>& done, std::chrono::seconds within = 20s) {
  auto until = std::chrono::steady_clock::now() + within;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

class DrafterCheckDriveTest : public DrafterTestDesktop {
 protected:
  void SetUp() override {
    DrafterTestDesktop::SetUp();
    office_ = std::make_unique<vlm::test::TempPostOffice>();
    install_.install();
    ASSERT_TRUE(office_->useAs("alice"));
    std::filesystem::create_directories(vlm::hostPath("C:\\DB"));
    setting("Velmora1.0\\Path\\DB", "C:\\DB");
  }
  void TearDown() override {
    drafter_.reset();
    office_.reset();
    DrafterTestDesktop::TearDown();
  }

  // A workflow whose one step goes to Dave Doe, saved at `path` by the
  // designer's document in this process.
  static void saveWorkflow(const std::string& path) {
    saveWorkflow(path, [](KvRoot& root) { addBudgetReview(root, "Dave Doe", "dave"); });
  }
  // A workflow made by `build` on a new document, saved at `path`.
  static void saveWorkflow(const std::string& path, const std::function<void(KvRoot&)>& build) {
    HINSTANCE texts = loadProgramLanguage("DF");
    AfxSetResourceHandle(texts);
    {
      CDrafterDoc doc;
      ASSERT_TRUE(doc.OnNewDocument());
      build(*doc.getRoot());
      ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    }
    AfxSetResourceHandle(nullptr);
    FreeLibrary(texts);
  }
  static int vlmctl(std::vector<std::string> args) {
    args.insert(args.begin(), binPath("vlmctl"));
    return vlm::test::runProgram(args).exitCode;
  }
  static std::string id(HWND h) { return std::to_string(VLM_HWND_TO_ULONG(h)); }
  static HWND childOf(HWND root, LONG_PTR id) {
    auto nodes = vlm::user::drive::tree(root);
    if (!nodes) return nullptr;
    for (size_t i = 1; i < nodes->size(); i++)
      if ((*nodes)[i].id == id) return (*nodes)[i].hwnd;
    return nullptr;
  }
  static bool enabled(HWND root, LONG_PTR id) {
    auto nodes = vlm::user::drive::tree(root);
    if (!nodes) return false;
    for (size_t i = 1; i < nodes->size(); i++)
      if ((*nodes)[i].id == id) return !((*nodes)[i].style & WS_DISABLED);
    return false;
  }
  static bool said(const std::string& text) {
    for (const auto& r : vlm::user::readMsgBoxLog())
      if (r.text == text) return true;
    return false;
  }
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

  vlm::test::MailInstallation install_;
  std::unique_ptr<vlm::test::TempPostOffice> office_;
  std::unique_ptr<vlm::test::ChildProcess> drafter_;
};

TEST_F(DrafterCheckDriveTest, ProblemsInTheCheckDialogCheckAgainAfterAFixAndOneSend) {
  std::string path = vlm::windowsPath(flows_ + "/review.wf");
  saveWorkflow(path);
  drafter_ = std::make_unique<vlm::test::ChildProcess>(std::vector<std::string>{binPath("drafter"), "-s", path});
  HWND frame = drafter_scene::frameOf(*drafter_, "review.wf - QuillPost Velmora Professional Author");
  ASSERT_NE(frame, nullptr);

  // Dave has no mailbox: the check lists him as unknown, Send stays off.
  ASSERT_EQ(vlmctl({"post", id(frame), "WM_COMMAND", std::to_string(ID_DRAFTER_CHECK)}), 0);
  HWND dialog = nullptr;
  ASSERT_TRUE(eventually([&] { return (dialog = FindWindowA(nullptr, "Check Workflow - review.wf")) != nullptr; }));
  EXPECT_TRUE(eventually([&] { return IsWindowVisible(dialog) && enabled(dialog, IDOK); }));
  EXPECT_FALSE(enabled(dialog, IDC_KV_CHECK_SEND));
  EXPECT_TRUE(eventually([&] { return differencesFromGolden(dialog, "check-problems.png") == 0; }));
  // Send from the frame while the error stands shows the dialog again and
  // sends nothing.
  ASSERT_EQ(vlmctl({"post", id(frame), "WM_COMMAND", std::to_string(ID_DRAFTER_SEND)}), 0);
  auto animation = [] { return FindWindowA(nullptr, "QuillPost Velmora Professional Author"); };
  EXPECT_TRUE(eventually([&] { return animation() != nullptr; }));
  EXPECT_TRUE(eventually([&] { return animation() == nullptr && enabled(dialog, IDC_KV_CHECK_AGAIN); }));
  EXPECT_TRUE(IsWindowVisible(dialog));
  EXPECT_FALSE(enabled(dialog, IDC_KV_CHECK_SEND));
  EXPECT_EQ(workItemsOf("dave"), 0u);

  // Mended: Dave gets a mailbox, and Check again lets Send go.
  office_->postOffice().addUser({"dave", "Dave Doe"});
  ASSERT_EQ(vlmctl({"click", id(childOf(dialog, IDC_KV_CHECK_AGAIN))}), 0);
  EXPECT_TRUE(eventually([&] { return enabled(dialog, IDC_KV_CHECK_SEND); }));

  // Send, asked for again while the first send runs (its animation shows,
  // and the designer answers messages sent to it): Dave gets one work item.
  ASSERT_EQ(vlmctl({"post", id(frame), "WM_COMMAND", std::to_string(ID_DRAFTER_SEND)}), 0);
  ASSERT_TRUE(eventually([&] { return animation() != nullptr; }));
  SendMessageA(frame, WM_COMMAND, ID_DRAFTER_SEND, 0);
  EXPECT_TRUE(eventually([&] { return said("The workflow has been sent."); }));
  EXPECT_TRUE(eventually([&] { return animation() == nullptr; }));
  EXPECT_TRUE(eventually([&] { return !IsWindow(dialog); }));
  ASSERT_EQ(vlmctl({"send", id(frame), "WM_NULL"}), 0);
  EXPECT_EQ(workItemsOf("dave"), 1u);

  // On Dave's own desktop the work item is delivered as the mail side
  // delivers it (its TASKWAY.WFL read into the store) and opens by its key.
  vlm::test::TempDirectory daves;
  std::string desktop = daves.path() + "/desktop";
  auto setup = vlm::test::runProgram({binPath("vlmsetup"), "--desktop", desktop, "--postoffice", office_->directory(),
                                      "--mail-user", "dave", "--mail-name", "Dave Doe"});
  ASSERT_EQ(setup.exitCode, 0) << setup.output;
  std::string driver = vlm::test::binDir() + "/../tests/flow_driver";
  auto received = vlm::test::runProgram({driver, "receive"}, 120s, {"VELMORA_DESKTOP=" + desktop});
  ASSERT_EQ(received.exitCode, 0) << received.output;
  EXPECT_NE(received.output.find("a work item of \"Budget 2027\" from alice is in the in-box: step Review"),
            std::string::npos)
      << received.output;
  auto opened = vlm::test::runProgram({driver, "open"}, 120s, {"VELMORA_DESKTOP=" + desktop});
  EXPECT_EQ(opened.exitCode, 0) << opened.output;
  EXPECT_NE(opened.output.find("opened Review by its key: its mail is marked read"), std::string::npos)
      << received.output << opened.output;

  EXPECT_EQ(vlmctl({"post", id(frame), "WM_CLOSE"}), 0);
  EXPECT_EQ(drafter_->wait(10s), 0);
}

// One row of the problem list: the step (the origin step for the workflow
// as a whole), error or warning, and the message's string id.
struct Finding {
  const char* step;
  bool error;
  UINT message;
};

// A step after the origin that raises no finding of its own: Dave works
// there, it has a subject and gives no response.
KvUserStepData* cleanStep(KvRoot& root, const char* name, bool connected = true) {
  KvUserStepData* step = root.newUserStepData(name, KvStepData::ORDINARY_STEP);
  step->getProperties().getUsers().Add(new KvUserProperties("Dave Doe", "dave", 0L));
  step->getProperties().setInstructions("Look at it");
  if (connected) root.newKvTwayRouteData("", root.getOrgStepData(), step);
  return step;
}

KvUserStepData* stepNamed(KvRoot& root, const char* name) {
  KvObjArray steps;
  root.getAllUserStepData(steps);
  KvUserStepData* found = nullptr;
  for (int i = 0; i < steps.GetSize(); ++i)
    if (static_cast<KvUserStepData*>(steps[i])->getName() == name) found = static_cast<KvUserStepData*>(steps[i]);
  steps.RemoveAll();
  return found;
}

// The workflow as a whole without subject, report users and monitors, an
// attachment still to be assigned and one whose file is gone; and a step
// for each finding a step can raise.
void everyStepFinding(KvRoot& root) {
  root.getOrgStepProp()->getMonitors().cleanAll();
  root.getOrgStepProp()->getReportUsers().cleanAll();
  KvSnapShot* snapshot = root.getOrgStepData()->getSnapShot();
  auto* draft = new KvAttachmentRecord;
  draft->setLabel("Draft");
  draft->setKey("A", 1);
  snapshot->getAttachments().Add(draft);
  auto* gone = new KvFileRefRecord("C:\\nowhere\\gone.txt", "");
  gone->setLabel("Gone");
  gone->setKey("A", 2);
  snapshot->getAttachments().Add(gone);

  cleanStep(root, "Overdue")->getProperties().getDeadline().setKind(KvDeadline::ABSOLUTE_DEADLINE);
  stepNamed(root, "Overdue")->getProperties().getDeadline().setDueTime(CTime(2001, 1, 1, 0, 0, 0));
  KvDeadline& late = cleanStep(root, "Late alarm")->getProperties().getDeadline();
  late.setKind(KvDeadline::RELATIVE_DEADLINE);
  late.setDueSpan(CTimeSpan(1, 0, 0, 0));
  late.setAlarm(TRUE);
  late.setAlarmSpan(CTimeSpan(2, 0, 0, 0));
  cleanStep(root, "Loose", false);
  cleanStep(root, "Silent")->getProperties().setInstructions("");
  // "maybe" takes no route; "yes" goes on to the overdue step.
  KvUserStepData* unrouted = cleanStep(root, "Unrouted");
  unrouted->getProperties().getResponses().Add("yes");
  unrouted->getProperties().getResponses().Add("maybe");
  root.newKvTwayRouteData("", unrouted, stepNamed(root, "Overdue"))->getResponses().Add("yes");
  KvAgentInfo missing;
  missing.setFileName("MISSING.AGT");
  missing.setLabel("Missing");
  cleanStep(root, "Broken agent")->setAgentInfo(&missing);
  KvAgentInfo filer;
  filer.setFileName("FILER.AGT");
  filer.setLabel("Filer");
  cleanStep(root, "Needs files")->setAgentInfo(&filer);
  cleanStep(root, "Nobody")->getProperties().getUsers().cleanAll();
  auto role = [&](const char* step, const char* name) {
    KvUserStepData* s = cleanStep(root, step);
    s->getProperties().getUsers().cleanAll();
    s->getProperties().getUsers().Add(new KvUserProperties(name, KvWFRoleInfo::SHARED_ROLE));
  };
  role("Ghost member", "Auditors");
  role("Empty role", "Vacant");
  role("No such role", "Nonexistent");
  cleanStep(root, "Stranger")->getProperties().getUsers().Add(new KvUserProperties("Zed Zero", "zed", 0L));
}

// Monitors and report users that the mail system or the role files do not
// know.
void unknownWatchers(KvRoot& root) {
  KvOrgStepProperties& org = *root.getOrgStepProp();
  org.setSubject("Budget 2027");
  org.getMonitors().Add(new KvUserProperties("Watchers", KvWFRoleInfo::SHARED_ROLE));
  org.getMonitors().Add(new KvUserProperties("Mo Monitor", "mo", 0L));
  org.getReportUsers().Add(new KvUserProperties("Readers", KvWFRoleInfo::SHARED_ROLE));
  org.getReportUsers().Add(new KvUserProperties("Rex Reader", "rex", 0L));
  cleanStep(root, "Review");
}

TEST_F(DrafterCheckDriveTest, EveryKindOfFindingIsARowOfTheCheckDialog) {
  // Dave has a mailbox; the shared roles: Auditors with a member the mail
  // system does not know, Vacant without members.
  office_->postOffice().addUser({"dave", "Dave Doe"});
  std::filesystem::create_directories(dir_ + "/roles");
  KvRegData settings;
  settings.setRegItem(KvRoleArray::SHARED_KEY, (vlm::windowsPath(dir_ + "/roles") + "\\").c_str());
  {
    KvRoleArray roles;
    auto* auditors = new KvWFRoleInfo("Auditors", KvWFRoleInfo::SHARED_ROLE);
    auditors->getRoleUserArray()->Add(new KvEMailUserInfo("Ghost", "ghost", 0));
    roles.insertRole(auditors);
    roles.insertRole(new KvWFRoleInfo("Vacant", KvWFRoleInfo::SHARED_ROLE));
    KvDbFile::saveObject(&roles, vlm::windowsPath(dir_ + "/roles/roles.shr").c_str());
  }
  KvRoleArray::cleanup();
  // The filer agent takes the attachment "Invoice", which no workflow has.
  std::filesystem::create_directories(dir_ + "/agents");
  settings.setRegItem(KvAgentItem::REMOTE_KEY, (vlm::windowsPath(dir_ + "/agents") + "\\").c_str());
  {
    KvAgentInfo filer;
    filer.setFileName("FILER.AGT");
    filer.setLabel("Filer");
    auto* invoice = new KvAgentInfoField;
    invoice->setName("Invoice");
    filer.getFieldArray().Add(invoice);
    KvDbFile::saveObject(&filer, vlm::windowsPath(dir_ + "/agents/FILER.AGT").c_str());
  }

  std::string origin;
  {
    HINSTANCE texts = loadProgramLanguage("DF");
    AfxSetResourceHandle(texts);
    CDrafterDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    origin = doc.getRoot()->getOrgStepData()->getName();
    AfxSetResourceHandle(nullptr);
    FreeLibrary(texts);
  }
  const char* const o = origin.c_str();
  struct Case {
    const char* file;
    std::function<void(KvRoot&)> build;
    std::vector<Finding> rows;
  };
  const Case cases[] = {
      {"steps.wf",
       everyStepFinding,
       {{o, true, 12777},
        {o, true, 12792},
        {o, false, 12789},
        {o, false, 12779},
        {o, true, 12778},
        {"Overdue", true, 12780},
        {"Late alarm", true, 12781},
        {"Loose", true, 12775},
        {"Silent", false, 12776},
        {"Unrouted", false, 12774},
        {"Broken agent", true, 12782},
        {"Needs files", false, 12783},
        {"Nobody", true, 12788},
        {"Ghost member", true, 12786},
        {"Empty role", true, 12785},
        {"No such role", true, 12784},
        {"Stranger", true, 12787}}},
      {"watchers.wf",
       unknownWatchers,
       {{o, true, 12790}, {o, true, 12791}, {o, true, 12793}, {o, true, 12794}}},
      {"alone.wf",
       [](KvRoot& root) {
         root.getOrgStepProp()->setSubject("Alone");
         root.getOrgStepProp()->getMonitors().cleanAll();
         root.getOrgStepProp()->getReportUsers().cleanAll();
       },
       {{o, true, 12792}, {o, false, 12789}, {o, true, 12773}}},
  };

  HINSTANCE texts = loadProgramLanguage("DF");
  ASSERT_NE(texts, nullptr);
  auto text = [&](UINT id) {
    AfxSetResourceHandle(texts);
    CString loaded;
    loaded.LoadString(id);
    AfxSetResourceHandle(nullptr);
    return std::string(loaded);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string path = vlm::windowsPath(flows_ + "/" + c.file);
    saveWorkflow(path, c.build);
    drafter_ = std::make_unique<vlm::test::ChildProcess>(std::vector<std::string>{binPath("drafter"), "-s", path});
    HWND frame = drafter_scene::frameOf(*drafter_, std::string(c.file) + " - QuillPost Velmora Professional Author");
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(vlmctl({"post", id(frame), "WM_COMMAND", std::to_string(ID_DRAFTER_CHECK)}), 0);
    HWND dialog = nullptr;
    std::string caption = std::string("Check Workflow - ") + c.file;
    ASSERT_TRUE(eventually([&] { return (dialog = FindWindowA(nullptr, caption.c_str())) != nullptr; }));
    ASSERT_TRUE(eventually([&] { return IsWindowVisible(dialog) && enabled(dialog, IDOK); }));
    HWND list = nullptr;
    auto nodes = vlm::user::drive::tree(dialog);
    ASSERT_TRUE(nodes.has_value());
    for (const auto& node : *nodes)
      if (node.className == "SysListView32") list = node.hwnd;
    ASSERT_NE(list, nullptr);
    auto shown = vlm::comctl::listViewRows(list);
    ASSERT_TRUE(shown.has_value());
    std::vector<std::vector<std::string>> expected;
    for (const Finding& f : c.rows) expected.push_back({f.step, text(f.error ? 12770 : 12771), text(f.message)});
    std::vector<std::vector<std::string>> rows = *shown;
    std::sort(rows.begin(), rows.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(rows, expected);
    // With errors listed, Send stays off.
    EXPECT_FALSE(enabled(dialog, IDC_KV_CHECK_SEND));
    ASSERT_EQ(vlmctl({"click", id(childOf(dialog, IDOK))}), 0);
    EXPECT_TRUE(eventually([&] { return !IsWindow(dialog); }));
    EXPECT_EQ(vlmctl({"post", id(frame), "WM_CLOSE"}), 0);
    EXPECT_EQ(drafter_->wait(10s), 0);
    drafter_.reset();
  }
  FreeLibrary(texts);
}

}  // namespace
