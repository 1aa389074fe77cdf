// CPreviewView: a print view's pages on the screen, in its frame, in place
// of the view, with a bar of its own above them.
#include <algorithm>

#include "afx/afxwin.h"

IMPLEMENT_DYNAMIC(CPreviewView, CView)

namespace {

constexpr int kBarHeight = 30;
constexpr int kButtonWidth = 84;
constexpr int kButtonHeight = 22;
constexpr int kMargin = 12;   // around the page
constexpr int kShadow = 3;

struct PreviewButton {
  UINT nID;
  const char* text;
};
const PreviewButton kButtons[] = {
    {ID_PREVIEW_PRINT, "&Print..."},
    {ID_PREVIEW_NEXT, "&Next Page"},
    {ID_PREVIEW_PREV, "Pre&v Page"},
    {ID_PREVIEW_CLOSE, "&Close"},
};

// The bar across the top of the preview: its buttons' commands go to the
// frame and from there to the preview, the active view; their states
// follow the same route at idle.
class PreviewBar : public CControlBar {
 public:
  BOOL Create(CFrameWnd* pFrame) {
    m_dwStyle = CBRS_TOP | CBRS_BORDER_BOTTOM;
    m_bAutoDelete = TRUE;
    LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursorA(nullptr, IDC_ARROW),
                                      reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_BTNFACE + 1)));
    if (!CreateEx(0, cls, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), pFrame,
                  AFX_IDW_PREVIEW_BAR))
      return FALSE;
    SetOwner(pFrame);
    HGDIOBJ hFont = ::GetStockObject(DEFAULT_GUI_FONT);
    int x = 4;
    for (const PreviewButton& b : kButtons) {
      HWND hButton = ::CreateWindowExA(0, "Button", b.text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, x,
                                       (kBarHeight - kButtonHeight) / 2, kButtonWidth, kButtonHeight, m_hWnd,
                                       reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(b.nID)), nullptr, nullptr);
      if (hButton != nullptr && hFont != nullptr)
        ::SendMessageA(hButton, WM_SETFONT, reinterpret_cast<WPARAM>(hFont), FALSE);
      x += kButtonWidth + 4;
    }
    return TRUE;
  }
  CSize CalcFixedLayout(BOOL, BOOL) override { return CSize(32767, kBarHeight); }
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override {
    AfxUpdateDialogControls(this, pTarget, bDisableIfNoHndler);
  }
};

}  // namespace

BEGIN_MESSAGE_MAP(CPreviewView, CView)
  ON_WM_ERASEBKGND()
  ON_WM_SIZE()
  ON_COMMAND(ID_PREVIEW_NEXT, OnNextPage)
  ON_COMMAND(ID_PREVIEW_PREV, OnPrevPage)
  ON_COMMAND(ID_PREVIEW_CLOSE, OnPreviewClose)
  ON_COMMAND(ID_PREVIEW_PRINT, OnPreviewPrint)
  ON_COMMAND(ID_FILE_PRINT, OnPreviewPrint)
  ON_UPDATE_COMMAND_UI(ID_PREVIEW_NEXT, OnUpdateNextPage)
  ON_UPDATE_COMMAND_UI(ID_PREVIEW_PREV, OnUpdatePrevPage)
END_MESSAGE_MAP()

CPreviewView::CPreviewView() = default;

CPreviewView::~CPreviewView() {
  // Not one of the document's views, which may have gone first with the
  // frame.
  m_pDocument = nullptr;
  delete m_pPreviewDC;
  delete m_pPreviewInfo;
}

BOOL CPreviewView::DoPrintPreview(CView* pPrintView) {
  if (pPrintView == nullptr || pPrintView->m_hWnd == nullptr) return FALSE;
  CFrameWnd* pFrame = pPrintView->GetParentFrame();
  if (pFrame == nullptr) return FALSE;

  auto* pView = new CPreviewView;
  pView->m_pPrintView = pPrintView;
  pView->m_pFrame = pFrame;
  // The document's commands still reach it (and the frame's title keeps
  // its name), though the preview is none of its views.
  pView->m_pDocument = pPrintView->GetDocument();
  pView->m_pPreviewInfo = new CPrintInfo;
  pView->m_pPreviewInfo->m_bPreview = TRUE;
  if (!pPrintView->OnPreparePrinting(pView->m_pPreviewInfo)) {
    delete pView;
    return FALSE;
  }
  // The printer the job would print on measures the pages.
  HDC hDC = pView->m_pPreviewInfo->m_pPD->CreatePrinterDC();
  if (hDC == nullptr || !pView->m_dcPrint.Attach(hDC)) {
    if (hDC != nullptr) ::DeleteDC(hDC);
    delete pView;
    AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
    return FALSE;
  }
  pView->m_pPreviewDC = new CPreviewDC;
  pView->m_pPreviewDC->SetAttribDC(pView->m_dcPrint.m_hDC);

  // The frame's bars (but the status bar, which tells the page) and the
  // view step aside; the preview takes the view's place and id.
  for (CControlBar* pBar : pFrame->m_listControlBars) {
    if (pBar->IsVisible() && pBar->GetDlgCtrlID() != AFX_IDW_STATUS_BAR) {
      pView->m_hiddenBars.push_back(pBar);
      pFrame->ShowControlBar(pBar, FALSE, TRUE);
    }
  }
  pPrintView->ShowWindow(SW_HIDE);
  pPrintView->SetDlgCtrlID(AFX_IDW_PANE_SAVE);
  CRect rect;
  pFrame->GetClientRect(&rect);
  if (!pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, pFrame, AFX_IDW_PANE_FIRST)) {
    // Create failed: the window never existed, so the object is still ours.
    pPrintView->SetDlgCtrlID(AFX_IDW_PANE_FIRST);
    pPrintView->ShowWindow(SW_SHOW);
    for (CControlBar* pBar : pView->m_hiddenBars) pFrame->ShowControlBar(pBar, TRUE, TRUE);
    pFrame->RecalcLayout();
    delete pView;
    return FALSE;
  }
  auto* pBar = new PreviewBar;
  if (!pBar->Create(pFrame)) {
    delete pBar;
    pBar = nullptr;
  }
  pView->m_pToolBar = pBar;

  // The page's setup, as for the printer.
  pView->m_pPreviewDC->SetOutputDC(pView->m_dcPrint.m_hDC);
  pPrintView->OnBeginPrinting(pView->m_pPreviewDC, pView->m_pPreviewInfo);
  pView->m_pPreviewDC->ReleaseOutputDC();

  pFrame->SetActiveView(pView);
  pFrame->RecalcLayout();
  UINT nStart = std::max(pView->m_pPreviewInfo->GetFromPage(), pView->m_pPreviewInfo->GetMinPage());
  pView->SetCurrentPage(nStart);
  pView->SetFocus();
  return TRUE;
}

CRect CPreviewView::GetPageRect() const {
  CRect client;
  GetClientRect(&client);
  int pageCx = m_dcPrint.GetDeviceCaps(HORZRES), pageCy = m_dcPrint.GetDeviceCaps(VERTRES);
  int roomCx = std::max(1, client.Width() - 2 * kMargin - kShadow);
  int roomCy = std::max(1, client.Height() - 2 * kMargin - kShadow);
  if (pageCx <= 0 || pageCy <= 0) return CRect(kMargin, kMargin, kMargin + roomCx, kMargin + roomCy);
  // As large as the room lets it, the page's own shape, centred across.
  int cx = roomCx, cy = ::MulDiv(roomCx, pageCy, pageCx);
  if (cy > roomCy) {
    cy = roomCy;
    cx = ::MulDiv(roomCy, pageCx, pageCy);
  }
  int left = client.left + (client.Width() - cx) / 2;
  return CRect(left, client.top + kMargin, left + cx, client.top + kMargin + cy);
}

BOOL CPreviewView::HasPage(UINT nPage) {
  if (nPage < m_pPreviewInfo->GetMinPage() || nPage > m_pPreviewInfo->GetMaxPage()) return FALSE;
  if (m_pPreviewInfo->GetMaxPage() != 0xFFFF) return TRUE;
  // Pages not counted: the view says in OnPrepareDC whether it has one.
  UINT nCurrent = m_pPreviewInfo->m_nCurPage;
  m_pPreviewInfo->m_nCurPage = nPage;
  m_pPreviewInfo->m_bContinuePrinting = TRUE;
  int nSaved = m_dcPrint.SaveDC();
  m_pPreviewDC->SetOutputDC(m_dcPrint.m_hDC);
  m_pPrintView->OnPrepareDC(m_pPreviewDC, m_pPreviewInfo);
  m_pPreviewDC->ReleaseOutputDC();
  m_dcPrint.RestoreDC(nSaved);
  BOOL bHas = m_pPreviewInfo->m_bContinuePrinting;
  m_pPreviewInfo->m_nCurPage = nCurrent;
  m_pPreviewInfo->m_bContinuePrinting = TRUE;
  return bHas;
}

void CPreviewView::SetCurrentPage(UINT nPage) {
  if (!HasPage(nPage)) return;
  m_nCurrentPage = nPage;
  ShowPageNumber();
  Invalidate(TRUE);
}

void CPreviewView::ShowPageNumber() {
  CString format;
  AfxLoadStringOrBuiltin(AFX_IDS_PRINTPAGENUM, format);
  CString text;
  text.Format(format, m_nCurrentPage);
  m_pPreviewInfo->m_strPageDesc = text;
  if (m_pFrame != nullptr) m_pFrame->SetMessageText(text);
}

BOOL CPreviewView::OnEraseBkgnd(CDC*) { return TRUE; }  // OnDraw fills everything

void CPreviewView::OnSize(UINT, int, int) { Invalidate(TRUE); }

void CPreviewView::OnDraw(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  pDC->FillSolidRect(&client, ::GetSysColor(COLOR_APPWORKSPACE));
  if (m_pPreviewInfo == nullptr || m_pPrintView == nullptr) return;

  // The sheet of paper, with a shadow.
  CRect page = GetPageRect();
  CRect shadow = page;
  shadow.OffsetRect(kShadow, kShadow);
  pDC->FillSolidRect(&shadow, ::GetSysColor(COLOR_3DDKSHADOW));
  pDC->FillSolidRect(&page, RGB(255, 255, 255));
  CBrush frame(RGB(0, 0, 0));
  CRect border = page;
  border.InflateRect(1, 1);
  pDC->FrameRect(&border, &frame);

  // The view draws the page as for the printer, scaled into the sheet.
  int nSavedOutput = ::SaveDC(pDC->m_hDC);
  int nSavedPrinter = m_dcPrint.SaveDC();
  ::IntersectClipRect(pDC->m_hDC, page.left, page.top, page.right, page.bottom);
  m_pPreviewDC->SetScaleRatio(page.Width(), std::max(1, m_dcPrint.GetDeviceCaps(HORZRES)));
  m_pPreviewDC->SetTopLeftOffset(CSize(page.left, page.top));
  m_pPreviewDC->SetOutputDC(pDC->m_hDC);
  m_pPreviewInfo->m_nCurPage = m_nCurrentPage;
  m_pPreviewInfo->m_bContinuePrinting = TRUE;
  m_pPrintView->OnPrepareDC(m_pPreviewDC, m_pPreviewInfo);
  if (m_pPreviewInfo->m_bContinuePrinting) {
    m_pPreviewInfo->m_rectDraw.SetRect(0, 0, m_dcPrint.GetDeviceCaps(HORZRES), m_dcPrint.GetDeviceCaps(VERTRES));
    m_pPreviewDC->DPtoLP(&m_pPreviewInfo->m_rectDraw);
    m_pPrintView->OnPrint(m_pPreviewDC, m_pPreviewInfo);
  }
  m_pPreviewDC->ReleaseOutputDC();
  m_dcPrint.RestoreDC(nSavedPrinter);
  ::RestoreDC(pDC->m_hDC, nSavedOutput);
}

void CPreviewView::OnNextPage() { SetCurrentPage(m_nCurrentPage + 1); }

void CPreviewView::OnPrevPage() {
  if (m_nCurrentPage > 1) SetCurrentPage(m_nCurrentPage - 1);
}

void CPreviewView::OnUpdateNextPage(CCmdUI* pCmdUI) { pCmdUI->Enable(HasPage(m_nCurrentPage + 1)); }

void CPreviewView::OnUpdatePrevPage(CCmdUI* pCmdUI) {
  pCmdUI->Enable(m_nCurrentPage > 1 && HasPage(m_nCurrentPage - 1));
}

void CPreviewView::OnPreviewClose() { ClosePreview(); }

void CPreviewView::OnPreviewPrint() {
  // The job goes to the printer from the view, once it is back.
  CView* pPrintView = m_pPrintView;
  ClosePreview();
  pPrintView->SendMessage(WM_COMMAND, ID_FILE_PRINT);
}

BOOL CPreviewView::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
    ClosePreview();
    return TRUE;
  }
  return CView::PreTranslateMessage(pMsg);
}

void CPreviewView::ClosePreview() {
  CView* pPrintView = m_pPrintView;
  CFrameWnd* pFrame = m_pFrame;
  if (pPrintView == nullptr || pFrame == nullptr) return;
  m_pPrintView = nullptr;

  m_pPreviewDC->SetOutputDC(m_dcPrint.m_hDC);
  pPrintView->OnEndPrinting(m_pPreviewDC, m_pPreviewInfo);
  m_pPreviewDC->ReleaseOutputDC();

  if (m_pToolBar != nullptr) {
    m_pToolBar->DestroyWindow();  // deletes itself
    m_pToolBar = nullptr;
  }
  pPrintView->SetDlgCtrlID(AFX_IDW_PANE_FIRST);
  pPrintView->ShowWindow(SW_SHOW);
  for (CControlBar* pBar : m_hiddenBars) pFrame->ShowControlBar(pBar, TRUE, TRUE);
  m_hiddenBars.clear();
  pFrame->SetActiveView(pPrintView);
  pFrame->SetMessageText(AFX_IDS_IDLEMESSAGE);
  DestroyWindow();  // deletes this view
  pFrame->RecalcLayout();
}
