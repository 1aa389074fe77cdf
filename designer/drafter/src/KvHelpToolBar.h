// The main frame's toolbar: 16 by 16 pictures, and help by the button under
// the pointer.
#pragma once

#include "afx/afxwin.h"

class KvHelpToolBar : public CToolBar {
 public:
  // The help contexts of the buttons lie above this base.
  static constexpr LRESULT kHelpBase = 1500000;

  // The help hit test at `point` (client coordinates): the base plus the
  // command of the button there, else the base plus the bar's own id, else 0.
  LRESULT helpHitTest(CPoint point) const;

  afx_msg LRESULT OnHelpHitTest(WPARAM, LPARAM lParam);

  DECLARE_MESSAGE_MAP()
};
