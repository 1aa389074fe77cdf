// The shapes view.
#include "ShapesView.h"

#include <algorithm>
#include <cstdlib>

#include "resource.h"

IMPLEMENT_DYNCREATE(CShapesView, CScrollView)

BEGIN_MESSAGE_MAP(CShapesView, CScrollView)
  ON_WM_LBUTTONDOWN()
  ON_COMMAND(ID_EDIT_CLEAR_ALL, OnEditClearAll)
  ON_COMMAND(ID_FILE_PRINT_PREVIEW, CView::OnFilePrintPreview)
  ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR_ALL, OnUpdateEditClearAll)
  ON_UPDATE_COMMAND_UI(IDC_COUNT, OnUpdateCount)
END_MESSAGE_MAP()

namespace {
const COLORREF kColours[] = {RGB(192, 0, 0), RGB(0, 128, 0), RGB(0, 0, 160)};
}  // namespace

void CShapesView::OnInitialUpdate() {
  // A letter page: 8.5 by 11 inches.
  SetScrollSizes(MM_LOENGLISH, CSize(850, 1100));
  CScrollView::OnInitialUpdate();
}

void CShapesView::OnDraw(CDC* pDC) {
  CShapesDoc* pDoc = GetDocument();
  CBrush white(RGB(255, 255, 255));
  CRect page(0, 0, 850, -1100);
  pDC->FillRect(&page, &white);
  CBrush black(RGB(0, 0, 0));
  pDC->FrameRect(&page, &black);
  if (pDoc == nullptr) return;
  for (const Shape& s : pDoc->m_shapes) {
    CPen pen(PS_SOLID, 1, kColours[s.colour]);
    CBrush fill(kColours[s.colour]);
    CPen* pOldPen = pDC->SelectObject(&pen);
    CGdiObject* pOldBrush = s.filled ? static_cast<CGdiObject*>(pDC->SelectObject(&fill)) : pDC->SelectStockObject(NULL_BRUSH);
    pDC->Ellipse(s.x, s.y, s.x + s.size, s.y - s.size);
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(pOldBrush);
  }
}

void CShapesView::OnLButtonDown(UINT, CPoint point) {
  CShapesDoc* pDoc = GetDocument();
  if (pDoc == nullptr) return;
  // A band drawn from here sizes the shape; a plain click takes the size
  // of the options.
  CRectTracker tracker;
  CRect band;
  BOOL bBand = tracker.TrackRubberBand(this, point, TRUE);
  band = tracker.m_rect;
  band.NormalizeRect();
  CClientDC dc(this);
  OnPrepareDC(&dc);
  if (bBand) {
    dc.DPtoLP(&band);
    int size = std::max(std::abs(band.Width()), std::abs(band.Height()));
    pDoc->AddShape(band.left, band.top, std::clamp(size, 10, 200));
  } else {
    CPoint at = point;
    dc.DPtoLP(&at);
    pDoc->AddShape(at.x, at.y, pDoc->m_nSize);
  }
}

void CShapesView::OnEditClearAll() {
  if (CShapesDoc* pDoc = GetDocument()) pDoc->ClearShapes();
}

void CShapesView::OnUpdateEditClearAll(CCmdUI* pCmdUI) {
  CShapesDoc* pDoc = GetDocument();
  pCmdUI->Enable(pDoc != nullptr && pDoc->GetCount() > 0);
}

void CShapesView::OnUpdateCount(CCmdUI* pCmdUI) {
  CShapesDoc* pDoc = GetDocument();
  CString text;
  text.Format("%d shapes", pDoc ? pDoc->GetCount() : 0);
  pCmdUI->SetText(text);
}
