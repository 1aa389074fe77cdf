// What the kit's tests share: a throw-away desktop, a page and a sheet that
// record what they are asked to do.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "afx/afx.h"
#include "testsupport/tempdesktop.h"
#include "vlmui/KvBaseTabbedDialog.h"
#include "vlmui/KvWinApp.h"

namespace kittest {

constexpr UINT IDD_SHEET = 300, IDD_GENERAL = 301, IDD_DETAILS = 302, IDD_NOCAPTION = 303, IDD_FIELDS = 304,
               IDD_FOCUS = 305, IDD_ALONE = 306;
constexpr int IDC_VALUE = 110, IDC_FLAG = 111, IDC_GO = 112, IDC_ONE = 120, IDC_TWO = 121, IDC_THREE = 122;

inline std::vector<std::string> g_events;

inline std::string takeEvents() {
  std::string all;
  for (const std::string& e : g_events) all += (all.empty() ? "" : ", ") + e;
  g_events.clear();
  return all;
}

// A page that applies its value only when it was shown and changed, and
// may refuse it (a value above 10), as the system's pages do.
class TestPage : public KvBaseTabbedDialogPage {
 public:
  TestPage(UINT nIDTemplate, const char* name) : KvBaseTabbedDialogPage(nIDTemplate), m_name(name) {}
  BOOL OnInitDialog() override {
    KvBaseTabbedDialogPage::OnInitDialog();
    m_bInitialised = TRUE;
    return TRUE;
  }
  void OnOK() override {
    if (!m_bInitialised || !isModified()) {
      g_events.push_back(m_name + " untouched");
      return;
    }
    int value = static_cast<int>(GetDlgItemInt(IDC_VALUE));
    if (value > 10) {
      g_events.push_back(m_name + " refused");
      return;
    }
    g_events.push_back(m_name + " applied " + std::to_string(value));
    KvBaseTabbedDialogPage::OnOK();
  }
  void OnCancel() override {
    g_events.push_back(m_name + " cancelled");
    KvBaseTabbedDialogPage::OnCancel();
  }
  void OnGo() { g_events.push_back(m_name + " go"); }
  void OnFlag() { g_events.push_back(m_name + " flag"); }

  std::string m_name;
  BOOL m_bInitialised = FALSE;

  DECLARE_MESSAGE_MAP()
};

class TestSheet : public KvBaseTabbedDialog {
 public:
  TestSheet() : KvBaseTabbedDialog(IDD_SHEET) {}
  int tabCount() { return m_tabCtrl.GetItemCount(); }
  CString tabText(int i) {
    char text[64] = "";
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    m_tabCtrl.GetItem(i, &item);
    return text;
  }
  // A click on a tab, as the user selects it.
  void clickTab(int i) {
    CRect r;
    m_tabCtrl.GetItemRect(i, &r);
    LPARAM at = MAKELPARAM(r.CenterPoint().x, r.CenterPoint().y);
    m_tabCtrl.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    m_tabCtrl.SendMessage(WM_LBUTTONUP, 0, at);
  }
  BOOL applyNowEnabled() { return GetDlgItem(ID_APPLY_NOW)->IsWindowEnabled(); }
};

// The designer's application as far as the pages see it: it counts the
// times a page marks the document modified.
class CountingApp : public KvWinApp {
 public:
  void setModifiedFlag(BOOL modified) override { m_marks += modified ? 1 : 0; }
  int m_marks = 0;
};

class KitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("VELMORA_DESKTOP_IDLE_MS", "1000", 1);
    desktop_ = std::make_unique<vlm::test::TempDesktop>();
    g_events.clear();
  }
  void TearDown() override {
    pump();
    desktop_.reset();
  }
  static void pump() {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
  }
  std::unique_ptr<vlm::test::TempDesktop> desktop_;
};

}  // namespace kittest
