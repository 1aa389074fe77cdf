// DRAFTER as a user meets it: started from the installation by the desktop,
// driven from this process through vlmctl. Its window carries the author
// title by which mail finds the designer; the close-program message leaves
// it open; the window's placement comes back at the next start; a workflow
// named on the command line opens, and one that is not there is said so.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "CDrafterDoc.h"
#include "DrafterDrive.h"
#include "Pictures.h"
#include "afx/afxres.h"
#include "help/helplog.h"
#include "help/winhelp.h"
#include "shell/shellapi.h"
#include "support/xelanguage.h"
#include "user/msgboxlog.h"
#include "user/vlmdrive.h"
#include "user/winuser.h"
#include "xebase/model/KvOrgStepData.h"
#include "xebase/model/KvRoot.h"

namespace {

using namespace std::chrono_literals;

std::string programOf(pid_t pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

class DrafterDriveTest : public DrafterDrive {
 protected:
  // A workflow whose origin step is named `name`, saved at `path` by the
  // designer's document in this process.
  static void saveWorkflow(const std::string& path, const char* name) {
    HINSTANCE texts = loadProgramLanguage("DF");
    AfxSetResourceHandle(texts);
    {
      CDrafterDoc doc;
      ASSERT_TRUE(doc.OnNewDocument());
      doc.getRoot()->getOrgStepData()->setName(name);
      ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    }
    AfxSetResourceHandle(nullptr);
    FreeLibrary(texts);
  }
};

TEST_F(DrafterDriveTest, ANewWorkflowUnderTheAuthorTitleThatTheCloseProgramMessageLeavesOpen) {
  HWND frame = start({"-s"}, "Workflow - " + kAuthor);
  ASSERT_NE(frame, nullptr);
  DWORD pid = 0;
  GetWindowThreadProcessId(frame, &pid);
  EXPECT_EQ("drafter", programOf(static_cast<pid_t>(pid)));
  EXPECT_NE(childOf(frame, AFX_IDW_TOOLBAR), nullptr);
  EXPECT_NE(childOf(frame, AFX_IDW_STATUS_BAR), nullptr);
  EXPECT_NE(childOf(frame, AFX_IDW_PANE_FIRST), nullptr);
  // The toolbar's buttons and the status bar's panes take their states when
  // the program next falls idle after a message, as a user's first move of
  // the pointer gives it; a posted nothing stands for that move.
  EXPECT_TRUE(eventually([&] {
    vlmctl({"post", id(frame), "WM_NULL"});
    return differencesFromGolden(frame, "drafter-new.png") == 0;
  }));

  // Help on the toolbar names the button under the point, else the bar.
  HWND toolbar = childOf(frame, AFX_IDW_TOOLBAR);
  auto helpAt = [&](int x, int y) {
    auto run = vlm::test::runProgram({binPath("vlmctl"), "send", id(toolbar), std::to_string(WM_HELPHITTEST), "0",
                                      std::to_string(MAKELPARAM(x, y))});
    return std::atol(run.output.c_str());
  };
  EXPECT_EQ(1500000 + ID_FILE_NEW, helpAt(15, 11));
  EXPECT_EQ(1500000 + ID_FILE_OPEN, helpAt(38, 11));
  EXPECT_EQ(1500000 + AFX_IDW_TOOLBAR, helpAt(620, 11));

  // Mail shuts down: the designer lets go of it and stays.
  EXPECT_EQ(vlmctl({"post", id(frame), "2030"}), 0);
  EXPECT_EQ(vlmctl({"send", id(frame), "WM_NULL"}), 0);
  EXPECT_TRUE(IsWindow(frame));
  EXPECT_EQ(GetWindowTextA(frame, nullptr, 0) >= 0, true);
  close(frame);
}

TEST_F(DrafterDriveTest, TheWindowPlacementComesBackAtTheNextStartAndAMinimisedWindowReturnsNormal) {
  const std::string key = "Velmora1.0\\Preferences\\Author\\WindowPlacement";
  setting(key, "0,1,-1,-1,-1,-1,40,30,560,430");
  HWND frame = start({"-s"}, "Workflow - " + kAuthor);
  ASSERT_NE(frame, nullptr);
  RECT rect{};
  GetWindowRect(frame, &rect);
  EXPECT_EQ(40, rect.left);
  EXPECT_EQ(30, rect.top);
  EXPECT_EQ(560, rect.right);
  EXPECT_EQ(430, rect.bottom);

  // Minimised, then closed: the next start shows it normally where it was.
  ShowWindow(frame, SW_MINIMIZE);
  EXPECT_TRUE(eventually([&] { return IsIconic(frame); }));
  close(frame);
  std::string stored = setting(key);
  EXPECT_EQ(0u, stored.rfind("0,1,", 0)) << stored;
  EXPECT_NE(std::string::npos, stored.find(",40,30,560,430")) << stored;

  // A setting that is not ten numbers leaves the window where it comes.
  setting(key, "0,1,2");
  frame = start({"-s"}, "Workflow - " + kAuthor);
  ASSERT_NE(frame, nullptr);
  GetWindowRect(frame, &rect);
  EXPECT_FALSE(rect.left == 40 && rect.top == 30 && rect.right == 560);
  close(frame);
}

TEST_F(DrafterDriveTest, TheCommandLineOpensItsWorkflowAndAMissingOneIsSaidSo) {
  std::string path = vlm::windowsPath(flows_ + "/Budget Plan.wf");
  saveWorkflow(path, "Budget");
  // The whole line after the switch names the file, blanks and all.
  HWND frame = start({"-s", path}, "Budget Plan.wf - " + kAuthor);
  ASSERT_NE(frame, nullptr);
  close(frame);

  size_t before = boxTexts().size();
  frame = start({vlm::windowsPath(flows_ + "/gone.wf")}, "Workflow - " + kAuthor);
  ASSERT_NE(frame, nullptr);
  // Other boxes of the start (the document-management provider's) may come
  // before or after it.
  auto saidMissing = [&] {
    auto texts = boxTexts();
    return texts.size() > before &&
           std::find(texts.begin() + before, texts.end(), "The workflow file does not exist.") != texts.end();
  };
  EXPECT_TRUE(eventually(saidMissing));
  close(frame);
}

// Help from the menu is a context pop-up of the installation's help file,
// F1 the help file's contents, help without a context the last command
// shown; the about box comes from the Help menu; a
// start without the switch shows the splash picture over the frame, which
// a click (or its moment passing) takes away.
TEST_F(DrafterDriveTest, HelpAboutAndTheSplashPicture) {
  HWND frame = start({}, "Workflow - " + kAuthor);
  ASSERT_NE(frame, nullptr);
  HWND splash = nullptr;
  struct Search {
    HWND owner;
    HWND found;
  } search{frame, nullptr};
  ASSERT_TRUE(eventually([&] {
    EnumWindows(
        [](HWND h, LPARAM p) -> BOOL {
          auto* s = reinterpret_cast<Search*>(p);
          if (GetWindow(h, GW_OWNER) == s->owner && IsWindowVisible(h)) s->found = h;
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return (splash = search.found) != nullptr;
  }));
  RECT rect{};
  GetWindowRect(splash, &rect);
  EXPECT_EQ(120, rect.right - rect.left);
  EXPECT_EQ(48, rect.bottom - rect.top);
  EXPECT_EQ(vlmctl({"click", id(frame), "300,10"}), 0);
  EXPECT_TRUE(eventually([&] { return !IsWindow(splash); }));

  std::string helpFile = vlm::windowsPath(vlm::test::binDir()) + "\\US.HLP";
  EXPECT_EQ(vlmctl({"menu", id(frame), "Help", "Contents"}), 0);
  EXPECT_EQ(vlmctl({"key", id(frame), "F1"}), 0);
  std::vector<vlm::help::HelpRecord> log;
  ASSERT_TRUE(eventually([&] { return (log = vlm::help::readHelpLog()).size() == 2; }));
  EXPECT_EQ(static_cast<UINT>(HELP_CONTEXTPOPUP), log[0].command);
  EXPECT_EQ(200000u, log[0].context.value_or(0));
  EXPECT_TRUE(strcasecmp(helpFile.c_str(), log[0].file.c_str()) == 0) << log[0].file;
  EXPECT_EQ(static_cast<UINT>(HELP_FINDER), log[1].command);
  EXPECT_EQ("drafter", log[1].program);

  // Help asked without a context of its own is about the command last
  // shown in the status bar.
  EXPECT_EQ(vlmctl({"send", id(frame), std::to_string(WM_SETMESSAGESTRING), std::to_string(ID_FILE_OPEN), "0"}), 0);
  EXPECT_EQ(vlmctl({"send", id(frame), std::to_string(WM_COMMANDHELP), "0", "0"}), 0);
  ASSERT_TRUE(eventually([&] { return (log = vlm::help::readHelpLog()).size() == 3; }));
  EXPECT_EQ(static_cast<UINT>(HELP_CONTEXTPOPUP), log[2].command);
  EXPECT_EQ(800000u + ID_FILE_OPEN, log[2].context.value_or(0));

  EXPECT_EQ(vlmctl({"menu", id(frame), "Help", "About Author..."}), 0);
  HWND about = nullptr;
  ASSERT_TRUE(eventually([&] { return (about = FindWindowA(nullptr, "About Author")) != nullptr; }));
  EXPECT_EQ(vlmctl({"key", id(about), "ESCAPE"}), 0);
  EXPECT_TRUE(eventually([&] { return !IsWindow(about); }));
  close(frame);
}

// The designer killed while it saves leaves a workflow file that opens, as
// it was or as saved.
TEST_F(DrafterDriveTest, AKillDuringASaveLeavesAWorkflowThatOpens) {
  std::string path = vlm::windowsPath(flows_ + "/kept.wf");
  saveWorkflow(path, "Kept");
  for (int delayMs : {0, 2, 5, 10, 20}) {
    HWND frame = start({"-s", path}, "kept.wf - " + kAuthor);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(vlm::user::drive::keys(frame, {"ctrl+S"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    ::kill(drafter_->pid(), SIGKILL);
    drafter_->wait(10s);
    drafter_.reset();

    HINSTANCE texts = loadProgramLanguage("DF");
    AfxSetResourceHandle(texts);
    {
      CDrafterDoc doc;
      EXPECT_TRUE(doc.OnOpenDocument(path.c_str())) << delayMs;
      if (doc.getRoot()) {
        EXPECT_STREQ("Kept", doc.getRoot()->getOrgStepData()->getName()) << delayMs;
      }
    }
    AfxSetResourceHandle(nullptr);
    FreeLibrary(texts);
  }
}

// Started for another program, the designer waits for its client hidden:
// no window shows while it serves (the automation tests drive the client,
// whose letting go ends it).
TEST_F(DrafterDriveTest, AStartForAutomationWaitsWithoutAWindow) {
  for (const char* flag : {"/Automation", "/Embedding"}) {
    drafter_ = std::make_unique<vlm::test::ChildProcess>(std::vector<std::string>{binPath("drafter"), flag});
    EXPECT_FALSE(drafter_->wait(2s).has_value()) << flag;
    EXPECT_EQ(FindWindowA(nullptr, ("Workflow - " + kAuthor).c_str()), nullptr) << flag;
    drafter_.reset();
  }
}

// The designer registers its workflow files with the desktop: the shell
// opens one by starting it; a file dropped on its window opens there.
TEST_F(DrafterDriveTest, WorkflowFilesOpenFromTheShellAndFromADrop) {
  std::string dropped = vlm::windowsPath(flows_ + "/dropped.wf"), opened = vlm::windowsPath(flows_ + "/opened.wf");
  saveWorkflow(dropped, "Dropped");
  saveWorkflow(opened, "Opened");
  HWND frame = start({"-s"}, "Workflow - " + kAuthor);
  ASSERT_NE(frame, nullptr);
  // Registered during the start, once the window is there.
  EXPECT_TRUE(eventually([&] { return setting(".wf") == "Velmora.Workflow"; })) << setting(".wf");
  std::string command = setting("Velmora.Workflow\\shell\\open\\command");
  EXPECT_NE(command.find("drafter"), std::string::npos) << command;
  EXPECT_NE(command.find("\"%1\""), std::string::npos) << command;

  EXPECT_EQ(vlmctl({"dropfiles", id(frame), dropped}), 0);
  EXPECT_TRUE(eventually([&] { return FindWindowA(nullptr, ("dropped.wf - " + kAuthor).c_str()) == frame; }));
  close(frame);

  ASSERT_GT(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", opened.c_str(), nullptr, nullptr, SW_SHOW)), 32);
  HWND shown = nullptr;
  ASSERT_TRUE(eventually([&] { return (shown = FindWindowA(nullptr, ("opened.wf - " + kAuthor).c_str())) != nullptr; }));
  DWORD pid = 0;
  GetWindowThreadProcessId(shown, &pid);
  EXPECT_EQ(vlmctl({"post", id(shown), "WM_CLOSE"}), 0);
  EXPECT_TRUE(vlm::test::processEnds(static_cast<pid_t>(pid), 10s));
}

// Print (12447) prints the whole workflow on the desktop's printer without
// the dialog: one new PDF file for each print, named after the document,
// with the graph's page and a page for each report section.
TEST_F(DrafterDriveTest, PrintWritesOnePdfOfTheGraphAndTheReportForEachPrint) {
  std::string path = vlm::windowsPath(flows_ + "/Budget Plan.wf");
  saveWorkflow(path, "Budget");
  HWND frame = start({"-s", path}, "Budget Plan.wf - " + kAuthor);
  ASSERT_NE(frame, nullptr);
  std::string prints = desktop_->driveC() + "/PRINTS/";
  size_t boxes = boxTexts().size();
  for (const char* made : {"Budget Plan.wf.pdf", "Budget Plan.wf (2).pdf"}) {
    SCOPED_TRACE(made);
    // Posted: a print of pages at 300 dpi may outlast a sent message's wait.
    EXPECT_EQ(vlmctl({"post", id(frame), std::to_string(WM_COMMAND), "12447", "0"}), 0);
    std::string pdf;
    auto until = std::chrono::steady_clock::now() + 120s;
    while (pdf.find("%%EOF") == std::string::npos && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(100ms);
      std::ifstream in(prints + made, std::ios::binary);
      pdf.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_NE(pdf.find("%%EOF"), std::string::npos) << "no finished PDF";
    size_t pages = 0;
    for (size_t at = pdf.find("/Type /Page "); at != std::string::npos; at = pdf.find("/Type /Page ", at + 1)) ++pages;
    EXPECT_EQ(pages, 4u);
  }
  EXPECT_EQ(boxTexts().size(), boxes) << "printing asked nothing";
  close(frame);
}

}  // namespace
