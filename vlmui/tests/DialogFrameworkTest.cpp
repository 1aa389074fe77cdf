// The dialog framework in process: tabs made from pages added before and
// after the dialog, page windows made when first shown, the OK / Cancel /
// Apply Now protocol over the pages' modified flags, focus kept when a
// control is disabled, Return on a page's default button, and the page
// templates' captions.
#include "KitTestSupport.h"
#include "vlmui/KvPropertyPage.h"

using namespace kittest;

BEGIN_MESSAGE_MAP(kittest::TestPage, KvBaseTabbedDialogPage)
  ON_COMMAND(IDC_GO, OnGo)
  ON_COMMAND(IDC_FLAG, OnFlag)
END_MESSAGE_MAP()

namespace {

using DialogFrameworkTest = KitTest;

void expectRect(const CRect& actual, const CRect& expected) {
  EXPECT_EQ(actual.left, expected.left);
  EXPECT_EQ(actual.top, expected.top);
  EXPECT_EQ(actual.right, expected.right);
  EXPECT_EQ(actual.bottom, expected.bottom);
}

TEST_F(DialogFrameworkTest, PagesBecomeTabsAndAreMadeWhenFirstShown) {
  TestSheet sheet;
  TestPage general(IDD_GENERAL, "general"), details(IDD_DETAILS, "details"), bare(IDD_NOCAPTION, "bare");
  sheet.addPage(&general);
  sheet.addPage(&details);
  ASSERT_TRUE(sheet.Create(IDD_SHEET));

  // Pending pages became tabs in order; only the first has a window, a
  // plain visible child placed in the tab control's display area.
  ASSERT_EQ(sheet.tabCount(), 2);
  EXPECT_EQ(sheet.tabText(0), "General");
  EXPECT_EQ(sheet.tabText(1), "Détails");
  ASSERT_NE(general.m_hWnd, nullptr);
  EXPECT_EQ(details.m_hWnd, nullptr);
  EXPECT_EQ(general.getSheet(), &sheet);
  DWORD style = general.GetStyle();
  EXPECT_EQ(style & (WS_CHILD | WS_CAPTION | WS_DISABLED), static_cast<DWORD>(WS_CHILD));
  EXPECT_TRUE(general.IsWindowVisible());
  CRect placed;
  general.GetWindowRect(&placed);
  sheet.ScreenToClient(&placed);
  expectRect(placed, sheet.getDisplayRect());
  EXPECT_FALSE(sheet.getDisplayRect().IsRectEmpty());
  EXPECT_FALSE(sheet.applyNowEnabled());

  // A page added now gets its tab at once, with no window yet; a template
  // without a caption gives an empty tab text.
  sheet.addPage(&bare);
  ASSERT_EQ(sheet.tabCount(), 3);
  EXPECT_EQ(sheet.tabText(2), "");
  EXPECT_EQ(bare.m_hWnd, nullptr);

  // Choosing a tab hides the shown page and makes the chosen one.
  sheet.clickTab(1);
  EXPECT_TRUE(sheet.isActiveTab(1));
  EXPECT_EQ(sheet.getActivePage(), &details);
  ASSERT_NE(details.m_hWnd, nullptr);
  EXPECT_TRUE(details.IsWindowVisible());
  EXPECT_FALSE(general.IsWindowVisible());
  EXPECT_EQ(CWnd::GetFocus(), &sheet.getTabCtrl());
  details.GetWindowRect(&placed);
  sheet.ScreenToClient(&placed);
  expectRect(placed, sheet.getDisplayRect());

  EXPECT_EQ(sheet.getPage(-1), nullptr);
  EXPECT_EQ(sheet.getPage(3), nullptr);
  EXPECT_EQ(sheet.getPage(2), &bare);

  // Destroying the dialog destroys the pages' windows; the objects live on.
  sheet.DestroyWindow();
  EXPECT_EQ(general.m_hWnd, nullptr);
  EXPECT_EQ(details.m_hWnd, nullptr);
  EXPECT_EQ(sheet.getPageCount(), 0);
}

TEST_F(DialogFrameworkTest, ApplyNowOkAndCancelFollowThePages) {
  TestSheet sheet;
  TestPage general(IDD_GENERAL, "general"), details(IDD_DETAILS, "details"), never(IDD_DETAILS, "never");
  sheet.addPage(&general);
  sheet.addPage(&details);
  sheet.addPage(&never);
  ASSERT_TRUE(sheet.Create(IDD_SHEET));
  sheet.clickTab(1);
  sheet.clickTab(0);
  sheet.clickTab(1);

  // Apply Now follows the modified flags.
  general.SetDlgItemText(IDC_VALUE, "4");
  EXPECT_TRUE(general.setModified(TRUE));
  EXPECT_TRUE(sheet.applyNowEnabled());
  details.SetDlgItemText(IDC_VALUE, "7");
  details.setModified(TRUE);

  // The active page applies first; pages never shown are asked and do
  // nothing; Apply Now goes off once every page took its data.
  sheet.SendMessage(WM_COMMAND, ID_APPLY_NOW, 0);
  EXPECT_EQ(takeEvents(), "details applied 7, general applied 4, never untouched");
  EXPECT_FALSE(sheet.applyNowEnabled());
  EXPECT_TRUE(sheet.IsWindowVisible());

  // A page that refuses its data keeps the dialog open after OK.
  details.SetDlgItemText(IDC_VALUE, "11");
  details.setModified(TRUE);
  sheet.SendMessage(WM_COMMAND, IDOK, 0);
  EXPECT_EQ(takeEvents(), "details refused, general untouched, never untouched");
  EXPECT_TRUE(sheet.IsWindowVisible());
  EXPECT_TRUE(sheet.applyNowEnabled());
  EXPECT_TRUE(details.isModified());

  // Cancel tells every page, in tab order, and ends the dialog.
  sheet.SendMessage(WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(takeEvents(), "general cancelled, details cancelled, never cancelled");
  EXPECT_FALSE(sheet.IsWindowVisible());
  EXPECT_FALSE(details.isModified());

  // Without a sheet a page's setModified answers its flag.
  TestPage alone(IDD_GENERAL, "alone");
  EXPECT_TRUE(alone.setModified(TRUE));
  EXPECT_FALSE(alone.setModified(FALSE));
}

TEST_F(DialogFrameworkTest, OkEndsTheDialogWhenEveryPageAccepts) {
  TestSheet sheet;
  TestPage general(IDD_GENERAL, "general");
  sheet.addPage(&general);
  ASSERT_TRUE(sheet.Create(IDD_SHEET));
  general.SetDlgItemText(IDC_VALUE, "3");
  general.setModified(TRUE);
  sheet.SendMessage(WM_COMMAND, IDOK, 0);
  EXPECT_EQ(takeEvents(), "general applied 3");
  EXPECT_FALSE(sheet.IsWindowVisible());

  // Closing a page closes the dialog hosting it.
  general.SendMessage(WM_CLOSE);
  pump();
  EXPECT_EQ(takeEvents(), "general cancelled");
}

TEST_F(DialogFrameworkTest, DisablingTheFocusedControlMovesTheFocusOn) {
  struct Case {
    UINT dialog;
    int disabled;
    int focusAfter;  // 0: no other control takes the focus
  };
  const Case cases[] = {
      {IDD_FOCUS, IDC_ONE, IDC_THREE},  // the disabled IDC_TWO is skipped
      {IDD_ALONE, IDC_ONE, 0},          // no other tab stop
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    KvBaseDialog dialog(c.dialog);
    ASSERT_TRUE(dialog.Create(c.dialog));
    dialog.ShowWindow(SW_SHOW);
    CWnd* control = dialog.GetDlgItem(c.disabled);
    control->SetFocus();
    EXPECT_EQ(dialog.enableControl(control, FALSE), 0);
    EXPECT_FALSE(control->IsWindowEnabled());
    CWnd* focus = CWnd::GetFocus();
    if (c.focusAfter != 0) {
      ASSERT_NE(focus, nullptr);
      EXPECT_EQ(focus->GetDlgCtrlID(), c.focusAfter);
    } else {
      // The window system takes the focus from a disabled window; no other
      // control was given it.
      EXPECT_TRUE(focus == nullptr || focus == control);
    }
    dialog.enableControl(control, TRUE);
    EXPECT_TRUE(control->IsWindowEnabled());
    EXPECT_EQ(dialog.enableControl(nullptr, FALSE), 0);
    dialog.DestroyWindow();
  }

  // The standard sheet's page does the same.
  KvPropertyPage* byName = static_cast<KvPropertyPage*>(RUNTIME_CLASS(KvPropertyPage)->CreateObject());
  ASSERT_NE(byName, nullptr);
  EXPECT_EQ(byName->enableControl(nullptr, FALSE), 0);
  delete byName;
}

TEST_F(DialogFrameworkTest, ReturnClicksOnlyAPagesDefaultPushButton) {
  TestSheet sheet;
  TestPage general(IDD_GENERAL, "general");
  sheet.addPage(&general);
  ASSERT_TRUE(sheet.Create(IDD_SHEET));
  sheet.ShowWindow(SW_SHOW);
  struct Case {
    int focus;
    const char* heard;
  };
  // The default button is clicked once. Return elsewhere is the dialog's
  // own (which clicks its default button too); on the check box, whose
  // style shares the default button's bit, it is not a click on the box.
  const Case cases[] = {{IDC_GO, "general go"}, {IDC_FLAG, "general go"}, {IDC_VALUE, "general go"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.focus);
    CWnd* control = general.GetDlgItem(c.focus);
    control->SetFocus();
    MSG msg{control->m_hWnd, WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
    general.PreTranslateMessage(&msg);
    pump();
    EXPECT_EQ(takeEvents(), c.heard);
  }
  sheet.DestroyWindow();
}

TEST_F(DialogFrameworkTest, TemplatesGiveTheirCaptions) {
  TestPage fields(IDD_FIELDS, "fields");
  EXPECT_NE(fields.getTemplate(), nullptr);
  EXPECT_EQ(fields.getCaption(), "Fields");  // after an ordinal menu and a class name

  TestPage missing(999, "missing");
  EXPECT_EQ(missing.getTemplate(), nullptr);
  EXPECT_EQ(missing.getCaption(), "");
  EXPECT_FALSE(missing.createIfNeeded());
  TestSheet sheet;
  ASSERT_TRUE(sheet.Create(IDD_SHEET));
  EXPECT_FALSE(missing.createPage(&sheet));
  sheet.DestroyWindow();
}

}  // namespace
