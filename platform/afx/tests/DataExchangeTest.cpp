// Dialogs and data exchange in process: members into controls and back,
// numbers that are none or out of range refused with the class library's
// messages and the focus on their control, radio groups, check boxes and
// list selections, modal and modeless dialogs.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "afx/afx.h"
#include "testsupport/tempdesktop.h"
#include "user/msgboxlog.h"

namespace {

constexpr UINT kTemplate = 200;
enum { IDC_NUMBER = 101, IDC_NAME, IDC_CHECK, IDC_FIRST, IDC_SECOND, IDC_THIRD, IDC_CHOICE, IDC_LIST };

class ExchangeDialog : public CDialog {
 public:
  ExchangeDialog() : CDialog(kTemplate) {}
  BOOL OnInitDialog() override {
    GetDlgItem(IDC_CHOICE)->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("red"));
    GetDlgItem(IDC_CHOICE)->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("green"));
    m_list.SubclassDlgItem(IDC_LIST, this);
    m_list.AddString("alpha");
    m_list.AddString("beta");
    BOOL result = CDialog::OnInitDialog();
    if (m_bEndAtOnce) PostMessage(WM_COMMAND, IDOK);
    return result;
  }
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, IDC_NUMBER, m_nNumber);
    DDV_MinMaxInt(pDX, m_nNumber, 1, 100);
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDV_MaxChars(pDX, m_strName, 5);
    DDX_Check(pDX, IDC_CHECK, m_nCheck);
    DDX_Radio(pDX, IDC_FIRST, m_nRadio);
    DDX_CBIndex(pDX, IDC_CHOICE, m_nChoice);
    DDX_LBIndex(pDX, IDC_LIST, m_nList);
    m_exchanges++;
  }
  int m_nNumber = 42;
  CString m_strName = "abc";
  int m_nCheck = 2;
  int m_nRadio = 1;
  int m_nChoice = 1;
  int m_nList = 0;
  int m_exchanges = 0;
  BOOL m_bEndAtOnce = FALSE;
  CListBox m_list;
};

class DataExchangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("VELMORA_DESKTOP_IDLE_MS", "1000", 1);
    desktop_ = std::make_unique<vlm::test::TempDesktop>();
  }
  void TearDown() override {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    desktop_.reset();
  }
  static std::string text(CWnd* pWnd) {
    CString s;
    pWnd->GetWindowText(s);
    return static_cast<LPCTSTR>(s);
  }
  static std::vector<std::string> boxes() {
    std::vector<std::string> texts;
    for (const auto& r : vlm::user::readMsgBoxLog()) texts.push_back(r.text);
    return texts;
  }
  std::unique_ptr<vlm::test::TempDesktop> desktop_;
};

TEST_F(DataExchangeTest, MembersGoIntoTheControlsAndComeBack) {
  ExchangeDialog dlg;
  ASSERT_TRUE(dlg.Create(kTemplate));
  EXPECT_EQ(text(dlg.GetDlgItem(IDC_NUMBER)), "42");
  EXPECT_EQ(text(dlg.GetDlgItem(IDC_NAME)), "abc");
  EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_CHECK), 2u);
  EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_FIRST, IDC_THIRD), IDC_SECOND);
  EXPECT_EQ(dlg.SendDlgItemMessage(IDC_CHOICE, CB_GETCURSEL), 1);
  EXPECT_EQ(dlg.m_list.GetCurSel(), 0);
  // A name longer than allowed cannot be typed.
  EXPECT_EQ(dlg.SendDlgItemMessage(IDC_NAME, EM_GETLIMITTEXT), 5);

  dlg.SetDlgItemText(IDC_NUMBER, " 7 ");
  dlg.SetDlgItemText(IDC_NAME, "xy");
  dlg.CheckDlgButton(IDC_CHECK, BST_UNCHECKED);
  dlg.CheckRadioButton(IDC_FIRST, IDC_THIRD, IDC_THIRD);
  dlg.SendDlgItemMessage(IDC_CHOICE, CB_SETCURSEL, static_cast<WPARAM>(-1));
  dlg.m_list.SetCurSel(1);
  EXPECT_TRUE(dlg.UpdateData(TRUE));
  EXPECT_EQ(dlg.m_nNumber, 7);
  EXPECT_EQ(std::string(dlg.m_strName), "xy");
  EXPECT_EQ(dlg.m_nCheck, 0);
  EXPECT_EQ(dlg.m_nRadio, 2);
  EXPECT_EQ(dlg.m_nChoice, -1);
  EXPECT_EQ(dlg.m_nList, 1);
  // No button of the group checked: -1.
  dlg.CheckRadioButton(IDC_FIRST, IDC_THIRD, 0);
  EXPECT_TRUE(dlg.UpdateData(TRUE));
  EXPECT_EQ(dlg.m_nRadio, -1);
  dlg.DestroyWindow();
}

TEST_F(DataExchangeTest, AValueThatFailsItsCheckIsRefusedWithItsMessage) {
  ExchangeDialog dlg;
  ASSERT_TRUE(dlg.Create(kTemplate));
  struct Case {
    const char* number;
    const char* name;
    const char* message;
  } cases[] = {
      {"abc", "ok", "Please enter an integer."},
      {"", "ok", "Please enter an integer."},
      {"12x", "ok", "Please enter an integer."},
      {"99999999999", "ok", "Please enter an integer."},
      {"0", "ok", "Please enter an integer between 1 and 100."},
      {"101", "ok", "Please enter an integer between 1 and 100."},
      {"-5", "ok", "Please enter an integer between 1 and 100."},
      {"50", "toolong", "Please enter no more than 5 characters."},
  };
  for (const Case& c : cases) {
    dlg.m_nNumber = 42;
    dlg.SetDlgItemText(IDC_NUMBER, c.number);
    // Typed past the limit by the program, not the user.
    dlg.GetDlgItem(IDC_NAME)->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.name));
    size_t before = boxes().size();
    EXPECT_FALSE(dlg.UpdateData(TRUE)) << c.number;
    std::vector<std::string> after = boxes();
    ASSERT_EQ(after.size(), before + 1) << c.number;
    EXPECT_EQ(after.back(), c.message);
    // The focus is on the value that failed; a text that is no number
    // leaves the member as it was.
    int failed = std::string(c.message).find("characters") != std::string::npos ? IDC_NAME : IDC_NUMBER;
    EXPECT_EQ(::GetFocus(), dlg.GetDlgItem(failed)->m_hWnd) << c.number;
    if (std::string(c.message) == "Please enter an integer.") {
      EXPECT_EQ(dlg.m_nNumber, 42) << c.number;
    }
  }
  dlg.DestroyWindow();
}

TEST_F(DataExchangeTest, ModalDialogsEndWithTheirResultAndModelessOnesHide) {
  // OK takes the values and ends the loop.
  ExchangeDialog modal;
  modal.m_bEndAtOnce = TRUE;
  modal.m_nNumber = 9;
  EXPECT_EQ(modal.DoModal(), IDOK);
  EXPECT_EQ(modal.m_exchanges, 2);  // in, then back
  EXPECT_EQ(modal.m_hWnd, nullptr);

  // Values that fail keep it open: Cancel ends it.
  ExchangeDialog refused;
  refused.m_bEndAtOnce = TRUE;
  refused.m_nNumber = 500;
  ::SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    if (HWND dlg = ::FindWindowA(nullptr, "Exchange")) ::PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(refused.DoModal(), IDCANCEL);
  EXPECT_EQ(refused.m_nNumber, 500);

  // A template that is not there.
  CDialog missing(4242);
  EXPECT_EQ(missing.DoModal(), IDABORT);

  // Modeless: Cancel hides the dialog, which stays.
  ExchangeDialog modeless;
  ASSERT_TRUE(modeless.Create(kTemplate));
  modeless.ShowWindow(SW_SHOW);
  modeless.SendMessage(WM_COMMAND, IDCANCEL);
  EXPECT_TRUE(::IsWindow(modeless.m_hWnd));
  EXPECT_FALSE(modeless.IsWindowVisible());
  modeless.DestroyWindow();
}

}  // namespace
