// The application's printer: the settings it prints with, the print
// dialog that starts from them and keeps what the user chose, and print
// set-up.
#include "afx/afxwin.h"
#include "kernel/winbase.h"

void CWinApp::UpdatePrinterSelection(BOOL bForceDefaults) {
  if (m_hDevNames != nullptr && !bForceDefaults) return;
  CPrintDialog pd(FALSE);
  if (!pd.GetDefaults()) return;
  if (m_hDevMode != nullptr) ::GlobalFree(m_hDevMode);
  if (m_hDevNames != nullptr) ::GlobalFree(m_hDevNames);
  m_hDevMode = pd.m_pd.hDevMode;
  m_hDevNames = pd.m_pd.hDevNames;
}

BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLG* pPrintDlg) {
  UpdatePrinterSelection(FALSE);
  if (m_hDevNames == nullptr || pPrintDlg == nullptr) return FALSE;
  // The application's own blocks: the caller does not free them.
  pPrintDlg->hDevMode = m_hDevMode;
  pPrintDlg->hDevNames = m_hDevNames;
  return TRUE;
}

INT_PTR CWinApp::DoPrintDialog(CPrintDialog* pPD) {
  UpdatePrinterSelection(FALSE);
  pPD->m_pd.hDevMode = m_hDevMode;
  pPD->m_pd.hDevNames = m_hDevNames;
  INT_PTR nResult = pPD->DoModal();
  // The dialog may have given the settings new blocks: they are ours.
  m_hDevMode = pPD->m_pd.hDevMode;
  m_hDevNames = pPD->m_pd.hDevNames;
  return nResult;
}

void CWinApp::OnFilePrintSetup() {
  CPrintDialog pd(TRUE);
  DoPrintDialog(&pd);
}
