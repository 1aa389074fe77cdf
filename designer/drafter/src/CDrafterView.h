// The designer's view of its workflow: a scrolling page in MM_LOENGLISH.
#pragma once

#include "afx/afxwin.h"

class CDrafterDoc;

class CDrafterView : public CScrollView {
  DECLARE_DYNCREATE(CDrafterView)
 public:
  CDrafterView() = default;

  CDrafterDoc* GetDocument() const;
  void OnDraw(CDC* pDC) override;
  void OnInitialUpdate() override;
};
