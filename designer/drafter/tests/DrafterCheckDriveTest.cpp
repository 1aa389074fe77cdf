// DRAFTER's check and send as a user meets them, driven from this process
// through the desktop: Check lists a workflow's problems in the check
// dialog with Send disabled; once the problem is mended outside (the
// participant gets a mailbox), Check again leaves Send enabled; Send, asked
// for twice while the first runs, sends the workflow once, and its first
// participant's mailbox holds one work item.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "BudgetWorkflow.h"
#include "CDrafterDoc.h"
#include "DrafterTestDesktop.h"
#include "Pictures.h"
#include "postoffice/testpostoffice.h"
#include "resource.h"
#include "support/xelanguage.h"
#include "user/msgboxlog.h"
#include "user/vlmdrive.h"
#include "vlmui/KvCheckWorkflowDialog.h"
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
    HINSTANCE texts = loadProgramLanguage("DF");
    AfxSetResourceHandle(texts);
    {
      CDrafterDoc doc;
      ASSERT_TRUE(doc.OnNewDocument());
      addBudgetReview(*doc.getRoot(), "Dave Doe", "dave");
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
  HWND frame = nullptr;
  ASSERT_TRUE(eventually([&] {
    return (frame = FindWindowA(nullptr, "review.wf - QuillPost Velmora Professional Author")) != nullptr;
  }));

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

  EXPECT_EQ(vlmctl({"post", id(frame), "WM_CLOSE"}), 0);
  EXPECT_EQ(drafter_->wait(10s), 0);
}

}  // namespace
