// vlmctl drives a modal dialog of another process, made from a template of
// the system's base language library, as a user would: Tab, arrows in the
// radio group, typing into the edit, a click, Escape; the dialog procedure
// hears each in order, and the owner stays disabled until the dialog ends.
#include <sstream>

#include "CrossProcessFixture.h"
#include "user/vlmdrive.h"
#include "postres/postres.h"

namespace {

class DialogDriveTest : public CrossProcessTest {
 protected:
  struct Dialog {
    HWND dlg = nullptr, log = nullptr;
  };
  Dialog start(int id) {
    helpers_.push_back(std::make_unique<vlm::test::ChildProcess>(std::vector<std::string>{
        binPath("user_test_helper"), "dialog", binPath("USFC32.DLL"), std::to_string(id)}));
    std::string line;
    Dialog d;
    if (!helpers_.back()->readLine(line) || line.rfind("HWND ", 0) != 0) return d;
    std::istringstream in(line.substr(5));
    unsigned long h[2] = {};
    in >> h[0] >> h[1];
    return Dialog{VLM_ULONG_TO_HWND(h[0]), VLM_ULONG_TO_HWND(h[1])};
  }
  int ctl(std::vector<std::string> args) {
    args.insert(args.begin(), binPath("vlmctl"));
    return vlm::test::runProgram(args).exitCode;
  }
  static std::string id(HWND h) { return std::to_string(VLM_HWND_TO_ULONG(h)); }
  // The control of the dialog with the focus, by its id, from vlmctl's tree.
  std::string focusId(HWND dlg) {
    args_ = {binPath("vlmctl"), "tree", id(dlg)};
    std::istringstream lines(vlm::test::runProgram(args_).output);
    for (std::string l; std::getline(lines, l);)
      if (l.find("focus") != std::string::npos) {
        std::istringstream fields(l);
        std::string handle, cls, ctlId;
        fields >> handle >> cls >> ctlId;
        return ctlId;
      }
    return "-";
  }
  // A control of another process's dialog, from its tree.
  static HWND control(HWND dlg, int ctlId) {
    auto nodes = vlm::user::drive::tree(dlg);
    if (nodes)
      for (const auto& n : *nodes)
        if (n.depth == 1 && n.id == ctlId) return n.hwnd;
    return nullptr;
  }
  std::vector<std::string> args_;
};

TEST_F(DialogDriveTest, VlmctlDrivesAModalDialogOfAnotherProcess) {
  Dialog d = start(IDD_USER_PROPERTIES);
  ASSERT_TRUE(d.dlg && d.log);
  HWND owner = GetParent(d.dlg);
  ASSERT_NE(owner, nullptr);
  // The owner is disabled once the dialog is made, before its loop runs.
  for (int i = 0; i < 500 && IsWindowEnabled(owner); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(IsWindowEnabled(owner)) << "its owner is disabled while it runs";
  EXPECT_EQ(focusId(d.dlg), "9721") << "the edit, the first tab stop";

  ASSERT_EQ(ctl({"key", id(d.dlg), "TAB"}), 0);
  EXPECT_EQ(focusId(d.dlg), "9722");
  ASSERT_EQ(ctl({"key", id(d.dlg), "DOWN", "DOWN", "DOWN"}), 0);
  EXPECT_EQ(focusId(d.dlg), "9723");
  EXPECT_EQ(titleOf(d.log), "9721:256 9721:512 9723:0 9722:0 9723:0") << "the edit had the focus, then the radios";

  // Typing into the edit: the focus first, then EN_UPDATE before EN_CHANGE
  // for each character.
  HWND edit = control(d.dlg, IDC_PROPERTIES_USER);
  ASSERT_NE(edit, nullptr);
  SendMessageA(d.log, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
  ASSERT_EQ(ctl({"type", id(edit), "Zo"}), 0);
  EXPECT_EQ(titleOf(d.log), "9721:256 9721:1024 9721:768 9721:1024 9721:768");
  EXPECT_EQ(titleOf(edit), "Zo");
  // Shift-Tab from the edit wraps round to Cancel; a click on "Yes".
  ASSERT_EQ(ctl({"key", id(d.dlg), "shift+TAB"}), 0);
  EXPECT_EQ(focusId(d.dlg), "2");
  SendMessageA(d.log, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
  HWND yes = control(d.dlg, IDC_PROPERTIES_PRIMARY_YES);
  ASSERT_EQ(ctl({"click", id(yes)}), 0);
  EXPECT_EQ(titleOf(d.log), "9722:0");

  // Escape is Cancel: the dialog ends.
  ASSERT_EQ(ctl({"key", id(d.dlg), "ESCAPE"}), 0);
  std::string line;
  ASSERT_TRUE(helpers_.back()->readLine(line));
  EXPECT_EQ(line, "LOG 9722:0 2:0");
  ASSERT_TRUE(helpers_.back()->readLine(line));
  EXPECT_EQ(line, "RESULT 2");
  EXPECT_FALSE(IsWindow(d.dlg));
}

TEST_F(DialogDriveTest, ReturnIsTheDefaultButtonsAndASpaceTogglesACheckBox) {
  Dialog d = start(IDD_ACCEPT_WORKFLOW);
  ASSERT_TRUE(d.dlg);
  EXPECT_EQ(focusId(d.dlg), "9701");
  ASSERT_EQ(ctl({"key", id(d.dlg), "SPACE", "SPACE", "SPACE", "RETURN"}), 0);
  std::string line;
  ASSERT_TRUE(helpers_.back()->readLine(line));
  EXPECT_EQ(line, "LOG 9701:0 9701:0 9701:0 1:0");
  ASSERT_TRUE(helpers_.back()->readLine(line));
  EXPECT_EQ(line, "RESULT 1");
}

}  // namespace
