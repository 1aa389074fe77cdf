// Message maps and command routing of the class library, in process: which
// object of a view, document, template, frame and application runs a
// command, menu items and commands disabled by their update handlers,
// notifications by WM_COMMAND and WM_NOTIFY with the control's say first,
// owner drawing handed back to the control, the loop's pre-translation and
// idle work, and the rubber band's own loop.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "afx/afx.h"
#include "testsupport/tempdesktop.h"

namespace {

// Test classes put a word in g_log from their handlers, and a test compares the log with the words
// it expects, so both who ran and in what order can be read from it. CommandRoutingTest has
// RouteApp build a document, frame and view through OnFileNew and sends WM_COMMAND to the frame.
// The tests on WindowSideTest make their own windows and send, post or pump messages at them. The
// log is global state shared by all of them; WindowSideTest::SetUp empties it, and tests that log
// in several steps clear it in between.
std::vector<std::string> g_log;

// The ids count up from 40001, so kDisabled is 40009 and the range block at 40100 stays clear of
// them. Which message maps list an id decides its test: kEverywhere is in all five, kNobody in
// none.
enum : UINT {
  kViewOnly = 40001,
  kDocOnly,
  kTemplateOnly,
  kFrameOnly,
  kAppOnly,
  kEverywhere,
  kDocAndFrame,
  kNobody,
  kDisabled,
  // ON_COMMAND_RANGE includes both ends, so these are ten ids and kRangeLast + 1 is the first one
  // outside.
  kRangeFirst = 40100,
  kRangeLast = 40109,
};

// kDocAndFrame is in this map and the frame's but not the view's, which shows that the document is
// asked before the frame.
class RouteDoc : public CDocument {
  // The template creates the object from its runtime class, so the class must be dynamically
  // creatable; the same holds for RouteView and RouteFrame.
  DECLARE_DYNCREATE(RouteDoc)
 public:
  void OnDoc() { g_log.push_back("doc"); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(RouteDoc, CDocument)
BEGIN_MESSAGE_MAP(RouteDoc, CDocument)
  ON_COMMAND(kDocOnly, OnDoc)
  ON_COMMAND(kEverywhere, OnDoc)
  ON_COMMAND(kDocAndFrame, OnDoc)
END_MESSAGE_MAP()

class RouteView : public CView {
  DECLARE_DYNCREATE(RouteView)
 public:
  void OnDraw(CDC*) override {}
  void OnView() { g_log.push_back("view"); }
  // The handler gets the id itself, so 40103 logs "range 3".
  void OnRange(UINT nID) { g_log.push_back("range " + std::to_string(nID - kRangeFirst)); }
  // Disabling does more than grey the item: the update handler is asked before a WM_COMMAND is
  // routed, so OnDisabled must not run.
  void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
  void OnDisabled() { g_log.push_back("disabled ran"); }
  // Checks the item without disabling it; the menu and toolbar tests look for that mark.
  void OnUpdateView(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(RouteView, CView)
BEGIN_MESSAGE_MAP(RouteView, CView)
  ON_COMMAND(kViewOnly, OnView)
  ON_COMMAND(kEverywhere, OnView)
  ON_COMMAND_RANGE(kRangeFirst, kRangeLast, OnRange)
  ON_COMMAND(kDisabled, OnDisabled)
  ON_UPDATE_COMMAND_UI(kDisabled, OnUpdateDisabled)
  ON_UPDATE_COMMAND_UI(kViewOnly, OnUpdateView)
END_MESSAGE_MAP()

class RouteFrame : public CFrameWnd {
  DECLARE_DYNCREATE(RouteFrame)
 public:
  void OnFrame() { g_log.push_back("frame"); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(RouteFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(RouteFrame, CFrameWnd)
  ON_COMMAND(kFrameOnly, OnFrame)
  ON_COMMAND(kEverywhere, OnFrame)
  ON_COMMAND(kDocAndFrame, OnFrame)
END_MESSAGE_MAP()

class RouteTemplate : public CSingleDocTemplate {
 public:
  // These three classes are what OnFileNew creates when the application opens a new document with
  // this template.
  RouteTemplate()
      : CSingleDocTemplate(1, RUNTIME_CLASS(RouteDoc), RUNTIME_CLASS(RouteFrame), RUNTIME_CLASS(RouteView)) {}
  void OnTemplate() { g_log.push_back("template"); }
  DECLARE_MESSAGE_MAP()
};
// The template is reached through its document, which passes on the commands it does not handle
// itself.
BEGIN_MESSAGE_MAP(RouteTemplate, CSingleDocTemplate)
  ON_COMMAND(kTemplateOnly, OnTemplate)
  ON_COMMAND(kEverywhere, OnTemplate)
END_MESSAGE_MAP()

class RouteApp : public CWinApp {
 public:
  void OnApp() { g_log.push_back("app"); }
  // The count is stored before the hook runs, so the hook already finds the current call in
  // idleCounts: the size is 1 during the first one. The base class still has to run, as it updates
  // the bars and its result tells the loop whether to go on idling.
  BOOL OnIdle(LONG lCount) override {
    idleCounts.push_back(lCount);
    if (onIdle) onIdle(lCount);
    return CWinApp::OnIdle(lCount);
  }
  std::vector<LONG> idleCounts;
  // Empty unless a test sets it, hence the check before the call: calling an empty std::function
  // throws.
  std::function<void(LONG)> onIdle;
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(RouteApp, CWinApp)
  ON_COMMAND(kAppOnly, OnApp)
  ON_COMMAND(kEverywhere, OnApp)
END_MESSAGE_MAP()

class WindowSideTest : public ::testing::Test {
 protected:
  // A derived fixture calls this before it creates windows.
  void SetUp() override {
    ::setenv("VELMORA_DESKTOP_IDLE_MS", "1000", 1);
    desktop_ = std::make_unique<vlm::test::TempDesktop>();
    // The log outlives each test, so what the previous one wrote has to go.
    g_log.clear();
  }
  void TearDown() override {
    // What the windows left in the thread's queue (the main window's end
    // posts WM_QUIT) goes with the test.
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    // Let go only after the queue is drained; a derived fixture destroys its windows before it
    // calls this TearDown.
    desktop_.reset();
  }
  std::unique_ptr<vlm::test::TempDesktop> desktop_;
};

class CommandRoutingTest : public WindowSideTest {
 protected:
  void SetUp() override {
    WindowSideTest::SetUp();
    app_ = std::make_unique<RouteApp>();
    // The application takes over the template and deletes it, so no test may do so.
    app_->AddDocTemplate(new RouteTemplate);
    // Has to be set before OnFileNew, which shows the new main frame with this value.
    app_->m_nCmdShow = SW_HIDE;
    app_->OnFileNew();
    // Null if no frame came up or it has another class; each test asserts on it before using it.
    frame_ = dynamic_cast<RouteFrame*>(app_->m_pMainWnd);
  }
  void TearDown() override {
    // Null if OnFileNew made no frame. The order matters: the frame goes while the application and
    // its template still exist, and the base class then drains the WM_QUIT this leaves behind.
    if (app_->m_pMainWnd != nullptr) app_->m_pMainWnd->DestroyWindow();
    app_.reset();
    WindowSideTest::TearDown();
  }
  // A menu or accelerator command reaching the frame.
  std::string run(UINT nID) {
    g_log.clear();
    // A high word of 0 means a menu and an lParam of 0 means no control. SendMessage returns after
    // the handlers have run, so the log is complete on the next line.
    frame_->SendMessage(WM_COMMAND, MAKEWPARAM(nID, 0), 0);
    std::string ran;
    // Two objects running one command would show as "view doc", and an empty string means that
    // none did.
    for (const std::string& s : g_log) ran += (ran.empty() ? "" : " ") + s;
    return ran;
  }
  std::unique_ptr<RouteApp> app_;
  // Not owned: the frame object deletes itself with its window, so this dangles once TearDown has
  // destroyed it.
  RouteFrame* frame_ = nullptr;
};

TEST_F(CommandRoutingTest, ACommandGoesFromTheViewToTheApplication) {
  ASSERT_NE(frame_, nullptr);
  // The route starts at the active view; without one the view and document cases could not pass.
  ASSERT_NE(frame_->GetActiveView(), nullptr);
  EXPECT_NE(frame_->GetActiveDocument(), nullptr);
  // ranBy is the whole log, not just its first word. kEverywhere must therefore give "view" alone,
  // proving that the first handler ends the route, and kRangeLast gives "range 9" because 40109 -
  // 40100 is 9.
  struct Case {
    UINT nID;
    const char* ranBy;
  } cases[] = {{kViewOnly, "view"},         {kDocOnly, "doc"},     {kTemplateOnly, "template"},
               {kFrameOnly, "frame"},       {kAppOnly, "app"},     {kEverywhere, "view"},
               {kDocAndFrame, "doc"},       {kNobody, ""},         {kRangeFirst + 3, "range 3"},
               {kRangeLast, "range 9"},     {kRangeLast + 1, ""},  {kDisabled, ""}};
  for (const Case& c : cases) EXPECT_EQ(run(c.nID), c.ranBy) << c.nID;
}

TEST_F(CommandRoutingTest, MenuItemsFollowTheirUpdateHandlersAndWhoHandlesThem) {
  ASSERT_NE(frame_, nullptr);
  HMENU popup = CreatePopupMenu();
  AppendMenuA(popup, MF_STRING, kViewOnly, "view");
  AppendMenuA(popup, MF_STRING, kAppOnly, "app");
  AppendMenuA(popup, MF_STRING, kNobody, "nobody");
  AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(popup, MF_STRING, kDisabled, "disabled");
  // The popup is never shown. This message alone makes the frame send each item's update through
  // the command route.
  frame_->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(0, FALSE));
  // Masking with both flags and expecting only MF_CHECKED also proves that the item is not greyed.
  EXPECT_EQ(GetMenuState(popup, kViewOnly, MF_BYCOMMAND) & (MF_GRAYED | MF_CHECKED), static_cast<UINT>(MF_CHECKED));
  EXPECT_EQ(GetMenuState(popup, kAppOnly, MF_BYCOMMAND) & MF_GRAYED, 0u);
  // No update handler is involved here: the frame greys an item when nothing on the route handles
  // its command.
  EXPECT_EQ(GetMenuState(popup, kNobody, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
  EXPECT_EQ(GetMenuState(popup, kDisabled, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
  // The popup belongs to no menu bar, so nothing else would destroy it.
  DestroyMenu(popup);
}

// The bars of the main frame follow the command route each time the
// thread is idle.
TEST_F(CommandRoutingTest, ToolbarButtonsFollowTheRouteAtIdle) {
  ASSERT_NE(frame_, nullptr);
  CToolBar bar;
  ASSERT_TRUE(bar.Create(frame_));
  const UINT buttons[] = {kViewOnly, kNobody, ID_SEPARATOR, kDisabled};
  ASSERT_TRUE(bar.SetButtons(buttons, 4));
  // SetUp left the frame hidden, and idle updates go to a visible main window.
  frame_->ShowWindow(SW_SHOW);
  // Still enabled before the idle pass, so the FALSE further down must come from OnIdle.
  EXPECT_TRUE(bar.SendMessage(TB_ISBUTTONENABLED, kNobody));
  // Count 0 is the pass that updates the user interface.
  app_->OnIdle(0);
  EXPECT_TRUE(bar.SendMessage(TB_ISBUTTONENABLED, kViewOnly));
  EXPECT_TRUE(bar.SendMessage(TB_ISBUTTONCHECKED, kViewOnly));
  EXPECT_FALSE(bar.SendMessage(TB_ISBUTTONENABLED, kNobody));
  EXPECT_FALSE(bar.SendMessage(TB_ISBUTTONENABLED, kDisabled));
  // The bar is a local but its parent frame lives until TearDown, so its window goes while the
  // object still exists.
  bar.DestroyWindow();
}

// The loop calls OnIdle with a growing count while the queue is empty,
// from 0 again after a message, and ends at WM_QUIT with its code.
TEST_F(CommandRoutingTest, TheLoopIdlesWhileTheQueueIsEmpty) {
  ASSERT_NE(frame_, nullptr);
  // Traced: call 1 has count 0 and posts WM_NULL, which restarts the count; call 2 has count 0
  // again and does nothing; call 3 has count 1 and posts the quit. That gives 0, 0, 1 and exit
  // code 3.
  app_->onIdle = [this](LONG lCount) {
    if (app_->idleCounts.size() == 1) frame_->PostMessage(WM_NULL);  // the first idle time ends
    if (lCount == 1 && app_->idleCounts.size() > 2) ::PostQuitMessage(3);
  };
  EXPECT_EQ(app_->Run(), 3);
  EXPECT_EQ(app_->idleCounts, (std::vector<LONG>{0, 0, 1}));
}

// ---- notifications and reflection ------------------------------------------------------------

constexpr UINT kUserMessage = WM_USER + 7;
constexpr int kEditId = 11, kButtonId = 12, kListId = 13, kCustomId = 14;

class NotifyEdit : public CEdit {
 public:
  // TRUE means that the control has dealt with the notification and it stops here, so passOn is
  // inverted.
  BOOL OnChange() {
    g_log.push_back("edit reflected");
    return !passOn;  // FALSE lets the parent hear it too
  }
  BOOL passOn = FALSE;
  DECLARE_MESSAGE_MAP()
};
// The _EX form is needed for the handler's result to count; the plain reflect macro takes a void
// handler and ends the notification at the control.
BEGIN_MESSAGE_MAP(NotifyEdit, CEdit)
  ON_CONTROL_REFLECT_EX(EN_CHANGE, OnChange)
END_MESSAGE_MAP()

class DrawnButton : public CButton {
 public:
  void DrawItem(LPDRAWITEMSTRUCT lpDIS) override { g_log.push_back("button draws " + std::to_string(lpDIS->CtlID)); }
};

// An owner-drawn sorted list without strings: the list asks how to
// measure, compare and draw its items.
class DrawnList : public CListBox {
 public:
  void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override {
    lpMIS->itemHeight = 20;
    measured++;
  }
  // Negative sorts itemData1 first, as in 10 - 30 = -20. The values are small, so the subtraction
  // cannot overflow.
  int CompareItem(LPCOMPAREITEMSTRUCT lpCIS) override {
    compared++;
    return static_cast<int>(lpCIS->itemData1) - static_cast<int>(lpCIS->itemData2);
  }
  void DrawItem(LPDRAWITEMSTRUCT) override { drawn++; }
  int measured = 0, compared = 0, drawn = 0;
};

class CustomControl : public CWnd {
 public:
  void OnReflected(NMHDR* pNMHDR, LRESULT* pResult) {
    // NM_ codes are negative numbers kept in an unsigned field; the cast logs them as such.
    g_log.push_back("custom reflected " + std::to_string(static_cast<int>(pNMHDR->code)));
    *pResult = 5;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CustomControl, CWnd)
  ON_NOTIFY_REFLECT(NM_DBLCLK, OnReflected)
END_MESSAGE_MAP()

class ParentWnd : public CWnd {
 public:
  void OnEditChange() { g_log.push_back("parent heard edit"); }
  void OnClick(NMHDR* pNMHDR, LRESULT* pResult) {
    g_log.push_back("parent heard click from " + std::to_string(pNMHDR->idFrom));
    *pResult = 9;
  }
  LRESULT OnUser(WPARAM wParam, LPARAM lParam) { return static_cast<LRESULT>(wParam + lParam); }
  DECLARE_MESSAGE_MAP()
};
// OnClick is mapped for NM_DBLCLK too, so a double click that got past the control would be logged
// here and answered with 9.
BEGIN_MESSAGE_MAP(ParentWnd, CWnd)
  ON_EN_CHANGE(kEditId, OnEditChange)
  ON_NOTIFY(NM_CLICK, kCustomId, OnClick)
  ON_NOTIFY(NM_DBLCLK, kCustomId, OnClick)
  ON_MESSAGE(kUserMessage, OnUser)
END_MESSAGE_MAP()

TEST_F(WindowSideTest, NotificationsReachTheControlFirstThenItsParent) {
  ParentWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 300), nullptr, 0));
  EXPECT_EQ(parent.SendMessage(kUserMessage, 2, 3), 5);

  NotifyEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), &parent, kEditId));
  // Changing the text makes the edit send EN_CHANGE to its parent, which offers it back to the
  // control first.
  edit.SetWindowText("a");
  EXPECT_EQ(g_log, std::vector<std::string>{"edit reflected"});
  g_log.clear();
  edit.passOn = TRUE;
  edit.SetWindowText("b");
  EXPECT_EQ(g_log, (std::vector<std::string>{"edit reflected", "parent heard edit"}));

  CustomControl custom;
  ASSERT_TRUE(custom.Create(nullptr, nullptr, WS_CHILD, CRect(0, 30, 10, 40), &parent, kCustomId));
  // Filled in by hand, as the control sends nothing itself. The parent finds the control to
  // reflect to by the handle in it.
  NMHDR nm{custom.m_hWnd, kCustomId, static_cast<UINT>(NM_CLICK)};
  g_log.clear();
  // CustomControl maps only NM_DBLCLK, so a click falls through to the parent and its 9; the
  // double click below stops at the control with 5.
  EXPECT_EQ(parent.SendMessage(WM_NOTIFY, kCustomId, reinterpret_cast<LPARAM>(&nm)), 9);
  nm.code = static_cast<UINT>(NM_DBLCLK);
  EXPECT_EQ(parent.SendMessage(WM_NOTIFY, kCustomId, reinterpret_cast<LPARAM>(&nm)), 5);
  EXPECT_EQ(g_log, (std::vector<std::string>{"parent heard click from 14",
                                             "custom reflected " + std::to_string(static_cast<int>(NM_DBLCLK))}));
  // Takes the child windows along while their C++ objects still exist.
  parent.DestroyWindow();
}

TEST_F(WindowSideTest, OwnerDrawnControlsDrawMeasureAndCompareThemselves) {
  ParentWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 300), nullptr, 0));
  DrawnButton button;
  ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 50, 20), &parent, kButtonId));
  DrawnList list;
  // Without LBS_HASSTRINGS the list stores the pointer given to AddString as the item's data and
  // never reads through it.
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_SORT, CRect(0, 30, 200, 200), &parent, kListId));
  EXPECT_GE(list.measured, 1);
  for (int data : {30, 10, 20}) list.AddString(reinterpret_cast<LPCTSTR>(static_cast<ULONG_PTR>(data)));
  // The second and third items each need at least one comparison to find their place.
  EXPECT_GE(list.compared, 2);
  EXPECT_EQ(list.GetItemData(0), 10u);
  EXPECT_EQ(list.GetItemData(2), 30u);
  EXPECT_EQ(list.GetItemHeight(0), 20);
  // Drops what the button logged while the windows were being created.
  g_log.clear();
  parent.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  EXPECT_EQ(g_log, std::vector<std::string>{"button draws 12"});
  // All three rows of 20 fit in the list's height of 170, so each is drawn at least once.
  EXPECT_GE(list.drawn, 3);
  parent.DestroyWindow();
}

// A window wrapped while it lives: its messages go through the map, and
// its procedure comes back when the wrapper lets go.
TEST_F(WindowSideTest, SubclassedWindowsGiveTheirProcedureBack) {
  HWND hWnd = CreateWindowExA(0, "Static", "plain", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hWnd, nullptr);
  LONG_PTR proc = GetWindowLongPtrA(hWnd, GWLP_WNDPROC);
  // The permanent lookup finds only wrappers attached to a window, while FromHandle below makes a
  // temporary one when there is none.
  EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
  CWnd* temporary = CWnd::FromHandle(hWnd);
  ASSERT_NE(temporary, nullptr);
  EXPECT_EQ(temporary->m_hWnd, hWnd);
  {
    ParentWnd wrapper;
    ASSERT_TRUE(wrapper.SubclassWindow(hWnd));
    CWnd other;
    EXPECT_FALSE(other.SubclassWindow(hWnd));  // wrapped already
    EXPECT_EQ(CWnd::FromHandle(hWnd), &wrapper);
    EXPECT_EQ(SendMessageA(hWnd, kUserMessage, 4, 4), 8);
    // Has to come before the end of the scope, since a CWnd destroys the window it is still
    // attached to.
    EXPECT_EQ(wrapper.UnsubclassWindow(), hWnd);
  }
  EXPECT_TRUE(IsWindow(hWnd));  // the wrapper let go first
  EXPECT_EQ(GetWindowLongPtrA(hWnd, GWLP_WNDPROC), proc);
  // The map is out of the way again, and the static control answers 0 to a message it does not
  // know.
  EXPECT_EQ(SendMessageA(hWnd, kUserMessage, 4, 4), 0);
  DestroyWindow(hWnd);
}

// A window that owns its object deletes it after its last message.
TEST_F(WindowSideTest, PostNcDestroyComesAfterTheLastMessage) {
  struct SelfDeleting : public CWnd {
    explicit SelfDeleting(bool* gone) : gone_(gone) {}
    ~SelfDeleting() override { *gone_ = true; }
    void PostNcDestroy() override {
      EXPECT_EQ(m_hWnd, nullptr);
      // Works only for an object made with new, and no member may be touched afterwards.
      delete this;
    }
    bool* gone_;
  };
  bool gone = false;
  auto* pWnd = new SelfDeleting(&gone);
  ASSERT_TRUE(pWnd->CreateEx(0, nullptr, "self", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  // Copied because pWnd dangles as soon as the window is destroyed.
  HWND hWnd = pWnd->m_hWnd;
  ::DestroyWindow(hWnd);
  EXPECT_TRUE(gone);
  EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
}

// Keys go through the pre-translation of the windows from the focus up:
// the one that keeps a message keeps it from the window.
TEST_F(WindowSideTest, PreTranslationWalksFromTheWindowUp) {
  struct Keeper : public CWnd {
    BOOL PreTranslateMessage(MSG* pMsg) override {
      if (pMsg->message == WM_KEYDOWN && pMsg->wParam == 'K') {
        g_log.push_back("kept");
        return TRUE;
      }
      return FALSE;
    }
  } keeper;
  ASSERT_TRUE(keeper.CreateEx(0, nullptr, "keeper", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
  struct Child : public CWnd {
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      if (message == WM_KEYDOWN) g_log.push_back("child got " + std::string(1, static_cast<char>(wParam)));
      return CWnd::WindowProc(message, wParam, lParam);
    }
  } child;
  ASSERT_TRUE(child.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), &keeper, 1));
  // Never started: PumpMessage runs on the test's own thread and takes one message from its queue
  // per call.
  CWinThread thread;
  thread.m_pMainWnd = &keeper;
  for (WPARAM key : {WPARAM('K'), WPARAM('L')}) {
    child.PostMessage(WM_KEYDOWN, key, 0);
    ASSERT_TRUE(thread.PumpMessage());
  }
  EXPECT_EQ(g_log, (std::vector<std::string>{"kept", "child got L"}));
  // Keeps the thread object from pointing at the window destroyed next.
  thread.m_pMainWnd = nullptr;
  keeper.DestroyWindow();
}

// A rubber band follows the mouse from where the button went down until it
// comes up: inverted if drawn up and left (unless normalised), refused when
// too small, or when Escape or the right button cancelled it; the mouse is
// given back either way.
TEST_F(WindowSideTest, ARubberBandFollowsTheMouseUntilReleasedOrCancelled) {
  CWnd window;
  ASSERT_TRUE(window.CreateEx(0, nullptr, "band", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 200), nullptr, 0));
  // A refused band still leaves its rectangle in the tracker: 2 by 1 is too small but is kept as
  // {10, 10, 12, 11}. A cancelled one stops at the move to (30, 30), and its "to" point is never
  // sent.
  struct Case {
    CPoint from, to;
    BOOL bAllowInvert;
    UINT cancel;  // 0, or the message that cancels
    BOOL bTaken;
    CRect rect;
  } cases[] = {
      {{10, 10}, {60, 40}, TRUE, 0, TRUE, {10, 10, 60, 40}},
      {{60, 40}, {10, 10}, TRUE, 0, TRUE, {60, 40, 10, 10}},
      {{60, 40}, {10, 10}, FALSE, 0, TRUE, {10, 10, 60, 40}},
      {{10, 10}, {12, 11}, TRUE, 0, FALSE, {10, 10, 12, 11}},
      {{10, 10}, {60, 40}, TRUE, WM_KEYDOWN, FALSE, {10, 10, 30, 30}},
      {{10, 10}, {60, 40}, TRUE, WM_RBUTTONDOWN, FALSE, {10, 10, 30, 30}},
  };
  for (const Case& c : cases) {
    // What the mouse does next waits in the queue for the band's own loop.
    window.PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(30, 30));
    if (c.cancel == WM_KEYDOWN) window.PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    else if (c.cancel == WM_RBUTTONDOWN) window.PostMessage(WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(30, 30));
    else window.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(c.to.x, c.to.y));
    CRectTracker tracker;
    // Runs its own loop until a message ends it, so everything has to be posted beforehand or the
    // call would wait.
    EXPECT_EQ(tracker.TrackRubberBand(&window, c.from, c.bAllowInvert), c.bTaken) << c.to.x << " " << c.cancel;
    EXPECT_EQ(tracker.m_rect, c.rect) << c.to.x << " " << c.cancel;
    EXPECT_EQ(::GetCapture(), nullptr);
  }
  window.DestroyWindow();
}

}  // namespace
