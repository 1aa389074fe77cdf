// KvTextEntryDialog: one line of text edited.
#include "vlmui/KvTextEntryDialog.h"

#include "vlmui/KvContextHelp.h"
#include "vlmui/KvStdResponses.h"
#include "xebase/foundation/KvUtil.h"

namespace {

// Edits one line of text in a modal dialog: OnInitDialog shows m_text in the edit, and OnOK copies
// the edit back into it.
const DWORD kHelpTable[] = {12605, 1062605, IDC_KV_TEXT_ENTRY_EDIT, 1062528, IDOK, 1050001,
                            IDCANCEL, 1050002, ID_HELP, 1107670, 0, 0};
const KvContextHelp kHelp(1050000, IDD_KV_TEXT_ENTRY, kHelpTable);

}  // namespace

BEGIN_MESSAGE_MAP(KvTextEntryDialog, CDialog)
  ON_COMMAND(ID_HELP, OnHelp)
  ON_WM_HELPINFO()
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

KvTextEntryDialog::KvTextEntryDialog(CString& text, CWnd* pParentWnd)
    : CDialog(IDD_KV_TEXT_ENTRY, pParentWnd), m_text(text) {}

BOOL KvTextEntryDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  ModifyStyleEx(0, WS_EX_CONTEXTHELP);
  m_edit.SubclassDlgItem(IDC_KV_TEXT_ENTRY_EDIT, this);
  // The limit holds for typing only; a longer m_text set below would still be shown whole.
  m_edit.LimitText(kKvMaxStdResponseLength);
  if (createFont(this, &m_font)) m_edit.SetFont(&m_font);
  m_edit.SetWindowText(m_text);
  m_edit.SetFocus();
  // With everything selected, the first key typed replaces the old text.
  m_edit.SetSel(0, -1);
  return FALSE;  // the focus is set
}

void KvTextEntryDialog::OnOK() {
  // Taken as it stands: an empty text is accepted too.
  m_edit.GetWindowText(m_text);
  CDialog::OnOK();
}

void KvTextEntryDialog::OnHelp() { kHelp.onHelpCommand(this); }

BOOL KvTextEntryDialog::OnHelpInfo(HELPINFO* pHelpInfo) { return kHelp.onHelpInfo(pHelpInfo); }

void KvTextEntryDialog::OnContextMenu(CWnd* pWnd, CPoint) { kHelp.onContextMenu(pWnd); }
