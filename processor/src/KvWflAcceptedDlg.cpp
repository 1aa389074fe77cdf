/*
 * Passes the check box state to and from m_showAgain, so the box starts ticked.
 */
#include "KvWflAcceptedDlg.h"

namespace {
constexpr UINT IDC_SHOW_AGAIN = 9701;
}

KvWflAcceptedDlg::KvWflAcceptedDlg(CWnd* parent) : CDialog(IDD_ACCEPTED, parent) {}

void KvWflAcceptedDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_SHOW_AGAIN, m_showAgain);
}
