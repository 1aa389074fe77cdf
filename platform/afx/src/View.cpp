// CView: a document's window in a frame, its painting, updates and
// printing onto the printer.
#include <algorithm>

#include "afx/afxwin.h"
#include "kernel/winbase.h"

// Ties a window to a document and carries the document's drawing to the screen and to the printer.
// OnCreate joins the view to the document named in the creation context, and the destructor takes
// it out again. Both OnPaint and the print loop prepare the device context with OnPrepareDC before
// they reach OnDraw. A print command goes from OnFilePrint to PrintDocument, which has the printer
// and pages chosen through OnPreparePrinting and then runs the job page by page. One CPrintInfo
// carries the page range, the current page and the output file through all these calls.
IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
  ON_WM_CREATE()
  ON_WM_PAINT()
  ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
  ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
  ON_COMMAND(ID_FILE_PRINT_DIRECT, OnFilePrint)
END_MESSAGE_MAP()

// The print dialog of a job: the pages the view has, no selection.
CPrintInfo::CPrintInfo() : m_pPD(new CPrintDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION)) {}

CPrintInfo::~CPrintInfo() {
  // Settings the dialog made for the job alone (not the application's).
  CWinApp* pApp = AfxGetApp();
  PRINTDLG& pd = m_pPD->m_pd;
  // The application's own handles must survive the job, because CWinApp frees them in its
  // destructor.
  if (pd.hDevMode != nullptr && (pApp == nullptr || pd.hDevMode != pApp->m_hDevMode)) ::GlobalFree(pd.hDevMode);
  if (pd.hDevNames != nullptr && (pApp == nullptr || pd.hDevNames != pApp->m_hDevNames)) ::GlobalFree(pd.hDevNames);
  delete m_pPD;
}

CView::~CView() {
  // Without this the document would keep a pointer to a deleted view.
  if (m_pDocument != nullptr) m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
  if (cs.lpszClass == nullptr)
    cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursorA(nullptr, IDC_ARROW),
                                       reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_WINDOW + 1)));
  return CWnd::PreCreateWindow(cs);
}

int CView::OnCreate(LPCREATESTRUCT lpcs) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  // The creation parameter is read as a CCreateContext, so whoever creates a view must pass one or
  // null. With null the view starts without a document.
  auto* pContext = static_cast<CCreateContext*>(lpcs->lpCreateParams);
  if (pContext != nullptr && pContext->m_pCurrentDoc != nullptr) pContext->m_pCurrentDoc->AddView(this);
  return 0;
}

// The view deletes itself once its window is gone, so it must be made with new and not be touched
// after DestroyWindow.
void CView::PostNcDestroy() { delete this; }

void CView::OnPaint() {
  // CPaintDC validates the invalid area even if OnDraw draws nothing; otherwise WM_PAINT would
  // keep coming.
  CPaintDC dc(this);
  OnPrepareDC(&dc);
  OnDraw(&dc);
}

void CView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  // Without a page count the document prints on one page.
  if (pInfo != nullptr && pDC != nullptr && pDC->IsPrinting() && pInfo->GetMaxPage() == 0xFFFF)
    pInfo->m_bContinuePrinting = pInfo->m_nCurPage == pInfo->GetFromPage();
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM) {
  OnInitialUpdate();
  return 0;
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView* pSender, LPARAM, CObject*) {
  // The view that made the change is taken to show it already. OnInitialUpdate passes null as the
  // sender, so there the whole view is repainted.
  if (pSender != this) Invalidate(TRUE);
}

void CView::OnActivateView(BOOL, CView*, CView*) {}

BOOL CView::IsSelected(const CObject*) const { return FALSE; }

DWORD CView::OnDragEnter(COleDataObject*, DWORD, CPoint) { return 0; }  // DROPEFFECT_NONE
DWORD CView::OnDragOver(COleDataObject*, DWORD, CPoint) { return 0; }
void CView::OnDragLeave() {}
BOOL CView::OnDrop(COleDataObject*, DWORD, CPoint) { return FALSE; }
// -1 says that the drop was not handled here, which leaves it to OnDrop.
DWORD CView::OnDropEx(COleDataObject*, DWORD, DWORD, CPoint) { return static_cast<DWORD>(-1); }
DWORD CView::OnDragScroll(DWORD, CPoint) { return 0x80000000; }  // DROPEFFECT_SCROLL

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The view's own handlers come first; a command they leave alone goes on to the document.
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return m_pDocument != nullptr && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---- printing -------------------------------------------------------------------------------

BOOL CView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo) {
  CWinApp* pApp = AfxGetApp();
  PRINTDLG& pd = pInfo->m_pPD->m_pd;
  // The pages the view said it has, offered to the user.
  pd.nMinPage = static_cast<WORD>(pInfo->GetMinPage());
  pd.nMaxPage = static_cast<WORD>(std::min<UINT>(pInfo->GetMaxPage(), 0xFFFF));
  // std::clamp below needs a lower bound no greater than the upper one.
  if (pd.nMaxPage < pd.nMinPage) pd.nMaxPage = pd.nMinPage;
  pd.nFromPage = static_cast<WORD>(std::clamp<UINT>(pInfo->GetFromPage(), pd.nMinPage, pd.nMaxPage));
  pd.nToPage = static_cast<WORD>(std::clamp<UINT>(pInfo->GetToPage(), pd.nFromPage, pd.nMaxPage));
  if (pInfo->m_bPreview || pInfo->m_bDirect) {
    // The application's printer, without asking.
    if (pApp == nullptr || !pApp->GetPrinterDeviceDefaults(&pd)) {
      if (!pInfo->m_pPD->GetDefaults()) return FALSE;
    }
    // The defaults can name a printer without opening a device context for it.
    if (pd.hDC == nullptr) pd.hDC = pInfo->m_pPD->CreatePrinterDC();
  } else {
    pd.Flags |= PD_RETURNDC;
    pd.Flags &= ~PD_RETURNIC;
    INT_PTR nResult = pApp != nullptr ? pApp->DoPrintDialog(pInfo->m_pPD) : pInfo->m_pPD->DoModal();
    if (nResult != IDOK) return FALSE;
    if ((pd.Flags & PD_PRINTTOFILE) && !PromptForPrintFile(pInfo)) return FALSE;
    // The pages chosen.
    if (pd.Flags & PD_PAGENUMS) {
      // A chosen range replaces the view's own; otherwise the job runs over all the pages the view
      // stated.
      pInfo->m_nFromPage = pd.nFromPage;
      pInfo->m_nToPage = pd.nToPage;
    } else {
      pInfo->m_nFromPage = pInfo->GetMinPage();
      pInfo->m_nToPage = pInfo->GetMaxPage();
    }
  }
  return pd.hDC != nullptr;
}

BOOL CView::PromptForPrintFile(CPrintInfo* pInfo) {
  CString filter;
  AfxLoadStringOrBuiltin(AFX_IDS_PRINTFILTER, filter);
  filter += "|*.pdf||";
  CString name = m_pDocument != nullptr ? m_pDocument->SuggestedFileName() : CString();
  int dot = name.ReverseFind('.');
  // "report.txt" becomes "report" and then "report.pdf". A dot in first place is part of the name
  // and stays.
  if (dot > 0) name = name.Left(dot);
  if (!name.IsEmpty()) name += ".pdf";
  CFileDialog dlg(FALSE, "pdf", name, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST, filter);
  if (dlg.DoModal() != IDOK) return FALSE;
  pInfo->m_strOutput = dlg.GetPathName();
  return TRUE;
}

void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}
void CView::OnPrint(CDC* pDC, CPrintInfo*) { OnDraw(pDC); }
void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

BOOL CView::PrintDocument(CPrintInfo* pInfo) {
  // A cancelled dialog ends here too, so FALSE comes back without a message.
  if (!OnPreparePrinting(pInfo)) return FALSE;
  // The printer DoPreparePrinting chose (the dialog's or the default's).
  CDC dcPrint;
  HDC hDC = pInfo->m_pPD->CreatePrinterDC();
  if (hDC == nullptr || !dcPrint.Attach(hDC)) {
    if (hDC != nullptr) ::DeleteDC(hDC);
    AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
    return FALSE;
  }
  dcPrint.m_bPrinting = TRUE;
  // docInfo points into this string and into m_strOutput, so both must live until StartDoc has
  // returned.
  CString title = m_pDocument ? m_pDocument->GetTitle() : CString();
  DOCINFOA docInfo{};
  docInfo.cbSize = sizeof docInfo;
  docInfo.lpszDocName = title;
  docInfo.lpszOutput = pInfo->m_strOutput.IsEmpty() ? nullptr : static_cast<LPCTSTR>(pInfo->m_strOutput);
  // Runs before StartDoc and before the page range is read, so an override can still set the page
  // count from the printer's measures.
  OnBeginPrinting(&dcPrint, pInfo);
  if (dcPrint.StartDoc(&docInfo) == SP_ERROR) {
    // Each OnBeginPrinting gets its OnEndPrinting, on failure too, so that what the view made for
    // the job can be released.
    OnEndPrinting(&dcPrint, pInfo);
    AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
    return FALSE;
  }
  // The range is cut to the pages that exist: 0 to 9 in a document of pages 1 to 5 prints 1 to 5.
  UINT nStart = pInfo->GetFromPage() < pInfo->GetMinPage() ? pInfo->GetMinPage() : pInfo->GetFromPage();
  UINT nEnd = pInfo->GetToPage() > pInfo->GetMaxPage() ? pInfo->GetMaxPage() : pInfo->GetToPage();
  BOOL bError = FALSE;
  for (pInfo->m_nCurPage = nStart; pInfo->m_nCurPage <= nEnd; pInfo->m_nCurPage++) {
    OnPrepareDC(&dcPrint, pInfo);
    // The view may end the job here, before StartPage, so no blank page comes out. With the
    // default OnPrepareDC and no page count, a job from page 1 goes on at page 1 and stops at page
    // 2.
    if (!pInfo->m_bContinuePrinting) break;
    pInfo->m_rectDraw.SetRect(0, 0, dcPrint.GetDeviceCaps(HORZRES), dcPrint.GetDeviceCaps(VERTRES));
    // The page size in pixels becomes logical units under the mapping OnPrepareDC has just set.
    dcPrint.DPtoLP(&pInfo->m_rectDraw);
    if (dcPrint.StartPage() < 0) {
      bError = TRUE;
      break;
    }
    // A page starts with the device's own settings: prepare it again.
    OnPrepareDC(&dcPrint, pInfo);
    OnPrint(&dcPrint, pInfo);
    if (dcPrint.EndPage() < 0) {
      bError = TRUE;
      break;
    }
  }
  // A failed page discards the whole job, while a job the view ended early is closed normally.
  if (bError) dcPrint.AbortDoc();
  else dcPrint.EndDoc();
  OnEndPrinting(&dcPrint, pInfo);
  if (bError) AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
  return !bError;
}

void CView::OnFilePrint() {
  // Print asks in the print dialog; Print Direct takes the application's
  // printer as it is.
  CPrintInfo printInfo;
  const MSG* pMsg = GetCurrentMessage();
  // Both print commands share this handler, so the message being handled has to tell which of them
  // it was.
  printInfo.m_bDirect = pMsg != nullptr && pMsg->message == WM_COMMAND && LOWORD(pMsg->wParam) == ID_FILE_PRINT_DIRECT;
  PrintDocument(&printInfo);
}

void CView::OnFilePrintPreview() { CPreviewView::DoPrintPreview(this); }
