// vlmctl drives a modal dialog of another process, made from a template of
// the system's base language library, as a user would: Tab, arrows in the
// radio group, typing into the edit, a click, Escape; the dialog procedure
// hears each in order, and the owner stays disabled until the dialog ends.
// The same for owner-drawn lists and a combo box of a test library's dialog:
// keys, a typed letter, entries selected, with what the owner was asked.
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
  Dialog start(int id, const std::string& library = "USFC32.DLL") {
    helpers_.push_back(std::make_unique<vlm::test::ChildProcess>(std::vector<std::string>{
        binPath("user_test_helper"), "dialog", binPath(library), std::to_string(id)}));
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
  // What the helper says once its dialog has ended: its log and result.
  std::string ending() {
    std::string log, result;
    if (!helpers_.back()->readLine(log) || !helpers_.back()->readLine(result)) return "(nothing)";
    return log + " / " + result;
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
  EXPECT_EQ(ending(), "LOG 9722:0 2:0 / RESULT 2");
  EXPECT_FALSE(IsWindow(d.dlg));
}

TEST_F(DialogDriveTest, ReturnIsTheDefaultButtonsAndASpaceTogglesACheckBox) {
  Dialog d = start(IDD_ACCEPT_WORKFLOW);
  ASSERT_TRUE(d.dlg);
  EXPECT_EQ(focusId(d.dlg), "9701");
  ASSERT_EQ(ctl({"key", id(d.dlg), "SPACE", "SPACE", "SPACE", "RETURN"}), 0);
  EXPECT_EQ(ending(), "LOG 9701:0 9701:0 9701:0 1:0 / RESULT 1");
}

// The owner-drawn dialog of usertestdialogs.so (its in-process twin is
// OwnerDrawnDialogTest): the helper's procedure measures, compares and
// draws the colours and logs it, with the notifications.
TEST_F(DialogDriveTest, VlmctlDrivesOwnerDrawnListsAndAComboOfAnotherProcess) {
  Dialog d = start(200, "usertestdialogs.so");
  ASSERT_TRUE(d.dlg && d.log);
  HWND colours = control(d.dlg, 201), pick = control(d.dlg, 203);
  ASSERT_TRUE(colours && pick);
  // Measured as they were made, sorted through the procedure, then the
  // first tab stop took the focus (draw:ID:ITEM:ACTION:STATE; ODA_SELECT 2,
  // ODA_FOCUS 4, ODS_SELECTED 1, ODS_FOCUS 16).
  EXPECT_EQ(titleOf(d.log), "measure:201:0 measure:202:0 measure:203:-1 measure:203:0 compare:201 compare:203 201:4");
  EXPECT_EQ(focusId(d.dlg), "201");
  auto fresh = [&] { SendMessageA(d.log, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("")); };

  // An arrow, Tab into the list of names, a letter typed there.
  fresh();
  ASSERT_EQ(ctl({"key", id(d.dlg), "DOWN", "TAB", "p"}), 0);
  EXPECT_EQ(focusId(d.dlg), "202");
  EXPECT_EQ(titleOf(d.log),
            "draw:201:0:4:0 draw:201:1:2:17 201:1 draw:201:1:4:1 201:5 draw:202:0:4:16 202:4 "
            "draw:202:0:4:0 draw:202:4:2:17 202:1");

  // An entry of the owner-drawn list clicked: the focus comes first.
  fresh();
  ASSERT_EQ(ctl({"select", id(colours), "--index", "5"}), 0);
  EXPECT_EQ(focusId(d.dlg), "201");
  EXPECT_EQ(titleOf(d.log), "draw:202:4:4:1 202:5 draw:201:1:4:17 201:4 draw:201:1:2:0 draw:201:5:2:17 201:1");

  // An entry of the owner-drawn combo: dropped, drawn, picked, closed.
  fresh();
  ASSERT_EQ(ctl({"select", id(pick), "--index", "2"}), 0);
  EXPECT_EQ(focusId(d.dlg), "203");
  EXPECT_EQ(titleOf(d.log), "draw:201:5:4:1 201:5 203:3 203:7 draw:203:2:2:17 203:9 203:8 203:1");
  EXPECT_EQ(ctl({"select", id(pick), "Grey"}), 1) << "items without strings are chosen by index";
  EXPECT_EQ(SendMessageA(pick, CB_GETDROPPEDSTATE, 0, 0), 0) << "the list dropped to look for it is closed again";

  // A click drops the combo; Escape then closes its list, not the dialog.
  fresh();
  ASSERT_EQ(ctl({"click", id(pick)}), 0);
  EXPECT_EQ(SendMessageA(pick, CB_GETDROPPEDSTATE, 0, 0), 1);
  ASSERT_EQ(ctl({"key", id(d.dlg), "ESCAPE"}), 0);
  EXPECT_EQ(SendMessageA(pick, CB_GETDROPPEDSTATE, 0, 0), 0);
  EXPECT_EQ(titleOf(d.log), "203:7 203:10 203:8");

  // Return is OK (the combo is closed), which ends the dialog.
  fresh();
  ASSERT_EQ(ctl({"key", id(d.dlg), "RETURN"}), 0);
  EXPECT_EQ(ending(), "LOG 1:0 203:4 / RESULT 1");
}

}  // namespace
