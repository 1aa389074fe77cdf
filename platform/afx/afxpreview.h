// Print preview: the pages a view prints, drawn on the screen in its frame
// in place of the view, with a bar to turn the pages, print or close.
//
// ID_FILE_PRINT_PREVIEW on a view (CView::OnFilePrintPreview) starts it:
// the view prepares printing as for the printer (m_bPreview set), the
// view and the frame's bars but the status bar are hidden, and a
// CPreviewView shows one page at a time as the view's OnPrepareDC and
// OnPrint draw it, its number in the status bar. The page is
// drawn through a CPreviewDC: the mapping and the fonts are set on the
// printer, where text is measured, and mirrored onto the screen at the
// scale of the page shown. ID_PREVIEW_NEXT and ID_PREVIEW_PREV turn the
// pages, ID_PREVIEW_PRINT (and ID_FILE_PRINT) closes the preview and
// prints, ID_PREVIEW_CLOSE, Escape and closing the frame put the view back
// as it was. The preview routes commands to the view's document.
#pragma once

#include "afx/afxdoc.h"
#include "afx/afxext.h"

// A context whose output is the screen and whose attribute context is the
// printer. The output's mapping follows the printer's, scaled by
// SetScaleRatio and moved to the page's top left on the screen.
class CPreviewDC : public CDC {
  DECLARE_DYNAMIC(CPreviewDC)
 public:
  CPreviewDC() { m_bPrinting = TRUE; }
  // Neither context is this object's: both stay when it goes.
  ~CPreviewDC() override;

  void SetAttribDC(HDC hDC) { m_hAttribDC = hDC; }
  void SetOutputDC(HDC hDC);
  void ReleaseOutputDC() { m_hDC = nullptr; }
  // Screen pixels for printer pixels (nNumerator / nDenominator), and
  // where the page's top left is on the screen.
  void SetScaleRatio(int nNumerator, int nDenominator);
  void SetTopLeftOffset(CSize sizeTopLeft);

  int SaveDC() override;
  BOOL RestoreDC(int nSavedDC) override;
  CFont* SelectObject(CFont* pFont) override;
  using CDC::SelectObject;
  CGdiObject* SelectStockObject(int nIndex) override;
  int SetMapMode(int nMapMode) override;
  CPoint SetViewportOrg(int x, int y) override;
  using CDC::SetViewportOrg;
  CPoint OffsetViewportOrg(int nWidth, int nHeight) override;
  CSize SetViewportExt(int x, int y) override;
  using CDC::SetViewportExt;
  CPoint SetWindowOrg(int x, int y) override;
  using CDC::SetWindowOrg;
  CPoint OffsetWindowOrg(int nWidth, int nHeight) override;
  CSize SetWindowExt(int x, int y) override;
  using CDC::SetWindowExt;

 protected:
  // The printer's mapping onto the output, scaled and moved.
  void MirrorMappingMode();

  int m_nScaleNum = 1;
  int m_nScaleDen = 1;
  CSize m_sizeTopLeft;
};

// The preview of a print view's pages in its frame.
class CPreviewView : public CView {
  DECLARE_DYNAMIC(CPreviewView)
 public:
  CPreviewView();
  ~CPreviewView() override;

  // Starts previewing pPrintView's pages in its frame; FALSE (and nothing
  // changed) when the view refused to prepare printing or the printer
  // cannot be reached.
  static BOOL DoPrintPreview(CView* pPrintView);

  UINT GetCurrentPage() const { return m_nCurrentPage; }
  CView* GetPrintView() const { return m_pPrintView; }
  CPrintInfo* GetPrintInfo() const { return m_pPreviewInfo; }
  // Where the page is drawn in the client area.
  CRect GetPageRect() const;
  virtual void SetCurrentPage(UINT nPage);
  // Ends the preview: the view and bars as they were; this view goes.
  virtual void ClosePreview();

  void OnDraw(CDC* pDC) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  afx_msg void OnNextPage();
  afx_msg void OnPrevPage();
  afx_msg void OnPreviewClose();
  afx_msg void OnPreviewPrint();
  afx_msg void OnUpdateNextPage(CCmdUI* pCmdUI);
  afx_msg void OnUpdatePrevPage(CCmdUI* pCmdUI);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnSize(UINT nType, int cx, int cy);

 protected:
  // Whether the print view has a page nPage (asks OnPrepareDC when the
  // number of pages is not known).
  BOOL HasPage(UINT nPage);
  void ShowPageNumber();

  CView* m_pPrintView = nullptr;
  CFrameWnd* m_pFrame = nullptr;
  CPrintInfo* m_pPreviewInfo = nullptr;
  CDC m_dcPrint;             // the printer, for measuring
  CPreviewDC* m_pPreviewDC = nullptr;
  CControlBar* m_pToolBar = nullptr;
  UINT m_nCurrentPage = 1;
  std::vector<CControlBar*> m_hiddenBars;  // shown again on closing

  DECLARE_MESSAGE_MAP()
};
