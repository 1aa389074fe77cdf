// KvSpinButton: the control's own step first, then the owner's callback.
#include "vlmui/KvSpinButton.h"

BEGIN_MESSAGE_MAP(KvSpinButton, CSpinButtonCtrl)
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

void KvSpinButton::setCallback(Callback pfnCallback, DWORD_PTR dwData) {
  m_pfnCallback = pfnCallback;
  m_dwData = dwData;
}

void KvSpinButton::OnLButtonDown(UINT /*nFlags*/, CPoint /*point*/) {
  Default();
  if (m_pfnCallback != nullptr && m_dwData != 0) m_pfnCallback(m_dwData);
}
