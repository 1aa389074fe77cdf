// The class library's test program (afxdemo) started as the desktop starts
// programs and driven through vlmctl as a user would: commands from the
// dialog bar, an accelerator and the view travel to the document and the
// view, the bars follow at idle, the options' property sheet refuses a
// size out of range and applies the rest, Save As writes the document
// through an archive that a second start opens, closing asks to save.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include <signal.h>
#include <sys/stat.h>

#include "Pictures.h"
#include "UserTestDesktop.h"
#include "comctl/commctrl.h"
#include "commdlg/dlgs.h"
#include "registry/winreg.h"
#include "shell/shellapi.h"
#include "demo/resource.h"
#include "afx/afxres.h"
#include "help/helplog.h"
#include "help/winhelp.h"
#include "user/msgboxlog.h"
#include "user/vlmdrive.h"
#include "user/winuser.h"

namespace {

using namespace std::chrono_literals;

// Whether `done` comes true within a few seconds (idle work runs once the
// program's queue is empty, after vlmctl has returned).
bool eventually(const std::function<bool()>& done) {
  auto until = std::chrono::steady_clock::now() + 10s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

// What the desktop says of a window of the program (its windows below the
// top-level ones live in the program's process).
std::optional<vlm::user::drive::WindowNode> nodeOf(HWND hwnd) {
  auto nodes = vlm::user::drive::tree(hwnd);
  if (!nodes || nodes->empty()) return std::nullopt;
  return nodes->front();
}
std::string textOf(HWND hwnd) {
  auto node = nodeOf(hwnd);
  return node ? node->text : "";
}
bool enabled(HWND hwnd) {
  auto node = nodeOf(hwnd);
  return node && !(node->style & WS_DISABLED);
}
bool visible(HWND hwnd) {
  auto node = nodeOf(hwnd);
  return node && (node->style & WS_VISIBLE);
}
// The first window below `root` with the id (or, with a text, that text).
HWND childOf(HWND root, LONG_PTR id, const std::string& text = "") {
  auto nodes = vlm::user::drive::tree(root);
  if (!nodes) return nullptr;
  for (size_t i = 1; i < nodes->size(); i++) {
    const auto& n = (*nodes)[i];
    if (text.empty() ? n.id == id : n.text == text) return n.hwnd;
  }
  return nullptr;
}

class DemoDriveTest : public UserTestDesktop {
 protected:
  void TearDown() override {
    demo_.reset();
    UserTestDesktop::TearDown();
  }

  // Starts the program and waits for its frame titled `title`.
  HWND start(const std::vector<std::string>& args, const std::string& title,
             const std::vector<std::string>& env = {}) {
    std::vector<std::string> argv{binPath("afxdemo")};
    argv.insert(argv.end(), args.begin(), args.end());
    demo_ = std::make_unique<vlm::test::ChildProcess>(argv, env);
    HWND frame = nullptr;
    eventually([&] { return (frame = FindWindowA(nullptr, title.c_str())) != nullptr; });
    return frame;
  }

  static int vlmctl(std::vector<std::string> args, std::chrono::seconds within = 30s) {
    args.insert(args.begin(), binPath("vlmctl"));
    return vlm::test::runProgram(args, within).exitCode;
  }
  static std::string id(HWND h) { return std::to_string(VLM_HWND_TO_ULONG(h)); }

  std::vector<std::string> boxTexts() {
    std::vector<std::string> texts;
    for (const auto& r : vlm::user::readMsgBoxLog()) texts.push_back(r.text);
    return texts;
  }

  std::unique_ptr<vlm::test::ChildProcess> demo_;
};

TEST_F(DemoDriveTest, AUserDrawsSetsOptionsSavesAndOpensAgain) {
  HWND frame = start({}, "Shapes - AfxDemo");
  ASSERT_NE(frame, nullptr);
  HWND bar = childOf(frame, ID_VIEW_SHAPEBAR);
  HWND toolbar = childOf(frame, AFX_IDW_TOOLBAR);
  HWND view = childOf(frame, AFX_IDW_PANE_FIRST);
  ASSERT_TRUE(bar && toolbar && view);
  HWND add = childOf(bar, ID_EDIT_ADD), clear = childOf(bar, ID_EDIT_CLEAR_ALL), count = childOf(bar, IDC_COUNT);

  // An empty page: nothing to clear, on the dialog bar or the toolbar.
  EXPECT_TRUE(eventually([&] { return textOf(count) == "0 shapes"; })) << textOf(count);
  EXPECT_FALSE(enabled(clear));
  EXPECT_FALSE(SendMessageA(toolbar, TB_ISBUTTONENABLED, ID_EDIT_CLEAR_ALL, 0));

  // The dialog bar's button (to the document through the frame), the
  // accelerator, a click on the view (a shape where the mouse is).
  EXPECT_EQ(vlmctl({"click", id(add)}), 0);
  EXPECT_EQ(vlmctl({"click", id(add)}), 0);
  EXPECT_EQ(vlmctl({"key", id(frame), "INSERT"}), 0);
  EXPECT_EQ(vlmctl({"click", id(view), "300,200"}), 0);
  EXPECT_TRUE(eventually([&] { return textOf(count) == "4 shapes"; })) << textOf(count);
  EXPECT_TRUE(eventually([&] { return enabled(clear) && SendMessageA(toolbar, TB_ISBUTTONENABLED, ID_EDIT_CLEAR_ALL, 0); }));

  // Options: a size out of range keeps its page with the class library's
  // message; a good one and another colour are applied; OK closes.
  EXPECT_EQ(vlmctl({"menu", id(frame), "View", "Options..."}), 0);
  HWND sheet = nullptr;
  ASSERT_TRUE(eventually([&] { return (sheet = FindWindowA(nullptr, "Options")) != nullptr; }));
  HWND page = nullptr;
  ASSERT_TRUE(eventually([&] { return (page = childOf(sheet, 0, "General")) != nullptr; }));
  HWND size = childOf(page, IDC_SIZE), apply = childOf(sheet, ID_APPLY_NOW);
  EXPECT_EQ(textOf(size), "50");
  EXPECT_FALSE(enabled(apply));
  EXPECT_EQ(vlmctl({"key", id(size), "ctrl+A"}), 0);
  EXPECT_EQ(vlmctl({"type", id(size), "500"}), 0);
  EXPECT_TRUE(enabled(apply));
  EXPECT_EQ(vlmctl({"key", id(size), "ctrl+TAB"}), 0);
  std::vector<std::string> boxes = boxTexts();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back(), "Please enter an integer between 10 and 200.");
  EXPECT_TRUE(visible(page));
  EXPECT_EQ(vlmctl({"key", id(size), "ctrl+A"}), 0);
  EXPECT_EQ(vlmctl({"type", id(size), "80"}), 0);
  EXPECT_EQ(vlmctl({"key", id(size), "ctrl+TAB"}), 0);
  HWND colour = nullptr;
  ASSERT_TRUE(eventually([&] { return (colour = childOf(sheet, 0, "Colour")) != nullptr; }));
  EXPECT_FALSE(visible(page));
  EXPECT_EQ(vlmctl({"click", id(childOf(colour, IDC_RED))}), 0);
  EXPECT_EQ(vlmctl({"click", id(apply)}), 0);
  EXPECT_FALSE(enabled(apply));  // every page applied
  EXPECT_EQ(vlmctl({"click", id(childOf(sheet, IDOK))}), 0);
  EXPECT_TRUE(eventually([&] { return !IsWindow(sheet); }));

  // The next shape is of the new size and colour.
  EXPECT_EQ(vlmctl({"click", id(add)}), 0);
  EXPECT_TRUE(eventually([&] { return textOf(count) == "5 shapes"; })) << textOf(count);
  EXPECT_EQ(differencesFromGolden(frame, "afxdemo.png"), 0);

  // Save As asks for a name in the common file dialog, which proposes the
  // document's title with the template's extension.
  std::string path = dir_ + "/drawing.shp";
  std::string windowsPath = "Z:" + path;
  for (char& c : windowsPath) c = c == '/' ? '\\' : c;
  EXPECT_EQ(vlmctl({"menu", id(frame), "File", "Save As..."}), 0);
  HWND saveAs = nullptr;
  ASSERT_TRUE(eventually([&] { return (saveAs = FindWindowA(nullptr, "Save As")) != nullptr; }));
  HWND name = childOf(saveAs, edt1);
  EXPECT_EQ(textOf(name), "Shapes.shp");
  EXPECT_EQ(vlmctl({"key", id(name), "ctrl+A"}), 0);
  EXPECT_EQ(vlmctl({"type", id(name), windowsPath}), 0);
  EXPECT_EQ(vlmctl({"key", id(name), "RETURN"}), 0);
  EXPECT_TRUE(eventually([&] { return textOf(frame) == "drawing.shp - AfxDemo"; })) << textOf(frame);
  std::string saved = vlm::test::readFile(path);
  EXPECT_EQ(saved.size(), 2u + 5 * 17);  // a count, then 5 shapes of 17 bytes
  // Unchanged since: closing asks nothing.
  EXPECT_EQ(vlmctl({"post", id(frame), "WM_CLOSE"}), 0);
  EXPECT_EQ(demo_->wait(10s), 0);

  // Started with the file: its shapes come back; a change is offered for
  // saving as the window closes, and No keeps the file as it was.
  size_t boxesBefore = boxTexts().size();
  frame = start({windowsPath}, "drawing.shp - AfxDemo", {"VELMORA_MSGBOX=NO Save changes*"});
  ASSERT_NE(frame, nullptr);
  bar = childOf(frame, ID_VIEW_SHAPEBAR);
  count = childOf(bar, IDC_COUNT);
  EXPECT_TRUE(eventually([&] { return textOf(count) == "5 shapes"; })) << textOf(count);
  EXPECT_EQ(vlmctl({"key", id(frame), "INSERT"}), 0);
  EXPECT_TRUE(eventually([&] { return textOf(count) == "6 shapes"; })) << textOf(count);
  EXPECT_EQ(vlmctl({"post", id(frame), "WM_CLOSE"}), 0);
  EXPECT_EQ(demo_->wait(10s), 0);
  boxes = boxTexts();
  ASSERT_EQ(boxes.size(), boxesBefore + 1);
  EXPECT_EQ(boxes.back(), "Save changes to drawing.shp?");
  EXPECT_EQ(vlm::test::readFile(path), saved);
}

// Print preview from the menu: the page with its shapes in the frame in
// place of the view and the bars, one page so no turning, and Close puts
// everything back.
TEST_F(DemoDriveTest, PrintPreviewShowsThePageAndCloses) {
  HWND frame = start({}, "Shapes - AfxDemo", {"VELMORA_MSGBOX=NO Save changes*"});
  ASSERT_NE(frame, nullptr);
  HWND bar = childOf(frame, ID_VIEW_SHAPEBAR), toolbar = childOf(frame, AFX_IDW_TOOLBAR);
  HWND view = childOf(frame, AFX_IDW_PANE_FIRST), status = childOf(frame, AFX_IDW_STATUS_BAR);
  ASSERT_TRUE(bar && toolbar && view && status);
  HWND add = childOf(bar, ID_EDIT_ADD), count = childOf(bar, IDC_COUNT);
  EXPECT_EQ(vlmctl({"click", id(add)}), 0);
  EXPECT_EQ(vlmctl({"click", id(view), "300,200"}), 0);
  EXPECT_TRUE(eventually([&] { return textOf(count) == "2 shapes"; })) << textOf(count);

  EXPECT_EQ(vlmctl({"menu", id(frame), "File", "Print Preview"}), 0);
  HWND previewBar = nullptr;
  ASSERT_TRUE(eventually([&] { return (previewBar = childOf(frame, AFX_IDW_PREVIEW_BAR)) != nullptr; }));
  HWND next = childOf(previewBar, ID_PREVIEW_NEXT), prev = childOf(previewBar, ID_PREVIEW_PREV);
  EXPECT_TRUE(eventually([&] { return !enabled(next) && !enabled(prev); }));
  EXPECT_FALSE(visible(bar));
  EXPECT_FALSE(visible(toolbar));
  EXPECT_FALSE(visible(view));
  EXPECT_TRUE(visible(status));
  EXPECT_EQ(differencesFromGolden(frame, "afxdemo-preview.png"), 0);

  EXPECT_EQ(vlmctl({"click", id(childOf(previewBar, ID_PREVIEW_CLOSE))}), 0);
  EXPECT_TRUE(eventually([&] { return visible(view) && visible(bar) && visible(toolbar); }));
  EXPECT_EQ(childOf(frame, AFX_IDW_PREVIEW_BAR), nullptr);
  EXPECT_EQ(childOf(frame, AFX_IDW_PANE_FIRST), view);
  EXPECT_EQ(vlmctl({"post", id(frame), "WM_CLOSE"}), 0);
  EXPECT_EQ(demo_->wait(10s), 0);
}

// A file that is not a page of shapes is refused with the class library's
// message, and the program, which had nothing else to open, ends.
TEST_F(DemoDriveTest, AFileOfAnotherKindIsRefused) {
  std::string path = dir_ + "/broken.shp";
  vlm::test::writeFile(path, std::string("\xFF\xFF", 2));  // more shapes than a page holds
  std::string windowsPath = "Z:" + path;
  for (char& c : windowsPath) c = c == '/' ? '\\' : c;
  std::vector<std::string> argv{binPath("afxdemo"), windowsPath};
  auto result = vlm::test::runProgram(argv, 20s);
  EXPECT_FALSE(result.timedOut);
  std::vector<std::string> boxes = boxTexts();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back(), "Unexpected file format.");
}

// The common dialogs as a user meets them: Save As and File Open choose in
// the file dialog (the template's type shows only its files, a name
// without extension gets the template's), Print prints on the desktop's
// PDF printer into its directory, and print set-up's landscape holds for
// the next job.
TEST_F(DemoDriveTest, OpenSaveAndPrintThroughTheCommonDialogs) {
  std::string folder = dir_ + "/drawings";
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  vlm::test::writeFile(folder + "/notes.txt", "not a page");
  std::string windowsFolder = "Z:" + folder;
  for (char& c : windowsFolder) c = c == '/' ? '\\' : c;
  HWND frame = start({}, "Shapes - AfxDemo", {"VELMORA_MSGBOX=NO Save changes*"});
  ASSERT_NE(frame, nullptr);
  HWND bar = childOf(frame, ID_VIEW_SHAPEBAR);
  HWND add = childOf(bar, ID_EDIT_ADD), count = childOf(bar, IDC_COUNT);
  EXPECT_EQ(vlmctl({"click", id(add)}), 0);
  EXPECT_EQ(vlmctl({"click", id(add)}), 0);
  EXPECT_TRUE(eventually([&] { return textOf(count) == "2 shapes"; })) << textOf(count);

  // Save As into the folder; then a new page.
  EXPECT_EQ(vlmctl({"menu", id(frame), "File", "Save As..."}), 0);
  HWND dialog = nullptr;
  ASSERT_TRUE(eventually([&] { return (dialog = FindWindowA(nullptr, "Save As")) != nullptr; }));
  EXPECT_EQ(vlmctl({"key", id(childOf(dialog, edt1)), "ctrl+A"}), 0);
  EXPECT_EQ(vlmctl({"type", id(childOf(dialog, edt1)), windowsFolder + "\\pair"}), 0);
  EXPECT_EQ(vlmctl({"key", id(childOf(dialog, edt1)), "RETURN"}), 0);
  EXPECT_TRUE(eventually([&] { return textOf(frame) == "pair.shp - AfxDemo"; })) << textOf(frame);
  EXPECT_EQ(vlmctl({"key", id(frame), "ctrl+N"}), 0);
  EXPECT_TRUE(eventually([&] { return textOf(count) == "0 shapes"; })) << textOf(count);

  // File Open starts in the folder Save As went to and lists the pages.
  EXPECT_EQ(vlmctl({"key", id(frame), "ctrl+O"}), 0);
  ASSERT_TRUE(eventually([&] { return (dialog = FindWindowA(nullptr, "Open")) != nullptr; }));
  HWND list = childOf(dialog, lst1);
  EXPECT_TRUE(eventually([&] { return SendMessageA(list, LB_GETCOUNT, 0, 0) == 1; }));
  EXPECT_EQ(textOf(childOf(dialog, cmb1)), "Shapes Files (*.shp)");
  EXPECT_EQ(vlmctl({"type", id(childOf(dialog, edt1)), "pair"}), 0);
  EXPECT_EQ(vlmctl({"key", id(childOf(dialog, edt1)), "RETURN"}), 0);
  EXPECT_TRUE(eventually([&] { return textOf(frame) == "pair.shp - AfxDemo"; })) << textOf(frame);
  EXPECT_TRUE(eventually([&] { return textOf(count) == "2 shapes"; })) << textOf(count);

  // Print: the dialog, then the PDF printer's file named after the
  // document; after set-up's landscape, the next job's page lies across.
  std::string prints = dir_ + "/drive_c/PRINTS/";
  const struct {
    bool landscape;
    std::string file;
    std::string mediaBox;
  } jobs[] = {{false, "pair.shp.pdf", "0 0 612 792"}, {true, "pair.shp (2).pdf", "0 0 792 612"}};
  for (const auto& job : jobs) {
    SCOPED_TRACE(job.file);
    if (job.landscape) {
      EXPECT_EQ(vlmctl({"menu", id(frame), "File", "Print Setup..."}), 0);
      ASSERT_TRUE(eventually([&] { return (dialog = FindWindowA(nullptr, "Print Setup")) != nullptr; }));
      EXPECT_EQ(vlmctl({"click", id(childOf(dialog, rad2))}), 0);
      EXPECT_EQ(vlmctl({"click", id(childOf(dialog, IDOK))}), 0);
      EXPECT_TRUE(eventually([&] { return !IsWindow(dialog); }));
    }
    EXPECT_EQ(vlmctl({"menu", id(frame), "File", "Print..."}), 0);
    ASSERT_TRUE(eventually([&] { return (dialog = FindWindowA(nullptr, "Print")) != nullptr; }));
    EXPECT_EQ(textOf(childOf(dialog, stc5)), "C:\\PRINTS\\");
    // OK prints before the program takes its next message, so the click is
    // answered once the page is written: a page of 2550 by 3300 pixels,
    // which takes a loaded machine far longer than a click's usual wait.
    EXPECT_EQ(vlmctl({"click", id(childOf(dialog, IDOK)), "--timeout", "120000"}, 150s), 0);
    std::string pdf;
    EXPECT_TRUE(eventually([&] {
      pdf = vlm::test::readFile(prints + job.file);
      return pdf.find("%%EOF") != std::string::npos;
    }));
    EXPECT_EQ(pdf.substr(0, 4), "%PDF");
    EXPECT_NE(pdf.find("/MediaBox [ " + job.mediaBox + " ]"), std::string::npos);
  }
  EXPECT_EQ(vlmctl({"post", id(frame), "WM_CLOSE"}), 0);
  EXPECT_EQ(demo_->wait(10s), 0);
}

// Help: F1 asks for the topic of what has the focus (the frame's, a
// dialog's), Shift+F1's help mode asks about what is clicked or chosen
// instead of doing it, and Help Topics opens the help file's finder, each
// recorded by the help module in the program's help file.
TEST_F(DemoDriveTest, F1AndShiftF1AskTheHelpModule) {
  HWND frame = start({}, "Shapes - AfxDemo", {"VELMORA_MSGBOX=NO Save changes*"});
  ASSERT_NE(frame, nullptr);
  HWND view = childOf(frame, AFX_IDW_PANE_FIRST), toolbar = childOf(frame, AFX_IDW_TOOLBAR);
  ASSERT_TRUE(view && toolbar);
  auto records = [] { return vlm::help::readHelpLog(); };

  EXPECT_EQ(vlmctl({"click", id(view), "300,200"}), 0);
  EXPECT_EQ(vlmctl({"key", id(view), "F1"}), 0);
  ASSERT_TRUE(eventually([&] { return records().size() == 1; }));

  EXPECT_EQ(vlmctl({"menu", id(frame), "Help", "About AfxDemo..."}), 0);
  HWND about = nullptr;
  ASSERT_TRUE(eventually([&] { return (about = FindWindowA(nullptr, "About AfxDemo")) != nullptr; }));
  EXPECT_EQ(vlmctl({"key", id(childOf(about, IDOK)), "F1"}), 0);
  ASSERT_TRUE(eventually([&] { return records().size() == 2; }));
  EXPECT_EQ(vlmctl({"click", id(childOf(about, IDOK))}), 0);
  EXPECT_TRUE(eventually([&] { return !IsWindow(about); }));

  // Help mode: a click on the toolbar's first button, or a command from
  // an accelerator, is a question and nothing is done; Escape leaves the
  // mode without one.
  EXPECT_EQ(vlmctl({"click", id(view), "300,200"}), 0);
  EXPECT_EQ(vlmctl({"key", id(frame), "shift+F1"}), 0);
  EXPECT_EQ(vlmctl({"click", id(toolbar), "12,11"}), 0);
  ASSERT_TRUE(eventually([&] { return records().size() == 3; }));
  EXPECT_EQ(vlmctl({"key", id(frame), "shift+F1"}), 0);
  EXPECT_EQ(vlmctl({"key", id(frame), "ctrl+S"}), 0);
  ASSERT_TRUE(eventually([&] { return records().size() == 4; }));
  EXPECT_EQ(FindWindowA(nullptr, "Save As"), nullptr);
  EXPECT_EQ(vlmctl({"menu", id(frame), "Help", "What's This?"}), 0);
  EXPECT_EQ(vlmctl({"key", id(frame), "ESCAPE"}), 0);
  EXPECT_EQ(vlmctl({"menu", id(frame), "Help", "Help Topics"}), 0);
  ASSERT_TRUE(eventually([&] { return records().size() == 5; }));

  const struct {
    UINT command;
    DWORD context;
  } expected[] = {
      {HELP_CONTEXT, HID_BASE_RESOURCE + IDR_MAINFRAME}, {HELP_CONTEXT, HID_BASE_RESOURCE + IDD_ABOUTBOX},
      {HELP_CONTEXT, HID_BASE_COMMAND + ID_FILE_NEW},    {HELP_CONTEXT, HID_BASE_COMMAND + ID_FILE_SAVE},
      {HELP_FINDER, 0},
  };
  std::vector<vlm::help::HelpRecord> log = records();
  ASSERT_EQ(log.size(), std::size(expected));
  for (size_t i = 0; i < log.size(); i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(log[i].command, expected[i].command);
    EXPECT_EQ(log[i].context.value_or(0), expected[i].context);
    EXPECT_EQ(log[i].program, "afxdemo");
    EXPECT_TRUE(log[i].file.ends_with("\\afxdemo.HLP")) << log[i].file;
  }
  EXPECT_EQ(vlmctl({"post", id(frame), "WM_CLOSE"}), 0);
  EXPECT_EQ(demo_->wait(10s), 0);
}

// A start by the user enters the program's documents in the desktop's file
// associations (opened with the program, no print command), leaving an
// extension another program's type holds to it; with the extension its own,
// the shell opens a page of shapes in a program of its own.
TEST_F(DemoDriveTest, TheDesktopOpensPagesOfShapesWithTheProgram) {
  auto classValue = [](const char* key) {
    char value[512] = "";
    LONG size = sizeof value;
    return RegQueryValueA(HKEY_CLASSES_ROOT, key, value, &size) == ERROR_SUCCESS ? std::string(value) : std::string("-");
  };
  for (bool held : {true, false}) {
    SCOPED_TRACE(held ? "the extension held by another type" : "the extension free");
    if (held)
      RegSetValueA(HKEY_CLASSES_ROOT, ".shp", REG_SZ, "Other.Page", 10);
    else
      RegDeleteKeyA(HKEY_CLASSES_ROOT, ".shp");
    HWND frame = start({}, "Shapes - AfxDemo");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(vlmctl({"post", id(frame), "WM_CLOSE"}), 0);
    EXPECT_EQ(demo_->wait(10s), 0);
    EXPECT_EQ(classValue(".shp"), held ? "Other.Page" : "AfxDemo.Document");
    EXPECT_EQ(classValue("AfxDemo.Document"), "AfxDemo Document");
    std::string open = classValue("AfxDemo.Document\\shell\\open\\command");
    EXPECT_NE(open.find("afxdemo"), std::string::npos) << open;
    EXPECT_NE(open.find("\"%1\""), std::string::npos) << open;
    EXPECT_EQ(classValue("AfxDemo.Document\\shell\\print\\command"), "-");
  }

  std::string path = dir_ + "/page.shp";
  vlm::test::writeFile(path, std::string("\0\0", 2));  // a page without shapes
  std::string windowsPath = "Z:" + path;
  for (char& c : windowsPath) c = c == '/' ? '\\' : c;
  ASSERT_GT(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", windowsPath.c_str(), nullptr, nullptr, SW_SHOWNORMAL)), 32);
  HWND frame = nullptr;
  ASSERT_TRUE(eventually([&] { return (frame = FindWindowA(nullptr, "page.shp - AfxDemo")) != nullptr; }));
  DWORD pid = 0;
  GetWindowThreadProcessId(frame, &pid);
  ASSERT_GT(pid, 0u);
  EXPECT_EQ(vlmctl({"post", id(frame), "WM_CLOSE"}), 0);
  if (!vlm::test::processEnds(static_cast<pid_t>(pid), 10s)) {
    ADD_FAILURE() << "the program the shell started did not end";
    ::kill(static_cast<pid_t>(pid), SIGKILL);
  }
}

}  // namespace
