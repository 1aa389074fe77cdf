#include "CDrafterView.h"

#include "CDrafterDoc.h"

IMPLEMENT_DYNCREATE(CDrafterView, KvCanvasView)

CDrafterDoc* CDrafterView::GetDocument() const { return dynamic_cast<CDrafterDoc*>(KvCanvasView::GetDocument()); }

void CDrafterView::OnInitialUpdate() {
  KvCanvasView::OnInitialUpdate();
  updateScrollSizes();
}

void CDrafterView::OnDraw(CDC* pDC) { KvCanvasView::OnDraw(pDC); }
