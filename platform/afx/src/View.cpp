// CView: a document's window in a frame, its painting, updates and
// printing onto the printer.
#include "afx/afxwin.h"
#include "kernel/winbase.h"

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
  ON_WM_CREATE()
  ON_WM_PAINT()
  ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
  ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
  ON_COMMAND(ID_FILE_PRINT_DIRECT, OnFilePrint)
END_MESSAGE_MAP()

CPrintInfo::CPrintInfo() = default;

CView::~CView() {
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
  auto* pContext = static_cast<CCreateContext*>(lpcs->lpCreateParams);
  if (pContext != nullptr && pContext->m_pCurrentDoc != nullptr) pContext->m_pCurrentDoc->AddView(this);
  return 0;
}

void CView::PostNcDestroy() { delete this; }

void CView::OnPaint() {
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
  if (pSender != this) Invalidate(TRUE);
}

void CView::OnActivateView(BOOL, CView*, CView*) {}

BOOL CView::IsSelected(const CObject*) const { return FALSE; }

DWORD CView::OnDragEnter(COleDataObject*, DWORD, CPoint) { return 0; }  // DROPEFFECT_NONE
DWORD CView::OnDragOver(COleDataObject*, DWORD, CPoint) { return 0; }
void CView::OnDragLeave() {}
BOOL CView::OnDrop(COleDataObject*, DWORD, CPoint) { return FALSE; }
DWORD CView::OnDropEx(COleDataObject*, DWORD, DWORD, CPoint) { return static_cast<DWORD>(-1); }
DWORD CView::OnDragScroll(DWORD, CPoint) { return 0x80000000; }  // DROPEFFECT_SCROLL

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return m_pDocument != nullptr && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---- printing -------------------------------------------------------------------------------

BOOL CView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo) {
  // The default printer, the PDF printer, writes where the job says: the
  // document's name as a PDF file in the temporary folder unless chosen.
  if (pInfo->m_strOutput.IsEmpty()) {
    char dir[MAX_PATH] = "";
    ::GetTempPathA(MAX_PATH, dir);
    CString title = m_pDocument ? m_pDocument->GetTitle() : CString("Document");
    // The title is the user's: keep it one plain file name.
    for (int i = 0; i < title.GetLength(); i++) {
      char c = title[i];
      if (c == '\\' || c == '/' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|')
        title.SetAt(i, '_');
    }
    if (title.IsEmpty() || title == "." || title == "..") title = "Document";
    pInfo->m_strOutput = CString(dir) + title + ".pdf";
  }
  return TRUE;
}

void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}
void CView::OnPrint(CDC* pDC, CPrintInfo*) { OnDraw(pDC); }
void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

BOOL CView::PrintDocument(CPrintInfo* pInfo) {
  if (!OnPreparePrinting(pInfo)) return FALSE;
  CDC dcPrint;
  if (!dcPrint.CreateDC("WINSPOOL", "PDF", nullptr, nullptr)) {
    AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
    return FALSE;
  }
  dcPrint.m_bPrinting = TRUE;
  CString title = m_pDocument ? m_pDocument->GetTitle() : CString();
  DOCINFOA docInfo{};
  docInfo.cbSize = sizeof docInfo;
  docInfo.lpszDocName = title;
  docInfo.lpszOutput = pInfo->m_strOutput;
  OnBeginPrinting(&dcPrint, pInfo);
  if (dcPrint.StartDoc(&docInfo) == SP_ERROR) {
    OnEndPrinting(&dcPrint, pInfo);
    AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
    return FALSE;
  }
  UINT nStart = pInfo->GetFromPage() < pInfo->GetMinPage() ? pInfo->GetMinPage() : pInfo->GetFromPage();
  UINT nEnd = pInfo->GetToPage() > pInfo->GetMaxPage() ? pInfo->GetMaxPage() : pInfo->GetToPage();
  BOOL bError = FALSE;
  for (pInfo->m_nCurPage = nStart; pInfo->m_nCurPage <= nEnd; pInfo->m_nCurPage++) {
    OnPrepareDC(&dcPrint, pInfo);
    if (!pInfo->m_bContinuePrinting) break;
    pInfo->m_rectDraw.SetRect(0, 0, dcPrint.GetDeviceCaps(HORZRES), dcPrint.GetDeviceCaps(VERTRES));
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
  if (bError) dcPrint.AbortDoc();
  else dcPrint.EndDoc();
  OnEndPrinting(&dcPrint, pInfo);
  if (bError) AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
  return !bError;
}

void CView::OnFilePrint() {
  CPrintInfo printInfo;
  printInfo.m_bDirect = TRUE;
  PrintDocument(&printInfo);
}

void CView::OnFilePrintPreview() { CPreviewView::DoPrintPreview(this); }
