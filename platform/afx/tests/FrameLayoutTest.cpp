// A frame's layout in process: a dialog bar docked on either side it
// allows with the panes in what is left, floated in a small frame of its
// own and docked back by a double click on that frame's caption, hidden
// and shown, dragged by the user to a side or to float; a static
// splitter's panes as the frame's views, their sizes from the column's
// settings and from the user dragging the bar; the hourglass of a wait
// held over the frame's windows.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>

#include "afx/afx.h"
#include "testsupport/tempdesktop.h"

namespace {

constexpr int kBarTemplate = 201;  // a child dialog of the test's resources

class LayoutDoc : public CDocument {
  DECLARE_DYNCREATE(LayoutDoc)
};
IMPLEMENT_DYNCREATE(LayoutDoc, CDocument)

class PaneView : public CView {
  DECLARE_DYNCREATE(PaneView)
 public:
  void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(PaneView, CView)

// Two views side by side in a splitter, a toolbar on top and a dialog bar
// on the left.
class LayoutFrame : public CFrameWnd {
  DECLARE_DYNCREATE(LayoutFrame)
 public:
  int OnCreate(LPCREATESTRUCT lpcs) {
    if (CFrameWnd::OnCreate(lpcs) == -1) return -1;
    if (!m_bar.Create(this, kBarTemplate, CBRS_LEFT | WS_VISIBLE, AFX_IDW_DIALOGBAR)) return -1;
    m_bar.EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
    static const UINT buttons[] = {ID_FILE_NEW, ID_SEPARATOR, ID_FILE_SAVE};
    if (!m_toolbar.Create(this) || !m_toolbar.SetButtons(buttons, 3)) return -1;
    m_toolbar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_toolbar, AFX_IDW_DOCKBAR_TOP);
    DockControlBar(&m_bar, AFX_IDW_DOCKBAR_LEFT);
    return 0;
  }
  BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override {
    if (!m_splitter.CreateStatic(this, 1, 2)) return FALSE;
    m_splitter.SetColumnInfo(0, 100, 30);
    return m_splitter.CreateView(0, 0, RUNTIME_CLASS(PaneView), CSize(100, 0), pContext) &&
           m_splitter.CreateView(0, 1, RUNTIME_CLASS(PaneView), CSize(0, 0), pContext);
  }
  // A child's rectangle in the client area.
  CRect placeOf(CWnd* pWnd) const {
    CRect rect;
    pWnd->GetWindowRect(&rect);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(&rect), 2);
    return rect;
  }
  CDialogBar m_bar;
  CToolBar m_toolbar;
  CSplitterWnd m_splitter;
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(LayoutFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(LayoutFrame, CFrameWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

class FrameLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("VELMORA_DESKTOP_IDLE_MS", "1000", 1);
    desktop_ = std::make_unique<vlm::test::TempDesktop>();
    app_ = std::make_unique<CWinApp>("Layout Test");
    app_->AddDocTemplate(
        new CSingleDocTemplate(1, RUNTIME_CLASS(LayoutDoc), RUNTIME_CLASS(LayoutFrame), RUNTIME_CLASS(PaneView)));
    app_->m_nCmdShow = SW_SHOW;
    app_->OnFileNew();
    frame_ = dynamic_cast<LayoutFrame*>(app_->m_pMainWnd);
    ASSERT_NE(frame_, nullptr);
    frame_->MoveWindow(0, 0, 640, 480);
    frame_->GetClientRect(&client_);
  }
  void TearDown() override {
    if (app_->m_pMainWnd != nullptr) app_->m_pMainWnd->DestroyWindow();
    app_.reset();
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    desktop_.reset();
  }
  std::unique_ptr<vlm::test::TempDesktop> desktop_;
  std::unique_ptr<CWinApp> app_;
  LayoutFrame* frame_ = nullptr;
  CRect client_;
};

TEST_F(FrameLayoutTest, ADialogBarDocksOnItsSidesFloatsAndHides) {
  frame_->ShowControlBar(&frame_->m_toolbar, FALSE, FALSE);
  CDialogBar& bar = frame_->m_bar;
  CSplitterWnd& panes = frame_->m_splitter;
  struct Case {
    UINT nDockBarID;
    bool left;
  };
  for (const Case& c : {Case{AFX_IDW_DOCKBAR_RIGHT, false}, Case{AFX_IDW_DOCKBAR_LEFT, true}}) {
    frame_->DockControlBar(&bar, c.nDockBarID);
    CRect rectBar = frame_->placeOf(&bar), rectPanes = frame_->placeOf(&panes);
    EXPECT_FALSE(bar.IsFloating());
    EXPECT_EQ(rectBar.Height(), client_.Height());
    EXPECT_EQ(rectBar.Width(), bar.m_sizeDefault.cx);
    if (c.left) {
      EXPECT_EQ(rectBar.left, client_.left);
      EXPECT_EQ(rectPanes.left, rectBar.right);
      EXPECT_EQ(rectPanes.right, client_.right);
    } else {
      EXPECT_EQ(rectBar.right, client_.right);
      EXPECT_EQ(rectPanes.right, rectBar.left);
      EXPECT_EQ(rectPanes.left, client_.left);
    }
  }

  // Floating: the bar in a small frame of its own, the panes take the
  // whole client area; a double click on its caption docks it back where
  // it was.
  frame_->FloatControlBar(&bar, CPoint(60, 60));
  EXPECT_TRUE(bar.IsFloating());
  ASSERT_NE(bar.m_pFloatFrame, nullptr);
  EXPECT_EQ(bar.GetParent(), bar.m_pFloatFrame);
  EXPECT_TRUE(bar.IsVisible());
  EXPECT_EQ(frame_->placeOf(&panes), client_);
  bar.m_pFloatFrame->SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
  EXPECT_FALSE(bar.IsFloating());
  EXPECT_EQ(bar.m_pFloatFrame, nullptr);
  EXPECT_EQ(bar.GetParent(), frame_);
  EXPECT_EQ(frame_->placeOf(&bar).left, client_.left);

  // Hidden, the panes take its room; shown, it is back on its side.
  frame_->ShowControlBar(&bar, FALSE, FALSE);
  EXPECT_FALSE(bar.IsVisible());
  EXPECT_EQ(frame_->placeOf(&panes), client_);
  frame_->ShowControlBar(&bar, TRUE, FALSE);
  EXPECT_EQ(frame_->placeOf(&panes).left, frame_->placeOf(&bar).right);
}

// The user drags a docked bar with the mouse: let go by the other side it
// may dock on, it docks there; in the middle it floats where it was let
// go; a press that hardly moves, or Escape, leaves it; a press on a
// toolbar's button is the button's.
TEST_F(FrameLayoutTest, TheUserDragsABarToASideOrToFloat) {
  CDialogBar& bar = frame_->m_bar;
  struct Case {
    const char* name;
    int dx;        // how far the pointer goes
    bool escape;
    DWORD side;    // 0: floating
  };
  CRect rectBar = frame_->placeOf(&bar);
  CRect clientLeft;  // the client area below the toolbar
  frame_->GetClientRect(&clientLeft);
  int toRight = clientLeft.right - rectBar.right;
  int toMiddle = toRight / 2;
  for (const Case& c : {Case{"to the right", toRight, false, CBRS_ALIGN_RIGHT},
                        Case{"to the middle", toMiddle, false, 0},
                        Case{"hardly", 1, false, CBRS_ALIGN_LEFT},
                        Case{"cancelled", toRight, true, CBRS_ALIGN_LEFT}}) {
    frame_->DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
    CPoint from(3, 30), to(3 + c.dx, 30);
    bar.PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    if (c.escape) bar.PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    else bar.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    CRect before;
    bar.GetWindowRect(&before);
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    EXPECT_EQ(::GetCapture(), nullptr) << c.name;
    if (c.side == 0) {
      EXPECT_TRUE(bar.IsFloating()) << c.name;
      ASSERT_NE(bar.m_pFloatFrame, nullptr);
      CRect floating;
      bar.m_pFloatFrame->GetWindowRect(&floating);
      EXPECT_EQ(floating.left, before.left + c.dx) << c.name;
    } else {
      EXPECT_FALSE(bar.IsFloating()) << c.name;
      EXPECT_EQ(bar.GetBarStyle() & CBRS_ALIGN_ANY, c.side) << c.name;
    }
  }
  frame_->DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);

  // A toolbar drags from between its buttons only.
  CToolBar& toolbar = frame_->m_toolbar;
  CRect button, gap;
  ASSERT_TRUE(toolbar.SendMessage(TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&button)));
  ASSERT_TRUE(toolbar.SendMessage(TB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&gap)));
  EXPECT_FALSE(toolbar.IsDragPoint(button.CenterPoint()));
  EXPECT_TRUE(toolbar.IsDragPoint(gap.CenterPoint()));
}

TEST_F(FrameLayoutTest, SplitterPanesAreViewsTheUserResizes) {
  CSplitterWnd& panes = frame_->m_splitter;
  ASSERT_EQ(panes.GetColumnCount(), 2);
  CWnd* left = panes.GetPane(0, 0);
  CWnd* right = panes.GetPane(0, 1);
  ASSERT_TRUE(left && right);
  EXPECT_EQ(left->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
  EXPECT_EQ(right->GetDlgCtrlID(), AFX_IDW_PANE_FIRST + 1);
  EXPECT_EQ(frame_->GetActiveView(), left);
  EXPECT_EQ(static_cast<CView*>(left)->GetDocument(), frame_->GetActiveDocument());
  EXPECT_NE(frame_->GetActiveDocument(), nullptr);

  CRect whole;
  panes.GetClientRect(&whole);
  int cx, cxMin;
  panes.GetColumnInfo(0, cx, cxMin);
  EXPECT_EQ(cx, 100);
  EXPECT_EQ(cxMin, 30);
  panes.GetColumnInfo(1, cx, cxMin);
  EXPECT_EQ(cx, whole.Width() - 100 - panes.m_cxSplitter);

  // Dragging the bar: the left column follows the mouse; narrower than its
  // minimum it shows nothing and the right one takes the room.
  struct Drag {
    int toX;
    int leftWidth;
  };
  for (const Drag& d : {Drag{250, 250 - 3}, Drag{20, 0}}) {
    panes.GetColumnInfo(0, cx, cxMin);
    int fromX = cx + 3;  // inside the bar
    panes.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(fromX, 50));
    panes.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(d.toX, 50));
    panes.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(d.toX, 50));
    panes.GetColumnInfo(0, cx, cxMin);
    EXPECT_EQ(cx, d.leftWidth) << "dragged to " << d.toX;
    CRect rectLeft, rectRight;
    left->GetWindowRect(&rectLeft);
    right->GetWindowRect(&rectRight);
    panes.ScreenToClient(&rectLeft);
    panes.ScreenToClient(&rectRight);
    EXPECT_EQ(rectLeft.Width(), d.leftWidth);
    EXPECT_EQ(rectRight.left, d.leftWidth + panes.m_cxSplitter);
    EXPECT_EQ(rectRight.right, whole.right);
    EXPECT_EQ(::GetCapture(), nullptr);
  }
}

// The hourglass of CWaitCursor holds over the frame's windows, nested
// waits included, and the cursor before it comes back at the end.
TEST_F(FrameLayoutTest, AWaitCursorHoldsOverTheFrameUntilItEnds) {
  HCURSOR arrow = ::LoadCursorA(nullptr, IDC_ARROW), wait = ::LoadCursorA(nullptr, IDC_WAIT);
  CWnd* pView = frame_->m_splitter.GetPane(0, 1);
  ASSERT_NE(pView, nullptr);
  // The mouse over the view: what its window asks for.
  auto hover = [&] { pView->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(pView->m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)); };
  ::SetCursor(arrow);
  {
    CWaitCursor outer;
    EXPECT_EQ(::GetCursor(), wait);
    hover();
    EXPECT_EQ(::GetCursor(), wait);
    {
      CWaitCursor inner;
      hover();
      EXPECT_EQ(::GetCursor(), wait);
    }
    EXPECT_EQ(::GetCursor(), wait);  // the outer one still waits
    hover();
    EXPECT_EQ(::GetCursor(), wait);
  }
  EXPECT_EQ(::GetCursor(), arrow);
  hover();
  EXPECT_EQ(::GetCursor(), arrow);  // the view's own cursor again
}

}  // namespace
