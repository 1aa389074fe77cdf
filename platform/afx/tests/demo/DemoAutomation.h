// The test program's automation object ("AfxDemo.Application"): other
// programs add shapes to its document, read how many there are and its
// title, walk the shapes' sizes (_NewEnum), show or hide its frame, and hear
// a refused size as an error.
#pragma once

#include "afx/afxdisp.h"

class CDemoAutomation : public CCmdTarget {
  DECLARE_DYNCREATE(CDemoAutomation)
  DECLARE_OLECREATE(CDemoAutomation)
 public:
  CDemoAutomation();
  ~CDemoAutomation() override;

  long GetShapeCount();
  BSTR GetTitle();
  BOOL GetVisible();
  void SetVisible(BOOL bVisible);
  long AddShape(short x, short y, short size);
  // The shapes' sizes, one after another.
  LPUNKNOWN NewEnum();

  DECLARE_DISPATCH_MAP()
};
