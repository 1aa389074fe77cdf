// KvRoutePropSheet: the route responses page in a standard sheet.
#include "vlmui/KvRoutePropSheet.h"

#include "vlmui/KvContextHelp.h"

IMPLEMENT_DYNAMIC(KvRoutePropSheet, KvPropertySheet)

BEGIN_MESSAGE_MAP(KvRoutePropSheet, KvPropertySheet)
  ON_WM_CREATE()
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
  ON_COMMAND(IDHELP, OnHelp)
  ON_COMMAND(ID_HELP, OnHelp)
  ON_WM_HELPINFO()
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

namespace {

const DWORD kRouteSheetHelpTable[] = {IDOK, 600001, IDCANCEL, 600002, ID_APPLY_NOW, 612321, ID_HELP, 657670, 0, 0};
// The sheet has no template of its own: its Help button shows the base.
const KvContextHelp kRouteSheetHelp(KvRoutePropSheet::HELP_BASE, 0, kRouteSheetHelpTable);

}  // namespace

KvRoutePropSheet::KvRoutePropSheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : KvPropertySheet(nIDCaption, pParentWnd, iSelectPage) {
  m_psh.dwFlags |= PSH_HASHELP;
  m_responsesPage.m_psp.dwFlags |= PSP_HASHELP;
  AddPage(&m_responsesPage);
}

BOOL KvRoutePropSheet::setRoute(KvUIWflRoute* pRoute) { return m_responsesPage.setRoute(pRoute); }

int KvRoutePropSheet::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  ModifyStyleEx(0, WS_EX_CONTEXTHELP);
  return KvPropertySheet::OnCreate(lpCreateStruct);
}

void KvRoutePropSheet::OnOK() {
  // The page applies, then the sheet's OK asks it to be left and applies
  // it again, which finds nothing left to write.
  m_responsesPage.OnOK();
  KvPropertySheet::OnOK();
}

void KvRoutePropSheet::OnCancel() {
  m_responsesPage.OnCancel();
  KvPropertySheet::OnCancel();
}

void KvRoutePropSheet::OnHelp() { kRouteSheetHelp.onSheetHelpCommand(this, 0); }

BOOL KvRoutePropSheet::OnHelpInfo(HELPINFO* pHelpInfo) { return kRouteSheetHelp.onHelpInfo(pHelpInfo); }

void KvRoutePropSheet::OnContextMenu(CWnd* pWnd, CPoint) { kRouteSheetHelp.onContextMenu(pWnd); }
