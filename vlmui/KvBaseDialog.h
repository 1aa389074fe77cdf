// The base of every dialog of the designer and the work item processor: a
// class library dialog that can disable a control without losing the
// keyboard focus.
#pragma once

#include "afx/afx.h"

class KvBaseDialog : public CDialog {
  DECLARE_DYNAMIC(KvBaseDialog)
 public:
  explicit KvBaseDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

  // Enables or disables a control of this dialog. Disabling the control
  // with the focus first moves the focus to the next enabled tab stop.
  // Nothing for a null control or one without a window. Answers 0.
  int enableControl(CWnd* pControl, BOOL bEnable);
};

// The one implementation behind every dialog's and page's enableControl.
int kvEnableControl(CWnd* pDialog, CWnd* pControl, BOOL bEnable);
