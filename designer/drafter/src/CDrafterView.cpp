#include "CDrafterView.h"

#include "CDrafterDoc.h"

IMPLEMENT_DYNCREATE(CDrafterView, CScrollView)

namespace {
// The page a new workflow is drawn on, in hundredths of an inch.
const CSize kPage(850, 1100);
}  // namespace

CDrafterDoc* CDrafterView::GetDocument() const { return dynamic_cast<CDrafterDoc*>(CScrollView::GetDocument()); }

void CDrafterView::OnInitialUpdate() {
  SetScrollSizes(MM_LOENGLISH, kPage);
  CScrollView::OnInitialUpdate();
}

void CDrafterView::OnDraw(CDC*) {}
