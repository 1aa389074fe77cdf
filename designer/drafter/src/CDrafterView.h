// The designer's editing view of its workflow: the graph canvas.
#pragma once

#include "canvas/KvCanvasView.h"

class CDrafterDoc;

class CDrafterView : public KvCanvasView {
  DECLARE_DYNCREATE(CDrafterView)
 public:
  CDrafterView() = default;

  CDrafterDoc* GetDocument() const;
  void OnDraw(CDC* pDC) override;
  void OnInitialUpdate() override;
};
