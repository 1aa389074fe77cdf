// Context help: the Help button asks for the dialog's topic (a sheet's for
// its active page's, or its base), F1 and a right click for the control's
// topic from the dialog's table, in the installation's help file.
#include "KitTestSupport.h"
#include "help/helplog.h"
#include "vlmui/KvContextHelp.h"

using namespace kittest;

namespace {

constexpr DWORD kBase = 900000;
const DWORD kTable[] = {IDC_VALUE, kBase + IDC_VALUE, IDC_FLAG, kBase + IDC_VALUE, IDOK, kBase + 1, 0, 0};

struct Call {
  HWND hWnd;
  std::string file;
  UINT command;
  ULONG_PTR data;
};

class RecordingEngine : public KvHelpEngine {
 public:
  RecordingEngine() { m_pOld = kvSetHelpEngine(this); }
  ~RecordingEngine() override { kvSetHelpEngine(m_pOld); }
  BOOL winHelp(HWND hWnd, LPCSTR lpszHelp, UINT uCommand, ULONG_PTR dwData) override {
    m_calls.push_back({hWnd, lpszHelp, uCommand, dwData});
    return TRUE;
  }
  std::vector<Call> m_calls;
  KvHelpEngine* m_pOld;
};

// A page answering the sheet's hit test with its own topic, or none.
class HelpPage : public TestPage {
 public:
  HelpPage(UINT nIDTemplate, LRESULT answer) : TestPage(nIDTemplate, "help"), m_answer(answer) {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_HELPHITTEST) return m_answer;
    return TestPage::WindowProc(message, wParam, lParam);
  }
  LRESULT m_answer;
};

using ContextHelpTest = KitTest;

TEST_F(ContextHelpTest, RequestsNameTheTopicsOfTheTable) {
  RecordingEngine engine;
  TestSheet sheet;
  TestPage general(IDD_GENERAL, "general");
  sheet.addPage(&general);
  ASSERT_TRUE(sheet.Create(IDD_SHEET));
  KvContextHelp help(kBase, IDD_SHEET, kTable);
  EXPECT_EQ(help.dialogContext(), kBase + IDD_SHEET);
  EXPECT_EQ(kvHelpContextOf(kTable, IDOK), kBase + 1);
  EXPECT_EQ(kvHelpContextOf(kTable, IDC_FLAG), kBase + IDC_VALUE);  // a label shares its field's topic
  EXPECT_EQ(kvHelpContextOf(kTable, 4711), 0u);
  EXPECT_EQ(kvHelpContextOf(nullptr, IDOK), 0u);

  // The Help button, F1 on a control, a right click on one.
  help.onHelpCommand(&sheet);
  CWnd* value = general.GetDlgItem(IDC_VALUE);
  HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, IDC_VALUE, value->m_hWnd, 0, {0, 0}};
  EXPECT_TRUE(help.onHelpInfo(&info));
  EXPECT_TRUE(help.onContextMenu(value));
  // A request for a menu is not for a window: nothing, and still handled.
  HELPINFO menu{sizeof(HELPINFO), HELPINFO_MENUITEM, 0, nullptr, 0, {0, 0}};
  EXPECT_TRUE(help.onHelpInfo(&menu));

  ASSERT_EQ(engine.m_calls.size(), 3u);
  const ULONG_PTR table = reinterpret_cast<ULONG_PTR>(kTable);
  const struct {
    HWND hWnd;
    UINT command;
    ULONG_PTR data;
  } expected[] = {{sheet.m_hWnd, HELP_CONTEXT, kBase + IDD_SHEET},
                  {value->m_hWnd, HELP_WM_HELP, table},
                  {value->m_hWnd, HELP_CONTEXTMENU, table}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(engine.m_calls[i].hWnd, expected[i].hWnd);
    EXPECT_EQ(engine.m_calls[i].command, expected[i].command);
    EXPECT_EQ(engine.m_calls[i].data, expected[i].data);
    // The installation's help file, opened in its window TOPICS.
    EXPECT_TRUE(engine.m_calls[i].file.ends_with("US.HLP>TOPICS")) << engine.m_calls[i].file;
  }
  sheet.DestroyWindow();
}

TEST_F(ContextHelpTest, ASheetsHelpIsItsActivePagesTopicOrItsBase) {
  RecordingEngine engine;
  KvContextHelp help(kBase, IDD_SHEET, kTable);
  const struct {
    LRESULT pageAnswer;
    ULONG_PTR asked;
  } cases[] = {{kBase + IDD_GENERAL, kBase + IDD_GENERAL}, {0, kBase}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pageAnswer);
    TestSheet sheet;
    HelpPage page(IDD_GENERAL, c.pageAnswer);
    sheet.addPage(&page);
    ASSERT_TRUE(sheet.Create(IDD_SHEET));
    EXPECT_EQ(sheet.getActivePageHelpId(), static_cast<DWORD>(c.pageAnswer));
    help.onSheetHelpCommand(&sheet, sheet.getActivePageHelpId());
    ASSERT_FALSE(engine.m_calls.empty());
    EXPECT_EQ(engine.m_calls.back().command, static_cast<UINT>(HELP_CONTEXT));
    EXPECT_EQ(engine.m_calls.back().data, c.asked);
    sheet.DestroyWindow();
  }
}

TEST_F(ContextHelpTest, WithoutAnEngineThePlatformsHelpRecordsTheTopic) {
  KvBaseDialog dialog(IDD_FOCUS);
  ASSERT_TRUE(dialog.Create(IDD_FOCUS));
  const DWORD table[] = {IDC_ONE, kBase + IDC_ONE, 0, 0};
  KvContextHelp help(kBase, IDD_FOCUS, table);
  help.onHelpCommand(&dialog);
  CWnd* one = dialog.GetDlgItem(IDC_ONE);
  HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, IDC_ONE, one->m_hWnd, 0, {0, 0}};
  help.onHelpInfo(&info);
  help.onContextMenu(dialog.GetDlgItem(IDC_THREE));  // not in the table: no topic

  const struct {
    UINT command;
    std::optional<DWORD> context;
    int controlId;
  } expected[] = {{HELP_CONTEXT, kBase + IDD_FOCUS, 0},
                  {HELP_WM_HELP, kBase + IDC_ONE, IDC_ONE},
                  {HELP_CONTEXTMENU, std::nullopt, IDC_THREE}};
  std::vector<vlm::help::HelpRecord> log = vlm::help::readHelpLog();
  ASSERT_EQ(log.size(), std::size(expected));
  for (size_t i = 0; i < log.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(log[i].command, expected[i].command);
    EXPECT_EQ(log[i].context, expected[i].context);
    EXPECT_EQ(log[i].controlId, expected[i].controlId);
    EXPECT_TRUE(log[i].file.ends_with("US.HLP>TOPICS")) << log[i].file;
  }
  dialog.DestroyWindow();
}

}  // namespace
