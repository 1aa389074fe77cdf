// The kit's spin button: an up-down control that also tells its owner of
// every press through a callback.
#pragma once

#include "afx/afx.h"

class KvSpinButton : public CSpinButtonCtrl {
 public:
  using Callback = void (*)(DWORD_PTR);

  // The function called after each press, with its data; both must be set
  // for it to be called.
  void setCallback(Callback pfnCallback, DWORD_PTR dwData);

 protected:
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);

  Callback m_pfnCallback = nullptr;
  DWORD_PTR m_dwData = 0;

  DECLARE_MESSAGE_MAP()
};
