// KvBaseDialog and the focus-keeping enable of dialog controls.
#include "vlmui/KvBaseDialog.h"

IMPLEMENT_DYNAMIC(KvBaseDialog, CDialog)

KvBaseDialog::KvBaseDialog(UINT nIDTemplate, CWnd* pParentWnd) : CDialog(nIDTemplate, pParentWnd) {}

int KvBaseDialog::enableControl(CWnd* pControl, BOOL bEnable) { return kvEnableControl(this, pControl, bEnable); }

int kvEnableControl(CWnd* pDialog, CWnd* pControl, BOOL bEnable) {
  if (pControl == nullptr || pControl->GetSafeHwnd() == nullptr) return 0;
  // A disabled window keeps no focus: hand it on to the next tab stop that
  // can take it, else leave it where it is.
  if (!bEnable && CWnd::GetFocus() == pControl && pDialog != nullptr && pDialog->GetSafeHwnd() != nullptr) {
    CWnd* pNext = pDialog->GetNextDlgTabItem(pControl, FALSE);
    if (pNext != nullptr && pNext != pControl && pNext->GetSafeHwnd() != nullptr && pNext->IsWindowEnabled())
      pNext->SetFocus();
  }
  pControl->EnableWindow(bEnable);
  return 0;
}
