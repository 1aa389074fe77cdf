// The test program's view: the page of shapes in hundredths of an inch,
// scrolled; a click adds a shape there, a drag one of the band's size.
#pragma once

#include "ShapesDoc.h"

class CShapesView : public CScrollView {
  DECLARE_DYNCREATE(CShapesView)
 public:
  CShapesDoc* GetDocument() const { return static_cast<CShapesDoc*>(m_pDocument); }
  void OnDraw(CDC* pDC) override;
  void OnInitialUpdate() override;

  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnEditClearAll();
  afx_msg void OnUpdateEditClearAll(CCmdUI* pCmdUI);
  afx_msg void OnUpdateCount(CCmdUI* pCmdUI);

  DECLARE_MESSAGE_MAP()
};
