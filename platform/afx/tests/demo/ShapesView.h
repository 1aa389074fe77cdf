// The test program's view: the page of shapes in hundredths of an inch,
// scrolled; a click adds a shape there, a drag one of the band's size. A
// shape pressed and dragged goes to where it is dropped, in this page or
// another program's (with Ctrl held a copy goes); the page's shapes copy to
// the clipboard and paste from it.
#pragma once

#include "ShapesDoc.h"
#include "afx/afxole.h"

class CShapesView : public CScrollView {
  DECLARE_DYNCREATE(CShapesView)
 public:
  CShapesDoc* GetDocument() const { return static_cast<CShapesDoc*>(m_pDocument); }
  void OnDraw(CDC* pDC) override;
  void OnInitialUpdate() override;
  DWORD OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
  DWORD OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
  BOOL OnDrop(COleDataObject* pDataObject, DWORD dropEffect, CPoint point) override;

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnEditCopy();
  afx_msg void OnEditPaste();
  afx_msg void OnUpdateEditCopy(CCmdUI* pCmdUI);
  afx_msg void OnUpdateEditPaste(CCmdUI* pCmdUI);
  afx_msg void OnEditClearAll();
  afx_msg void OnUpdateEditClearAll(CCmdUI* pCmdUI);
  afx_msg void OnUpdateCount(CCmdUI* pCmdUI);

  // The shape under a client point, the last drawn first; -1 for none.
  int ShapeAt(CPoint point);
  // Drags the shape from the point pressed: FALSE when the button went up
  // before the pointer left the press.
  BOOL DragShape(int index, CPoint point);

  COleDropTarget m_dropTarget;

  DECLARE_MESSAGE_MAP()
};
