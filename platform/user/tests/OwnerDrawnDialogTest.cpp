// A dialog made from a template of a language library with owner-drawn
// list boxes and an owner-drawn drop-down list, as the designer's pages
// have them: the controls ask the dialog procedure to measure, compare and
// draw their items, and the dialog keyboard reaches them (Tab into a list,
// arrow keys, a typed letter, dropping and picking in the combo box), each
// with its notifications in order.
#include "ColourItems.h"
#include "WmFixture.h"

namespace {

namespace drive = vlm::user::drive;
using vlm::user::test::ColourOwner;
using vlm::user::test::nameOf;

constexpr int kDialog = 200, kColoursList = 201, kNamesList = 202, kPick = 203;

class OwnerDrawnDialogTest : public WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    module_ = reinterpret_cast<HINSTANCE>(LoadLibraryA((vlm::test::binDir() + "/usertestdialogs.so").c_str()));
    ASSERT_NE(module_, nullptr);
    notes().lines.clear();
    owner() = std::make_unique<ColourOwner>([](const std::string& n) { notes().add(n); });
  }
  void TearDown() override {
    if (dlg_ && IsWindow(dlg_)) DestroyWindow(dlg_);
    pump();
    owner().reset();
    WmTest::TearDown();
  }

  static Notes& notes() {
    static Notes n;
    return n;
  }
  static std::unique_ptr<ColourOwner>& owner() {
    static std::unique_ptr<ColourOwner> o;
    return o;
  }
  // Notes the owner-drawn controls' questions, WM_INITDIALOG, and every
  // WM_COMMAND as "<id>:<code>".
  static INT_PTR CALLBACK dialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (owner())
      if (auto answer = owner()->message(msg, wParam, lParam)) return *answer;
    if (msg == WM_INITDIALOG) {
      notes().add("init");
      ColourOwner::fill(dlg);
      return TRUE;
    }
    if (msg == WM_COMMAND) {
      notes().add(std::to_string(LOWORD(wParam)) + ":" + std::to_string(HIWORD(wParam)));
      return TRUE;
    }
    return FALSE;
  }

  HWND shown() {
    dlg_ = CreateDialogParamA(module_, MAKEINTRESOURCE(kDialog), nullptr, dialogProc, 0);
    EXPECT_NE(dlg_, nullptr);
    ShowWindow(dlg_, SW_SHOW);
    pumpDialog();
    return dlg_;
  }
  void pumpDialog() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
      if (!IsDialogMessageA(dlg_, &m)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
      }
  }
  void press(std::vector<std::string> keys) {
    ASSERT_TRUE(drive::keys(dlg_, keys));
    pumpDialog();
  }
  // The names of a list's or combo's items, in order, from their data.
  std::string names(int id, bool combo = false) {
    HWND h = GetDlgItem(dlg_, id);
    std::string all;
    int n = static_cast<int>(SendMessageA(h, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i)
      all += (all.empty() ? "" : " ") +
             nameOf(static_cast<ULONG_PTR>(SendMessageA(h, combo ? CB_GETITEMDATA : LB_GETITEMDATA, i, 0)));
    return all;
  }
  std::string selected(int id, bool combo = false) {
    HWND h = GetDlgItem(dlg_, id);
    LRESULT sel = SendMessageA(h, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
    return sel < 0 ? "-" : nameOf(static_cast<ULONG_PTR>(SendMessageA(h, combo ? CB_GETITEMDATA : LB_GETITEMDATA, sel, 0)));
  }

  HINSTANCE module_ = nullptr;
  HWND dlg_ = nullptr;
};

TEST_F(OwnerDrawnDialogTest, TheControlsAskTheDialogProcedureToMeasureCompareAndDraw) {
  HWND d = shown();
  ASSERT_NE(d, nullptr);
  // Measured as they are made (the combo's field first), before
  // WM_INITDIALOG; sorted through the procedure where the control keeps no
  // strings, by the list itself where it does.
  EXPECT_EQ(notes().take(),
            "measure:201:0 measure:202:0 measure:203:-1 measure:203:0 init compare:201 compare:203 201:4")
      << "then the first tab stop, the colours, gets the focus (drawn with the first paint: the dialog is hidden)";
  const std::string sorted = "Blue Green Grey Orange Purple Red Teal Yellow";
  EXPECT_EQ(names(kColoursList), sorted);
  EXPECT_EQ(names(kNamesList), sorted);
  EXPECT_EQ(names(kPick, true), sorted);
  char text[32] = "";
  SendDlgItemMessageA(d, kNamesList, LB_GETTEXT, 4, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "Purple");
  EXPECT_EQ(SendDlgItemMessageA(d, kColoursList, LB_GETITEMHEIGHT, 0, 0), 19);
  EXPECT_EQ(SendDlgItemMessageA(d, kPick, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 19);
}

TEST_F(OwnerDrawnDialogTest, TheDialogKeyboardReachesTheListsAndTheCombo) {
  HWND d = shown();
  ASSERT_NE(d, nullptr);
  notes().take();
  HWND colours = GetDlgItem(d, kColoursList), namesList = GetDlgItem(d, kNamesList), pick = GetDlgItem(d, kPick);
  ASSERT_EQ(GetFocus(), colours);

  // Arrows move the selection from the item with the focus: the old
  // item's focus and selection drawn away, the new one's drawn, then
  // LBN_SELCHANGE (draw:ID:ITEM:ACTION:STATE, ODA_SELECT 2, ODA_FOCUS 4,
  // ODS_SELECTED 1, ODS_FOCUS 16).
  press({"DOWN", "DOWN"});
  EXPECT_EQ(selected(kColoursList), "Grey");
  EXPECT_EQ(notes().take(), "draw:201:0:4:0 draw:201:1:2:17 201:1 draw:201:1:2:0 draw:201:2:2:17 201:1");

  // Tab into the list of names; a typed letter selects the first item
  // starting with it.
  press({"TAB"});
  EXPECT_EQ(GetFocus(), namesList);
  press({"p"});
  EXPECT_EQ(selected(kNamesList), "Purple");
  EXPECT_EQ(notes().take(), "draw:201:2:4:1 201:5 draw:202:0:4:16 202:4 draw:202:0:4:0 draw:202:4:2:17 202:1");

  // Tab into the combo; Alt+Down drops its list, arrows move in it, Return
  // picks (and does not press the default button): CBN_SETFOCUS,
  // CBN_DROPDOWN, the items drawn, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE.
  press({"TAB"});
  EXPECT_EQ(GetFocus(), pick);
  press({"alt+DOWN"});
  EXPECT_TRUE(SendMessageA(pick, CB_GETDROPPEDSTATE, 0, 0));
  press({"DOWN", "DOWN", "RETURN"});
  EXPECT_FALSE(SendMessageA(pick, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(selected(kPick, true), "Green");
  EXPECT_EQ(notes().take(),
            "draw:202:4:4:1 202:5 203:3 203:7 draw:203:0:2:17 draw:203:0:2:0 draw:203:1:2:17 203:9 203:8 203:1");

  // A pick with the mouse: the entry scrolled to and clicked in the dropped
  // list (Green, scrolled out of its view, is not drawn).
  ASSERT_TRUE(drive::select(pick, "", 5));
  pumpDialog();
  EXPECT_EQ(selected(kPick, true), "Red");
  EXPECT_GT(SendMessageA(pick, CB_GETTOPINDEX, 0, 0), 1);
  EXPECT_EQ(notes().take(), "203:7 draw:203:5:2:17 203:9 203:8 203:1");

  // Tab with the list dropped moves on; the list closes without a pick.
  press({"F4", "DOWN", "TAB"});
  EXPECT_EQ(GetFocus(), GetDlgItem(d, IDOK));
  EXPECT_FALSE(SendMessageA(pick, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(selected(kPick, true), "Red");
  EXPECT_EQ(notes().take(),
            "203:7 draw:203:5:2:0 draw:203:6:2:17 draw:203:5:2:17 draw:203:6:2:0 203:10 203:8 203:4");

  // Escape is the dialog's Cancel.
  press({"ESCAPE"});
  EXPECT_EQ(notes().take(), "2:0");
}

}  // namespace
