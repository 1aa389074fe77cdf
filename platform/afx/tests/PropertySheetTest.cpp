// Property sheets in process: the pages hear the sheet's notifications as
// OnSetActive, OnKillActive (a value that fails keeps the page), OnApply
// (every page made, the shown one's data taken first), OnQueryCancel and
// OnReset; Apply follows SetModified; Help asks the application for the
// shown page's help; a modeless sheet goes once closed and a modal one
// answers how it was closed.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "afx/afx.h"
#include "testsupport/tempdesktop.h"

namespace {

constexpr int IDC_PAGE_VALUE = 110;
std::vector<std::string> g_events;

class LoggingPage : public CPropertyPage {
 public:
  LoggingPage(UINT nIDTemplate, const char* name) : CPropertyPage(nIDTemplate), m_name(name) {}
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, IDC_PAGE_VALUE, m_nValue);
    DDV_MinMaxInt(pDX, m_nValue, 0, 10);
  }
  BOOL OnSetActive() override {
    g_events.push_back(m_name + " shown");
    return CPropertyPage::OnSetActive();
  }
  BOOL OnKillActive() override {
    BOOL ok = CPropertyPage::OnKillActive();
    g_events.push_back(m_name + (ok ? " left" : " kept"));
    return ok;
  }
  BOOL OnApply() override {
    g_events.push_back(m_name + " applied " + std::to_string(m_nValue));
    return CPropertyPage::OnApply();
  }
  BOOL OnQueryCancel() override {
    g_events.push_back(m_name + " asked to cancel");
    return m_bMayCancel;
  }
  void OnReset() override {
    g_events.push_back(m_name + " reset");
    CPropertyPage::OnReset();
  }
  std::string m_name;
  int m_nValue = 1;
  BOOL m_bMayCancel = TRUE;
};

// Records what help is asked for instead of showing it.
class HelpApp : public CWinApp {
 public:
  HelpApp() : CWinApp("Sheet Test") {}
  void WinHelp(DWORD_PTR dwData, UINT nCmd) override { m_asked.push_back({dwData, nCmd}); }
  std::vector<std::pair<DWORD_PTR, UINT>> m_asked;
};

class PropertySheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("VELMORA_DESKTOP_IDLE_MS", "1000", 1);
    desktop_ = std::make_unique<vlm::test::TempDesktop>();
    g_events.clear();
  }
  void TearDown() override {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    desktop_.reset();
  }
  std::string events() {
    std::string all;
    for (const std::string& e : g_events) all += (all.empty() ? "" : ", ") + e;
    g_events.clear();
    return all;
  }
  std::unique_ptr<vlm::test::TempDesktop> desktop_;
};

TEST_F(PropertySheetTest, PagesHearTheSheetAndApplyTogether) {
  CPropertySheet sheet("Settings");
  LoggingPage first(201, "first"), second(202, "second");
  sheet.AddPage(&first);
  sheet.AddPage(&second);
  ASSERT_TRUE(sheet.Create());
  EXPECT_EQ(events(), "first shown");
  EXPECT_EQ(sheet.GetActivePage(), &first);
  EXPECT_EQ(first.GetSheet(), &sheet);
  CWnd* apply = sheet.GetDlgItem(ID_APPLY_NOW);
  ASSERT_NE(apply, nullptr);
  EXPECT_FALSE(apply->IsWindowEnabled());

  // A value out of range keeps the page.
  first.SetDlgItemText(IDC_PAGE_VALUE, "11");
  EXPECT_FALSE(sheet.SetActivePage(1));
  EXPECT_EQ(events(), "first kept");
  EXPECT_EQ(sheet.GetActiveIndex(), 0);
  first.SetDlgItemText(IDC_PAGE_VALUE, "5");
  first.SetModified(TRUE);
  EXPECT_TRUE(apply->IsWindowEnabled());
  EXPECT_TRUE(sheet.SetActivePage(1));
  EXPECT_EQ(events(), "first left, second shown");

  // Apply: the shown page gives its data, every page made applies.
  second.SetDlgItemText(IDC_PAGE_VALUE, "7");
  sheet.PressButton(PSBTN_APPLYNOW);
  EXPECT_EQ(events(), "second left, first applied 5, second applied 7");
  EXPECT_FALSE(apply->IsWindowEnabled());
  EXPECT_FALSE(first.IsModified());

  // Cancel asks the shown page; refused, the sheet stays; then every page
  // is reset and the sheet goes.
  second.m_bMayCancel = FALSE;
  sheet.PressButton(PSBTN_CANCEL);
  EXPECT_EQ(events(), "second asked to cancel");
  EXPECT_NE(sheet.m_hWnd, nullptr);
  second.m_bMayCancel = TRUE;
  sheet.PressButton(PSBTN_CANCEL);
  EXPECT_EQ(events(), "second asked to cancel, first reset, second reset");
  EXPECT_EQ(sheet.m_hWnd, nullptr);
  EXPECT_EQ(first.m_hWnd, nullptr);
}

TEST_F(PropertySheetTest, HelpAsksForTheShownPagesTopic) {
  HelpApp app;
  CPropertySheet sheet("Settings");
  sheet.m_psh.dwFlags |= PSH_HASHELP;
  LoggingPage first(201, "first"), second(202, "second");
  first.m_psp.dwFlags |= PSP_HASHELP;
  sheet.AddPage(&first);
  sheet.AddPage(&second);
  ASSERT_TRUE(sheet.Create());
  CWnd* help = sheet.GetDlgItem(IDHELP);
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->IsWindowEnabled());
  sheet.PressButton(PSBTN_HELP);
  ASSERT_EQ(app.m_asked.size(), 1u);
  EXPECT_EQ(app.m_asked[0].first, 0x20000u + 201);
  EXPECT_EQ(app.m_asked[0].second, static_cast<UINT>(HELP_CONTEXT));

  // A page without help has the button off.
  EXPECT_TRUE(sheet.SetActivePage(1));
  EXPECT_FALSE(help->IsWindowEnabled());
  sheet.DestroyWindow();
}

TEST_F(PropertySheetTest, AModalSheetAnswersHowItWasClosed) {
  for (UINT button : {static_cast<UINT>(PSBTN_OK), static_cast<UINT>(PSBTN_CANCEL)}) {
    CPropertySheet sheet("Settings");
    LoggingPage first(201, "first");
    sheet.AddPage(&first);
    static UINT s_button;
    s_button = button;
    ::SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR id, DWORD) {
      ::KillTimer(nullptr, id);
      if (HWND hWnd = ::FindWindowA(nullptr, "Settings")) ::SendMessageA(hWnd, PSM_PRESSBUTTON, s_button, 0);
    });
    EXPECT_EQ(sheet.DoModal(), button == PSBTN_OK ? IDOK : IDCANCEL);
    EXPECT_EQ(sheet.m_hWnd, nullptr);
  }
}

}  // namespace
