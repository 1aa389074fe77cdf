// KvPropertySheet: OK and Cancel of the standard sheet go to the shown page.
#include "vlmui/KvPropertySheet.h"

// Hands the button to the active page first, then ends the modal loop with the button's id; a
// modeless sheet stays open.
IMPLEMENT_DYNAMIC(KvPropertySheet, CPropertySheet)

BEGIN_MESSAGE_MAP(KvPropertySheet, CPropertySheet)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

KvPropertySheet::KvPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(nIDCaption, pParentWnd, iSelectPage) {}

void KvPropertySheet::OnOK() {
  CPropertyPage* pPage = GetActivePage();
  if (pPage != nullptr) {
    // MFC validates the page's fields here, so a refusal returns before OnOK and the sheet stays
    // up.
    if (!pPage->OnKillActive()) return;
    pPage->OnOK();
  }
  if (!m_bModeless) EndModalLoop(IDOK);
}

void KvPropertySheet::OnCancel() {
  if (CPropertyPage* pPage = GetActivePage()) pPage->OnCancel();
  if (!m_bModeless) EndModalLoop(IDCANCEL);
}
