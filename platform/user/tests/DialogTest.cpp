// Dialogs made from the templates of the system's base language library
// (USFC32): layout in dialog units of the template's font, WM_SETFONT to
// every control, WM_INITDIALOG, the first focus, the dialog keyboard (Tab
// order, arrows in a radio group, Return to the default button, Escape),
// typing into an edit, check boxes, modal loops with the owner disabled,
// and a golden picture of a dialog.
#include <algorithm>

#include "Pictures.h"
#include "WmFixture.h"
#include "postres/postres.h"
#include "resources/dialogtemplate.h"
#include "resources/winresrc.h"

namespace {

namespace drive = vlm::user::drive;

std::string codeName(WORD code) {
  switch (code) {
    case BN_CLICKED: return "clicked";
    case EN_SETFOCUS: return "setfocus";
    case EN_KILLFOCUS: return "killfocus";
    case EN_CHANGE: return "change";
    case EN_UPDATE: return "update";
    case EN_MAXTEXT: return "maxtext";
    default: return std::to_string(code);
  }
}

class DialogTest : public WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    module_ = reinterpret_cast<HINSTANCE>(LoadLibraryA((vlm::test::binDir() + "/USFC32.DLL").c_str()));
    ASSERT_NE(module_, nullptr);
    notes().lines.clear();
    onInit() = nullptr;
    endOnCommand() = false;
  }
  void TearDown() override {
    for (HWND d : dialogs_)
      if (IsWindow(d)) DestroyWindow(d);
    onInit() = nullptr;
    WmTest::TearDown();
  }

  static Notes& notes() {
    static Notes n;
    return n;
  }
  static std::function<void(HWND)>& onInit() {
    static std::function<void(HWND)> f;
    return f;
  }
  static bool& endOnCommand() {
    static bool e = false;
    return e;
  }
  // Notes WM_INITDIALOG and every WM_COMMAND as "<id> <code>"; IDOK and
  // IDCANCEL end the dialog when asked to.
  static INT_PTR CALLBACK dialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
      notes().add("init " + std::to_string(lParam));
      if (onInit()) onInit()(dlg);
      return TRUE;
    }
    if (msg == WM_COMMAND) {
      notes().add(std::to_string(LOWORD(wParam)) + " " + codeName(HIWORD(wParam)));
      if (endOnCommand() && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) EndDialog(dlg, LOWORD(wParam) + 100);
      return TRUE;
    }
    return FALSE;
  }

  HWND open(int id, LPARAM param = 0, HWND owner = nullptr) {
    HWND d = CreateDialogParamA(module_, MAKEINTRESOURCE(id), owner, dialogProc, param);
    EXPECT_NE(d, nullptr);
    dialogs_.push_back(d);
    return d;
  }
  HWND shown(int id) {
    HWND d = open(id);
    ShowWindow(d, SW_SHOW);
    pumpDialog(d);
    notes().take();
    return d;
  }
  // Takes what the queue holds, through the dialog keyboard.
  static void pumpDialog(HWND dlg) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
      if (!IsDialogMessageA(dlg, &m)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
      }
  }
  static void press(HWND dlg, std::vector<std::string> keys) {
    ASSERT_TRUE(drive::keys(dlg, keys));
    pumpDialog(dlg);
  }
  static RECT dialogUnits(HWND dlg, RECT r) {
    MapDialogRect(dlg, &r);
    return r;
  }
  static RECT rectIn(HWND dlg, HWND ctl) {
    RECT r;
    GetWindowRect(ctl, &r);
    MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  static std::string textOf(HWND h) {
    char t[256] = "";
    GetWindowTextA(h, t, sizeof t);
    return t;
  }
  static std::pair<DWORD, DWORD> selection(HWND edit) {
    DWORD a = 0, b = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    return {a, b};
  }

  HINSTANCE module_ = nullptr;
  std::vector<HWND> dialogs_;
};

TEST_F(DialogTest, ATemplateBecomesADialogInItsFontsUnitsWithTheFontEverywhere) {
  onInit() = [](HWND d) { SetDlgItemTextA(d, IDC_PROPERTIES_USER, "Ann Smith"); };
  HWND d = open(IDD_USER_PROPERTIES, 42);
  EXPECT_EQ(notes().take(), "init 42 9721 update 9721 change 9721 setfocus") << "the text set in WM_INITDIALOG";
  char cls[32] = "";
  GetClassNameA(d, cls, sizeof cls);
  EXPECT_STREQ(cls, "#32770");
  EXPECT_EQ(textOf(d), "User Workflow Properties");
  EXPECT_FALSE(IsWindowVisible(d)) << "the template has no WS_VISIBLE";

  // The dialog units of 8 point "MS Sans Serif" (Liberation Sans here).
  RECT unit = dialogUnits(d, {0, 0, 4, 8});
  EXPECT_EQ(unit.right, 6);
  EXPECT_EQ(unit.bottom, 12);
  RECT client;
  GetClientRect(d, &client);
  RECT size = dialogUnits(d, {0, 0, 194, 94});
  EXPECT_EQ(client.right, size.right);
  EXPECT_EQ(client.bottom, size.bottom);

  HWND edit = GetDlgItem(d, IDC_PROPERTIES_USER);
  ASSERT_NE(edit, nullptr);
  GetClassNameA(edit, cls, sizeof cls);
  EXPECT_STREQ(cls, "Edit");
  RECT at = rectIn(d, edit), want = dialogUnits(d, {34, 7, 34 + 153, 7 + 12});
  EXPECT_EQ(at.left, want.left);
  EXPECT_EQ(at.top, want.top);
  EXPECT_EQ(at.right, want.right);
  EXPECT_EQ(at.bottom, want.bottom);
  EXPECT_EQ(GetDlgItem(d, 4242), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CONTROL_ID_NOT_FOUND));

  LRESULT font = SendMessageA(d, WM_GETFONT, 0, 0);
  EXPECT_NE(font, 0);
  int controls = 0;
  for (HWND h = GetWindow(d, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT), ++controls)
    EXPECT_EQ(SendMessageA(h, WM_GETFONT, 0, 0), font) << GetDlgCtrlID(h);
  EXPECT_EQ(controls, 7);

  // The first tab stop has the focus once the dialog is shown, its text
  // selected; OK is the default.
  ShowWindow(d, SW_SHOW);
  pumpDialog(d);
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(selection(edit), std::make_pair(DWORD{0}, DWORD{9}));
  EXPECT_EQ(SendMessageA(d, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
  EXPECT_EQ(GetNextDlgTabItem(d, nullptr, FALSE), edit);

  // A template that is not there.
  EXPECT_EQ(CreateDialogParamA(module_, MAKEINTRESOURCE(4242), nullptr, dialogProc, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
}

TEST_F(DialogTest, TabArrowsReturnAndEscapeFollowTheTemplate) {
  HWND d = shown(IDD_USER_PROPERTIES);
  HWND edit = GetDlgItem(d, IDC_PROPERTIES_USER), yes = GetDlgItem(d, IDC_PROPERTIES_PRIMARY_YES),
       no = GetDlgItem(d, IDC_PROPERTIES_PRIMARY_NO), ok = GetDlgItem(d, IDOK), cancel = GetDlgItem(d, IDCANCEL);
  auto style = [](HWND h) { return GetWindowLongA(h, GWL_STYLE) & BS_TYPEMASK; };
  ASSERT_EQ(GetFocus(), edit);

  // Tab goes through the tab stops in z-order and round; Shift-Tab back.
  std::vector<HWND> order;
  for (int i = 0; i < 5; ++i) {
    press(d, {"TAB"});
    order.push_back(GetFocus());
    if (GetFocus() == cancel) {
      EXPECT_EQ(style(cancel), BS_DEFPUSHBUTTON) << "a focused push button is the default meanwhile";
      EXPECT_EQ(style(ok), BS_PUSHBUTTON);
    }
  }
  EXPECT_EQ(order, (std::vector<HWND>{yes, no, ok, cancel, edit})) << "radio buttons are tab stops by default";
  EXPECT_EQ(style(ok), BS_DEFPUSHBUTTON) << "the default again once the focus left the buttons";
  EXPECT_EQ(style(cancel), BS_PUSHBUTTON);
  press(d, {"shift+TAB"});
  EXPECT_EQ(GetFocus(), cancel);
  press(d, {"shift+TAB", "shift+TAB", "shift+TAB"});
  EXPECT_EQ(GetFocus(), yes);
  EXPECT_EQ(notes().take(), "9721 killfocus 9721 setfocus 9721 killfocus");

  // The arrows go round the radio group, checking as they go; the edit
  // keeps its arrows.
  press(d, {"DOWN"});
  EXPECT_EQ(GetFocus(), no);
  EXPECT_EQ(IsDlgButtonChecked(d, IDC_PROPERTIES_PRIMARY_NO), BST_CHECKED);
  press(d, {"DOWN"});
  EXPECT_EQ(GetFocus(), yes);
  EXPECT_EQ(IsDlgButtonChecked(d, IDC_PROPERTIES_PRIMARY_YES), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(d, IDC_PROPERTIES_PRIMARY_NO), BST_UNCHECKED);
  EXPECT_EQ(notes().take(), "9723 clicked 9722 clicked");

  // Return is the default button's, or the focused push button's; Escape
  // is Cancel's.
  press(d, {"RETURN"});
  EXPECT_EQ(notes().take(), "1 clicked");
  SetFocus(cancel);
  press(d, {"RETURN"});
  EXPECT_EQ(notes().take(), "2 clicked");
  SetFocus(edit);
  notes().take();
  press(d, {"RIGHT", "ESCAPE"});
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(notes().take(), "2 clicked");

  // DM_SETDEFID moves the default: Return follows it; a disabled default
  // takes no Return.
  SendMessageA(d, DM_SETDEFID, IDCANCEL, 0);
  EXPECT_EQ(style(cancel), BS_DEFPUSHBUTTON);
  EXPECT_EQ(style(ok), BS_PUSHBUTTON);
  press(d, {"RETURN"});
  EXPECT_EQ(notes().take(), "2 clicked");
  EnableWindow(cancel, FALSE);
  press(d, {"RETURN", "ESCAPE"});
  EXPECT_EQ(notes().take(), "");
  // A disabled control is no tab stop.
  EnableWindow(ok, FALSE);
  EXPECT_EQ(GetNextDlgTabItem(d, no, FALSE), edit);
  EXPECT_EQ(GetNextDlgTabItem(d, edit, TRUE), no);
}

TEST_F(DialogTest, TypingIntoAnEditTellsUpdateBeforeChange) {
  HWND d = shown(IDD_USER_PROPERTIES);
  HWND edit = GetDlgItem(d, IDC_PROPERTIES_USER);
  // The template's edit is read-only: typing changes nothing.
  ASSERT_TRUE(drive::type(edit, "x"));
  pumpDialog(d);
  EXPECT_EQ(textOf(edit), "");
  EXPECT_EQ(notes().take(), "");

  SendMessageA(edit, EM_SETREADONLY, FALSE, 0);
  ASSERT_TRUE(drive::type(edit, "Bo"));
  pumpDialog(d);
  EXPECT_EQ(textOf(edit), "Bo");
  EXPECT_EQ(notes().take(), "9721 update 9721 change 9721 update 9721 change");
  press(d, {"BACK"});
  EXPECT_EQ(textOf(edit), "B");
  EXPECT_EQ(notes().take(), "9721 update 9721 change");
  // Return and Tab stay the dialog's.
  press(d, {"RETURN"});
  EXPECT_EQ(notes().take(), "1 clicked");
  EXPECT_EQ(textOf(edit), "B");
  EXPECT_TRUE(SendMessageA(edit, EM_GETMODIFY, 0, 0));
}

TEST_F(DialogTest, CheckBoxesAndRadioButtonsByClickSpaceAndCall) {
  HWND d = shown(IDD_ACCEPT_WORKFLOW);
  HWND box = GetDlgItem(d, IDC_ACCEPT_SHOW_AGAIN);
  EXPECT_EQ(GetFocus(), box) << "the first tab stop";
  ASSERT_TRUE(drive::click(box, std::nullopt));
  pumpDialog(d);
  EXPECT_EQ(IsDlgButtonChecked(d, IDC_ACCEPT_SHOW_AGAIN), BST_CHECKED);
  press(d, {"SPACE"});
  EXPECT_EQ(IsDlgButtonChecked(d, IDC_ACCEPT_SHOW_AGAIN), BST_UNCHECKED);
  EXPECT_EQ(notes().take(), "9701 clicked 9701 clicked");
  CheckDlgButton(d, IDC_ACCEPT_SHOW_AGAIN, BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(d, IDC_ACCEPT_SHOW_AGAIN), BST_CHECKED);
  EXPECT_EQ(notes().take(), "") << "a check set by call tells nobody";
  // The static text lets a click through to the dialog.
  HWND message = GetDlgItem(d, IDC_ACCEPT_MESSAGE);
  EXPECT_EQ(SendMessageA(message, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
  ASSERT_TRUE(drive::click(message, std::nullopt));
  pumpDialog(d);
  EXPECT_EQ(notes().take(), "");

  HWND p = shown(IDD_USER_PROPERTIES);
  CheckRadioButton(p, IDC_PROPERTIES_PRIMARY_YES, IDC_PROPERTIES_PRIMARY_NO, IDC_PROPERTIES_PRIMARY_NO);
  EXPECT_EQ(IsDlgButtonChecked(p, IDC_PROPERTIES_PRIMARY_NO), BST_CHECKED);
  ASSERT_TRUE(drive::click(GetDlgItem(p, IDC_PROPERTIES_PRIMARY_YES), std::nullopt));
  pumpDialog(p);
  EXPECT_EQ(IsDlgButtonChecked(p, IDC_PROPERTIES_PRIMARY_YES), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(p, IDC_PROPERTIES_PRIMARY_NO), BST_UNCHECKED);
  EXPECT_EQ(notes().take(), "9721 killfocus 9722 clicked");
  SetDlgItemInt(p, IDC_PROPERTIES_USER, static_cast<UINT>(-12), TRUE);
  BOOL ok = FALSE;
  EXPECT_EQ(static_cast<int>(GetDlgItemInt(p, IDC_PROPERTIES_USER, &ok, TRUE)), -12);
  EXPECT_TRUE(ok);
  GetDlgItemInt(p, IDC_PROPERTIES_USER, &ok, FALSE);
  EXPECT_FALSE(ok);
}

TEST_F(DialogTest, AModalDialogDisablesItsOwnerUntilItEnds) {
  HWND owner = top("owner", {100, 100, 500, 400}, WS_OVERLAPPEDWINDOW);
  endOnCommand() = true;
  static HWND seenOwner;
  seenOwner = owner;
  static bool ownerEnabledThen;
  static HWND dialog;
  // The keys are given as the dialog starts; the loop takes them.
  onInit() = [](HWND d) {
    dialog = d;
    drive::keys(d, {"TAB", "DOWN", "RETURN"});
  };
  struct Spy {
    static INT_PTR CALLBACK proc(HWND d, UINT m, WPARAM w, LPARAM l) {
      if (m == WM_COMMAND) ownerEnabledThen = IsWindowEnabled(seenOwner) != FALSE;
      return dialogProc(d, m, w, l);
    }
  };
  INT_PTR r = DialogBoxParamA(module_, MAKEINTRESOURCE(IDD_USER_PROPERTIES), owner, Spy::proc, 7);
  EXPECT_EQ(r, IDOK + 100);
  EXPECT_EQ(notes().take(), "init 7 9721 setfocus 9721 killfocus 9723 clicked 1 clicked")
      << "the edit first, Tab to Yes, Down to No, Return";
  EXPECT_FALSE(ownerEnabledThen);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_FALSE(IsWindow(dialog));

  // A dialog that ends itself in WM_INITDIALOG is never shown.
  onInit() = [](HWND d) { EndDialog(d, 55); };
  EXPECT_EQ(DialogBoxParamA(module_, MAKEINTRESOURCE(IDD_ACCEPT_WORKFLOW), owner, dialogProc, 0), 55);
  EXPECT_TRUE(IsWindowEnabled(owner));
  // WM_QUIT ends the loop and is posted again for the loop outside.
  onInit() = [](HWND) { PostQuitMessage(3); };
  EXPECT_EQ(DialogBoxParamA(module_, MAKEINTRESOURCE(IDD_ACCEPT_WORKFLOW), owner, dialogProc, 0), -1);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_TRUE(IsWindowEnabled(owner));
  notes().take();
  // The close box is Cancel.
  onInit() = [](HWND d) { PostMessageA(d, WM_SYSCOMMAND, SC_CLOSE, 0); };
  EXPECT_EQ(DialogBoxParamA(module_, MAKEINTRESOURCE(IDD_PRIMARY_MACHINE), owner, dialogProc, 0), IDCANCEL + 100);
  EXPECT_EQ(notes().take(), "init 0 9711 setfocus 2 clicked 9711 killfocus");
}

// Windows destroyed inside their own handlers: a modal dialog destroying
// itself ends its loop, an edit destroyed by its parent on EN_UPDATE stops
// there.
TEST_F(DialogTest, WindowsDestroyedInTheirOwnHandlers) {
  HWND owner = top("owner", {100, 100, 500, 400}, WS_OVERLAPPEDWINDOW);
  struct Gone {
    static INT_PTR CALLBACK proc(HWND d, UINT m, WPARAM w, LPARAM) {
      if (m == WM_INITDIALOG) {
        drive::keys(d, {"ESCAPE"});
        return TRUE;
      }
      if (m == WM_COMMAND && LOWORD(w) == IDCANCEL) DestroyWindow(d);
      return m == WM_COMMAND;
    }
  };
  EXPECT_EQ(DialogBoxParamA(module_, MAKEINTRESOURCE(IDD_USER_PROPERTIES), owner, Gone::proc, 0), -1);
  EXPECT_TRUE(IsWindowEnabled(owner));

  struct Drop {
    static INT_PTR CALLBACK proc(HWND d, UINT m, WPARAM w, LPARAM l) {
      if (m == WM_COMMAND && HIWORD(w) == EN_UPDATE) {
        notes().add("update");
        DestroyWindow(reinterpret_cast<HWND>(l));
      }
      return m == WM_INITDIALOG || (m == WM_COMMAND && d);
    }
  };
  HWND d = CreateDialogParamA(module_, MAKEINTRESOURCE(IDD_USER_PROPERTIES), nullptr, Drop::proc, 0);
  ASSERT_NE(d, nullptr);
  dialogs_.push_back(d);
  HWND edit = GetDlgItem(d, IDC_PROPERTIES_USER);
  SendMessageA(edit, EM_SETREADONLY, FALSE, 0);
  SetWindowTextA(edit, "gone");
  EXPECT_FALSE(IsWindow(edit));
  EXPECT_EQ(notes().take(), "update");
  EXPECT_TRUE(IsWindow(d));
}

TEST_F(DialogTest, ATemplateInMemoryAndAControlThatCannotBeMade) {
  HRSRC found = FindResourceA(reinterpret_cast<HMODULE>(module_), MAKEINTRESOURCE(IDD_ACCEPT_WORKFLOW), RT_DIALOG);
  ASSERT_NE(found, nullptr);
  const void* bytes = LockResource(LoadResource(reinterpret_cast<HMODULE>(module_), found));
  HWND d = CreateDialogIndirectParamA(module_, static_cast<LPCDLGTEMPLATEA>(bytes), nullptr, dialogProc, 9);
  ASSERT_NE(d, nullptr);
  dialogs_.push_back(d);
  EXPECT_EQ(textOf(d), "Accept WorkFlow");
  EXPECT_EQ(textOf(GetDlgItem(d, IDOK)), "OK");

  // A control of a class nobody registered: no dialog, unless the
  // template says DS_NOFAILCREATE.
  auto t = vlm::res::decodeDialog(bytes, SizeofResource(reinterpret_cast<HMODULE>(module_), found));
  ASSERT_TRUE(t);
  t->controls[1].windowClass = vlm::res::NameOrOrdinal::ofName(u"NoSuchControl");
  auto broken = vlm::res::encodeDialog(*t);
  EXPECT_EQ(CreateDialogIndirectParamA(module_, reinterpret_cast<LPCDLGTEMPLATEA>(broken.data()), nullptr, dialogProc, 0),
            nullptr);
  t->style |= DS_NOFAILCREATE;
  auto tolerated = vlm::res::encodeDialog(*t);
  HWND partly = CreateDialogIndirectParamA(module_, reinterpret_cast<LPCDLGTEMPLATEA>(tolerated.data()), nullptr, dialogProc, 0);
  ASSERT_NE(partly, nullptr);
  dialogs_.push_back(partly);
  EXPECT_EQ(GetDlgItem(partly, IDC_ACCEPT_SHOW_AGAIN), nullptr);
  EXPECT_NE(GetDlgItem(partly, IDOK), nullptr);
}

// An owner-drawn button in a dialog keeps its style when it has the focus
// and is never made the default, so it goes on drawing itself.
TEST_F(DialogTest, AFocusedOwnerDrawnButtonStaysOwnerDrawn) {
  HRSRC found = FindResourceA(reinterpret_cast<HMODULE>(module_), MAKEINTRESOURCE(IDD_ACCEPT_WORKFLOW), RT_DIALOG);
  ASSERT_NE(found, nullptr);
  const void* bytes = LockResource(LoadResource(reinterpret_cast<HMODULE>(module_), found));
  auto t = vlm::res::decodeDialog(bytes, SizeofResource(reinterpret_cast<HMODULE>(module_), found));
  ASSERT_TRUE(t);
  bool changed = false;
  for (auto& c : t->controls)
    if (c.id == IDOK) c.style = (c.style & ~static_cast<uint32_t>(BS_TYPEMASK)) | BS_OWNERDRAW, changed = true;
  ASSERT_TRUE(changed);
  auto drawn = vlm::res::encodeDialog(*t);
  HWND d = CreateDialogIndirectParamA(module_, reinterpret_cast<LPCDLGTEMPLATEA>(drawn.data()), nullptr, dialogProc, 0);
  ASSERT_NE(d, nullptr);
  dialogs_.push_back(d);
  HWND ok = GetDlgItem(d, IDOK);
  auto style = [](HWND h) { return GetWindowLongA(h, GWL_STYLE) & BS_TYPEMASK; };
  EXPECT_EQ(style(ok), BS_OWNERDRAW);
  SetFocus(ok);
  ASSERT_EQ(GetFocus(), ok);
  EXPECT_EQ(style(ok), BS_OWNERDRAW);
  SendMessageA(d, DM_SETDEFID, IDOK, 0);
  EXPECT_EQ(style(ok), BS_OWNERDRAW);
}

// The dialog and its controls ask the dialog procedure for their colours:
// a brush it answers is what they paint their background with.
TEST_F(DialogTest, ControlsAskTheDialogForTheirColours) {
  static std::vector<UINT> asked;
  static HBRUSH yellow;
  asked.clear();
  yellow = CreateSolidBrush(RGB(255, 255, 0));
  struct Colours {
    static INT_PTR CALLBACK proc(HWND, UINT m, WPARAM, LPARAM) {
      if (m >= WM_CTLCOLORMSGBOX && m <= WM_CTLCOLORSTATIC) {
        if (std::find(asked.begin(), asked.end(), m) == asked.end()) asked.push_back(m);
        if (m == WM_CTLCOLORSTATIC) return reinterpret_cast<INT_PTR>(yellow);
      }
      return m == WM_INITDIALOG;
    }
  };
  HWND d = CreateDialogParamA(module_, MAKEINTRESOURCE(IDD_ACCEPT_WORKFLOW), nullptr, Colours::proc, 0);
  ASSERT_NE(d, nullptr);
  dialogs_.push_back(d);
  ShowWindow(d, SW_SHOW);
  pumpDialog(d);
  std::sort(asked.begin(), asked.end());
  EXPECT_EQ(asked, (std::vector<UINT>{WM_CTLCOLORBTN, WM_CTLCOLORDLG, WM_CTLCOLORSTATIC}));
  // A corner of the static text is yellow, the dialog around it is not.
  auto picture = pictureOf(d);
  ASSERT_TRUE(picture);
  RECT text = rectIn(d, GetDlgItem(d, IDC_ACCEPT_MESSAGE)), frame;
  GetWindowRect(d, &frame);
  POINT client{0, 0};
  ClientToScreen(d, &client);
  int dx = client.x - frame.left, dy = client.y - frame.top;
  EXPECT_EQ(picture->pixel(dx + text.right - 1, dy + text.bottom - 1), 0xFFFF00u);
  EXPECT_NE(picture->pixel(dx + 2, dy + 2), 0xFFFF00u);
  DestroyWindow(d);
  DeleteObject(yellow);
}

// A static or a button shows a picture of the library: an SS_ICON static
// takes the icon's size.
TEST_F(DialogTest, PicturesInStaticsAndButtons) {
  HWND parent = top("parent");
  HWND icon = CreateWindowExA(0, "Static", "WORKFLOW", WS_CHILD | WS_VISIBLE | SS_ICON, 5, 5, 100, 100, parent, nullptr,
                              module_, nullptr);
  ASSERT_NE(icon, nullptr);
  EXPECT_NE(SendMessageA(icon, STM_GETICON, 0, 0), 0);
  RECT r;
  GetClientRect(icon, &r);
  EXPECT_EQ(r.right, GetSystemMetrics(SM_CXICON)) << "LoadIcon's size";
  EXPECT_EQ(r.bottom, GetSystemMetrics(SM_CYICON));
  HBITMAP bitmap = LoadBitmapA(module_, MAKEINTRESOURCE(IDB_STEP));
  ASSERT_NE(bitmap, nullptr);
  HWND button = CreateWindowExA(0, "Button", "", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_BITMAP, 120, 5, 60, 60,
                                parent, nullptr, nullptr, nullptr);
  EXPECT_EQ(SendMessageA(button, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)), 0);
  EXPECT_EQ(SendMessageA(button, BM_GETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(bitmap));
  UpdateWindow(parent);
  pump();
  DestroyWindow(parent);
  DeleteObject(bitmap);
}

// A page made from a template as a child of a dialog (DS_CONTROL): its
// controls take its place in the dialog's tab order.
TEST_F(DialogTest, APageInsideADialogJoinsItsTabOrder) {
  HWND host = shown(IDD_USER_PROPERTIES);
  HRSRC found = FindResourceA(reinterpret_cast<HMODULE>(module_), MAKEINTRESOURCE(IDD_ACCEPT_WORKFLOW), RT_DIALOG);
  auto t = vlm::res::decodeDialog(LockResource(LoadResource(reinterpret_cast<HMODULE>(module_), found)),
                                  SizeofResource(reinterpret_cast<HMODULE>(module_), found));
  ASSERT_TRUE(t);
  t->style = WS_CHILD | WS_VISIBLE | DS_CONTROL | DS_SETFONT;
  t->y = 100;
  auto bytes = vlm::res::encodeDialog(*t);
  HWND page = CreateDialogIndirectParamA(module_, reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data()), host, dialogProc, 0);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(GetParent(page), host);
  EXPECT_TRUE(GetWindowLongA(page, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
  HWND cancel = GetDlgItem(host, IDCANCEL), box = GetDlgItem(page, IDC_ACCEPT_SHOW_AGAIN),
       pageOk = GetDlgItem(page, IDOK), edit = GetDlgItem(host, IDC_PROPERTIES_USER);
  EXPECT_EQ(GetNextDlgTabItem(host, cancel, FALSE), box);
  EXPECT_EQ(GetNextDlgTabItem(host, box, FALSE), pageOk);
  EXPECT_EQ(GetNextDlgTabItem(host, pageOk, FALSE), edit);
  EXPECT_EQ(GetNextDlgTabItem(host, edit, TRUE), pageOk);
  SetFocus(cancel);
  press(host, {"TAB", "SPACE"});
  EXPECT_EQ(GetFocus(), box);
  EXPECT_EQ(IsDlgButtonChecked(page, IDC_ACCEPT_SHOW_AGAIN), BST_CHECKED);
  // A hidden page is left out.
  ShowWindow(page, SW_HIDE);
  EXPECT_EQ(GetNextDlgTabItem(host, cancel, FALSE), edit);
}

// Mnemonics: Alt and the letter after '&', or the letter alone where the
// focus takes no characters. A label hands the focus on; a button is
// pressed.
TEST_F(DialogTest, MnemonicsPressButtonsAndFollowLabels) {
  vlm::res::DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | DS_SETFONT;
  t.cx = 150, t.cy = 60;
  t.pointSize = 8;
  t.faceName = u"MS Sans Serif";
  auto add = [&](uint16_t atom, uint32_t style, int id, const char16_t* text, int x) {
    vlm::res::DialogControl c;
    c.style = WS_CHILD | WS_VISIBLE | style;
    c.x = static_cast<int16_t>(x), c.y = 5, c.cx = 30, c.cy = 12;
    c.id = static_cast<uint32_t>(id);
    c.windowClass = vlm::res::NameOrOrdinal::ofOrdinal(atom);
    c.title = vlm::res::NameOrOrdinal::ofName(text);
    t.controls.push_back(c);
  };
  add(vlm::res::kStaticAtom, SS_LEFT, 20, u"&Name:", 5);
  add(vlm::res::kEditAtom, WS_TABSTOP | WS_BORDER, 21, u"", 35);
  add(vlm::res::kButtonAtom, BS_PUSHBUTTON | WS_TABSTOP, 22, u"&Go", 70);
  add(vlm::res::kButtonAtom, BS_AUTOCHECKBOX | WS_TABSTOP, 23, u"&Loud && clear", 105);
  auto bytes = vlm::res::encodeDialog(t);
  HWND d = CreateDialogIndirectParamA(module_, reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data()), nullptr, dialogProc, 0);
  ASSERT_NE(d, nullptr);
  dialogs_.push_back(d);
  ShowWindow(d, SW_SHOW);
  pumpDialog(d);
  SetFocus(GetDlgItem(d, 22));
  notes().take();
  press(d, {"alt+N"});
  EXPECT_EQ(GetFocus(), GetDlgItem(d, 21)) << "the label hands the focus to the edit";
  press(d, {"G", "alt+G"});
  EXPECT_EQ(GetFocus(), GetDlgItem(d, 22));
  EXPECT_EQ(notes().take(), "21 setfocus 21 update 21 change 21 killfocus 22 clicked")
      << "the edit takes the letter; Alt+G presses Go";
  press(d, {"L", "C"});
  EXPECT_EQ(IsDlgButtonChecked(d, 23), BST_CHECKED) << "the letter alone on a button; && is no mnemonic";
  EXPECT_EQ(notes().take(), "23 clicked");
}

TEST_F(DialogTest, APictureOfTheDialogMatchesItsGoldenOne) {
  onInit() = [](HWND d) {
    SetDlgItemTextA(d, IDC_PROPERTIES_USER, "Ann Smith");
    CheckDlgButton(d, IDC_PROPERTIES_PRIMARY_YES, BST_CHECKED);
  };
  HWND d = open(IDD_USER_PROPERTIES);
  SetWindowPos(d, nullptr, 50, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ShowWindow(d, SW_SHOW);
  pumpDialog(d);
  EXPECT_EQ(differencesFromGolden(d, "user_properties_dialog.png"), 0);
}

}  // namespace
