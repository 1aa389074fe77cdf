// Print preview in process: the view's pages drawn in its frame in place of
// the view, at the page's scale, with text measured on the printer; the
// bar's buttons turning the pages as far as the view has some; Close,
// Escape, closing the frame and Print putting the view and the frame's bars
// back; a view that refuses to prepare printing leaves the frame as it was.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "afx/afx.h"
#include "testsupport/tempdesktop.h"

namespace {

constexpr int kBarTemplate = 201;  // a child dialog of the test's resources

class PreviewDoc : public CDocument {
  DECLARE_DYNCREATE(PreviewDoc)
};
IMPLEMENT_DYNCREATE(PreviewDoc, CDocument)

// Three pages in MM_LOENGLISH, each an inch square at its top left and a
// word whose width it measures.
class PagedView : public CView {
  DECLARE_DYNCREATE(PagedView)
 public:
  void OnDraw(CDC*) override {}
  void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) override {
    pDC->SetMapMode(MM_LOENGLISH);
    CView::OnPrepareDC(pDC, pInfo);
  }
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override {
    if (m_bRefuse) return FALSE;
    pInfo->SetMaxPage(m_nPages);
    pInfo->m_strOutput = m_output.c_str();
    pInfo->m_bDirect = !pInfo->m_bPreview;  // printed without asking
    return DoPreparePrinting(pInfo);
  }
  void OnBeginPrinting(CDC*, CPrintInfo* pInfo) override { m_log.push_back(pInfo->m_bPreview ? "begin preview" : "begin"); }
  void OnEndPrinting(CDC*, CPrintInfo* pInfo) override { m_log.push_back(pInfo->m_bPreview ? "end preview" : "end"); }
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override {
    m_log.push_back((pInfo->m_bPreview ? "preview " : "print ") + std::to_string(pInfo->m_nCurPage));
    m_bPrinting = pDC->IsPrinting();
    m_rectDraw = pInfo->m_rectDraw;
    pDC->FillSolidRect(CRect(0, 0, 100, -100), RGB(0, 0, 0));
    m_extent = pDC->GetTextExtent("Preview");
    // Where the square's corner lands on the output.
    POINT corner{100, -100};
    ::LPtoDP(pDC->m_hDC, &corner, 1);
    m_corner = corner;
  }
  std::vector<std::string> m_log;
  std::string m_output;
  UINT m_nPages = 3;
  BOOL m_bRefuse = FALSE;
  BOOL m_bPrinting = FALSE;
  CRect m_rectDraw;
  CSize m_extent;
  CPoint m_corner;

  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(PagedView, CView)
BEGIN_MESSAGE_MAP(PagedView, CView)
  ON_COMMAND(ID_FILE_PRINT_PREVIEW, CView::OnFilePrintPreview)
END_MESSAGE_MAP()

// A frame with a status bar and a dialog bar on its left.
class PreviewFrame : public CFrameWnd {
  DECLARE_DYNCREATE(PreviewFrame)
 public:
  int OnCreate(LPCREATESTRUCT lpcs) {
    if (CFrameWnd::OnCreate(lpcs) == -1) return -1;
    static const UINT indicators[] = {ID_SEPARATOR};
    if (!m_status.Create(this) || !m_status.SetIndicators(indicators, 1)) return -1;
    if (!m_bar.Create(this, kBarTemplate, CBRS_LEFT | WS_VISIBLE, AFX_IDW_DIALOGBAR)) return -1;
    return 0;
  }
  CStatusBar m_status;
  CDialogBar m_bar;
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(PreviewFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(PreviewFrame, CFrameWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

class PrintPreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("VELMORA_DESKTOP_IDLE_MS", "1000", 1);
    desktop_ = std::make_unique<vlm::test::TempDesktop>();
    app_ = std::make_unique<CWinApp>("Preview Test");
    app_->AddDocTemplate(
        new CSingleDocTemplate(1, RUNTIME_CLASS(PreviewDoc), RUNTIME_CLASS(PreviewFrame), RUNTIME_CLASS(PagedView)));
    app_->m_nCmdShow = SW_SHOW;
    app_->OnFileNew();
    frame_ = dynamic_cast<PreviewFrame*>(app_->m_pMainWnd);
    ASSERT_NE(frame_, nullptr);
    frame_->MoveWindow(0, 0, 640, 480);
    view_ = dynamic_cast<PagedView*>(frame_->GetActiveView());
    ASSERT_NE(view_, nullptr);
    view_->m_output = files_.path() + "/pages.pdf";
  }
  void TearDown() override {
    if (app_->m_pMainWnd != nullptr) app_->m_pMainWnd->DestroyWindow();
    app_.reset();
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    desktop_.reset();
  }
  std::string log() {
    std::string all;
    for (const std::string& s : view_->m_log) all += (all.empty() ? "" : ", ") + s;
    view_->m_log.clear();
    return all;
  }
  CPreviewView* preview() const { return dynamic_cast<CPreviewView*>(frame_->GetActiveView()); }
  // The idle update of the bars, then whether a preview button is enabled.
  bool enabled(UINT nID) {
    frame_->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    HWND bar = ::GetDlgItem(frame_->m_hWnd, AFX_IDW_PREVIEW_BAR);
    return bar != nullptr && ::IsWindowEnabled(::GetDlgItem(bar, static_cast<int>(nID)));
  }
  void click(UINT nID) {
    HWND bar = ::GetDlgItem(frame_->m_hWnd, AFX_IDW_PREVIEW_BAR);
    ASSERT_NE(bar, nullptr);
    ::SendMessageA(::GetDlgItem(bar, static_cast<int>(nID)), BM_CLICK, 0, 0);
  }
  std::unique_ptr<vlm::test::TempDesktop> desktop_;
  vlm::test::TempDirectory files_;
  std::unique_ptr<CWinApp> app_;
  PreviewFrame* frame_ = nullptr;
  PagedView* view_ = nullptr;
};

TEST_F(PrintPreviewTest, PagesShowInTheFrameAtThePagesScaleAndTurn) {
  frame_->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
  CPreviewView* pPreview = preview();
  ASSERT_NE(pPreview, nullptr);
  EXPECT_EQ(pPreview->GetPrintView(), view_);
  EXPECT_FALSE(view_->IsWindowVisible());
  EXPECT_EQ(view_->GetDlgCtrlID(), AFX_IDW_PANE_SAVE);
  EXPECT_EQ(pPreview->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
  EXPECT_FALSE(frame_->m_bar.IsWindowVisible());
  EXPECT_TRUE(frame_->m_status.IsWindowVisible());
  EXPECT_EQ(frame_->m_status.GetPaneText(0), "Page 1");

  pPreview->UpdateWindow();
  EXPECT_EQ(log(), "begin preview, preview 1");
  EXPECT_TRUE(view_->m_bPrinting);
  // The page's inch lands where the printer's inch is on the sheet shown.
  CRect page = pPreview->GetPageRect();
  int pageCx = 2550;  // the PDF printer's letter page at 300 pixels an inch
  EXPECT_NEAR(view_->m_corner.x, page.left + ::MulDiv(300, page.Width(), pageCx), 1);
  EXPECT_NEAR(view_->m_corner.y, page.top + ::MulDiv(300, page.Width(), pageCx), 1);
  EXPECT_GT(view_->m_rectDraw.right, 800);
  EXPECT_LT(view_->m_rectDraw.bottom, -1000);

  // Text is measured on the printer: as wide as printing measures it.
  CSize previewExtent = view_->m_extent;
  CPrintInfo info;
  info.m_bDirect = TRUE;  // the default printer, without the dialog
  ASSERT_TRUE(view_->PrintDocument(&info));
  EXPECT_EQ(previewExtent, view_->m_extent);
  log();

  // The bar's buttons turn the pages as far as there are some.
  EXPECT_FALSE(enabled(ID_PREVIEW_PREV));
  EXPECT_TRUE(enabled(ID_PREVIEW_NEXT));
  click(ID_PREVIEW_NEXT);
  click(ID_PREVIEW_NEXT);
  EXPECT_EQ(pPreview->GetCurrentPage(), 3u);
  EXPECT_EQ(frame_->m_status.GetPaneText(0), "Page 3");
  EXPECT_FALSE(enabled(ID_PREVIEW_NEXT));
  EXPECT_TRUE(enabled(ID_PREVIEW_PREV));
  pPreview->UpdateWindow();
  EXPECT_EQ(log(), "preview 3");
  click(ID_PREVIEW_PREV);
  EXPECT_EQ(pPreview->GetCurrentPage(), 2u);

  // Close: the view, its id and the bars as they were.
  click(ID_PREVIEW_CLOSE);
  EXPECT_EQ(frame_->GetActiveView(), view_);
  EXPECT_TRUE(view_->IsWindowVisible());
  EXPECT_EQ(view_->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
  EXPECT_TRUE(frame_->m_bar.IsWindowVisible());
  EXPECT_EQ(::GetDlgItem(frame_->m_hWnd, AFX_IDW_PREVIEW_BAR), nullptr);
  EXPECT_EQ(log(), "end preview");
}

TEST_F(PrintPreviewTest, PrintFromThePreviewAndARefusal) {
  // Print closes the preview and prints every page.
  view_->m_nPages = 2;
  frame_->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
  ASSERT_NE(preview(), nullptr);
  click(ID_PREVIEW_PRINT);
  EXPECT_EQ(frame_->GetActiveView(), view_);
  EXPECT_EQ(log(), "begin preview, end preview, begin, print 1, print 2, end");
  EXPECT_EQ(vlm::test::readFile(view_->m_output).substr(0, 4), "%PDF");

  // The menu's Print does the same; the document stays the frame's.
  frame_->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
  ASSERT_NE(preview(), nullptr);
  EXPECT_EQ(frame_->GetActiveDocument(), view_->GetDocument());
  frame_->SendMessage(WM_COMMAND, ID_FILE_PRINT);
  EXPECT_EQ(frame_->GetActiveView(), view_);
  EXPECT_EQ(log(), "begin preview, end preview, begin, print 1, print 2, end");

  // Escape, or closing the frame, ends the preview only.
  for (bool escape : {true, false}) {
    frame_->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    CPreviewView* pPreview = preview();
    ASSERT_NE(pPreview, nullptr);
    if (escape) {
      MSG msg{pPreview->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
      EXPECT_TRUE(pPreview->PreTranslateMessage(&msg));
    } else {
      frame_->SendMessage(WM_CLOSE);
    }
    EXPECT_EQ(frame_->GetActiveView(), view_);
    EXPECT_TRUE(::IsWindow(frame_->m_hWnd));
  }

  // A view that will not prepare printing keeps its place.
  log();
  view_->m_bRefuse = TRUE;
  frame_->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
  EXPECT_EQ(frame_->GetActiveView(), view_);
  EXPECT_TRUE(view_->IsWindowVisible());
  EXPECT_TRUE(frame_->m_bar.IsWindowVisible());
  EXPECT_EQ(log(), "");
}

}  // namespace
