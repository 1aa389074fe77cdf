// KvProgressStatusDlg: the two texts taken on OK; a status line is required.
#include "KvProgressStatusDlg.h"

#include "CVlmRuntimeApp.h"
#include "vlmui/KvContextHelp.h"

namespace {

constexpr UINT IDC_STATUS_LINE = 14094;
constexpr UINT IDC_STATUS_TEXT = 11480;
constexpr UINT IDC_HELP_BUTTON = 14092;
constexpr UINT IDS_NO_STATUS_LINE = 14115;

// Pairs of control id and help topic, closed by 0, 0. Two controls may share a topic, as 14093 and
// the status line do with 3714094.
const DWORD kHelpTable[] = {14093, 3714094, IDC_STATUS_LINE, 3714094, 11479, 3711480, IDC_STATUS_TEXT, 3711480,
                            11471, 3711471, IDOK, 3700001, IDCANCEL, 3700002, IDC_HELP_BUTTON, 3714092,
                            0, 0};
const KvContextHelp kHelp(3700000, KvProgressStatusDlg::IDD_PROGRESS_STATUS, kHelpTable);

}  // namespace

BEGIN_MESSAGE_MAP(KvProgressStatusDlg, CDialog)
  ON_COMMAND(IDC_HELP_BUTTON, OnHelpButton)
  ON_WM_HELPINFO()
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

KvProgressStatusDlg::KvProgressStatusDlg(CFont* font, CWnd* parent)
    : CDialog(IDD_PROGRESS_STATUS, parent), m_font(font) {}

BOOL KvProgressStatusDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  ModifyStyleEx(0, WS_EX_CONTEXTHELP);
  CenterWindow();
  // The font is optional: null, or one without a GDI handle, leaves the template's font. SetFont
  // takes no ownership, so the caller's font must outlive the dialog.
  if (m_font && m_font->GetSafeHandle()) {
    for (UINT id : {IDC_STATUS_LINE, IDC_STATUS_TEXT})
      if (CWnd* field = GetDlgItem(id)) field->SetFont(m_font);
  }
  if (CWnd* status = GetDlgItem(IDC_STATUS_LINE)) status->SetFocus();
  // The focus is set here.
  return FALSE;
}

// Reads both fields directly and ends the dialog itself instead of calling the base class. Only an
// empty status line is refused; one made of blanks passes. The members are overwritten even when
// OK is refused, so a caller should use them only after DoModal() gave IDOK.
void KvProgressStatusDlg::OnOK() {
  GetDlgItemText(IDC_STATUS_LINE, m_status);
  GetDlgItemText(IDC_STATUS_TEXT, m_text);
  if (m_status.IsEmpty()) {
    CVlmRuntimeApp::get()->showMessageId(this, IDS_NO_STATUS_LINE, MB_OK);
    if (CWnd* status = GetDlgItem(IDC_STATUS_LINE)) status->SetFocus();
    return;
  }
  EndDialog(IDOK);
}

void KvProgressStatusDlg::OnHelpButton() { kHelp.onHelpCommand(this); }

BOOL KvProgressStatusDlg::OnHelpInfo(HELPINFO* pHelpInfo) { return kHelp.onHelpInfo(pHelpInfo); }

void KvProgressStatusDlg::OnContextMenu(CWnd* pWnd, CPoint) { kHelp.onContextMenu(pWnd); }
