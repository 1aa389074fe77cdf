// KvStdResponsesDialog: the standard responses on their own.
#include "vlmui/KvStdResponsesDialog.h"

#include <vector>

#include "vlmui/KvContextHelp.h"
#include "vlmui/KvStdResponses.h"
#include "vlmui/KvTextEntryDialog.h"
#include "xebase/foundation/KvLogger.h"
#include "xebase/foundation/KvUtil.h"

namespace {

// Lets the user add, remove and change the standard responses in a list box. OnInitDialog loads
// them from the registry, the handlers work on the list box alone, and OnOK writes the whole list
// back, so leaving with Cancel stores nothing. The edit field adds its text by the button or by
// Return, which OnEditChange recognises with kvReturnTyped.
const DWORD kHelpTable[] = {12520,    1012520, IDC_KV_STD_EDIT, 1012528, IDC_KV_STD_LIST, 1012506,
                            IDC_KV_STD_ADD, 1012595, IDC_KV_STD_REMOVE, 1012511, IDC_KV_STD_CHANGE, 1012603,
                            IDOK,     1000001, IDCANCEL,        1000002, ID_HELP,         1057670,
                            0,        0};
const KvContextHelp kHelp(1000000, IDD_KV_STD_RESPONSES, kHelpTable);

}  // namespace

BEGIN_MESSAGE_MAP(KvStdResponsesDialog, KvBaseDialog)
  ON_BN_CLICKED(IDC_KV_STD_ADD, OnAdd)
  ON_BN_CLICKED(IDC_KV_STD_REMOVE, OnRemove)
  ON_BN_CLICKED(IDC_KV_STD_CHANGE, OnChange)
  ON_LBN_SELCHANGE(IDC_KV_STD_LIST, OnSelChange)
  ON_EN_CHANGE(IDC_KV_STD_EDIT, OnEditChange)
  ON_COMMAND(ID_HELP, OnHelp)
  ON_WM_HELPINFO()
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

KvStdResponsesDialog::KvStdResponsesDialog(CWnd* pParentWnd) : KvBaseDialog(IDD_KV_STD_RESPONSES, pParentWnd) {}

BOOL KvStdResponsesDialog::OnInitDialog() {
  m_bInitialised = FALSE;
  KvBaseDialog::OnInitDialog();
  ModifyStyleEx(0, WS_EX_CONTEXTHELP);
  // Needs the controls that the base call has created; the font, the text limit and the filling
  // below all go through these two objects.
  m_list.SubclassDlgItem(IDC_KV_STD_LIST, this);
  m_edit.SubclassDlgItem(IDC_KV_STD_EDIT, this);
  // A response as long as the stored list takes, and the Return key.
  m_edit.LimitText(kKvMaxStdResponseLength + 2);
  if (createFont(this, &m_font)) {
    m_list.SetFont(&m_font);
    m_edit.SetFont(&m_font);
  }
  CStringArray standard;
  kvLoadStdResponses(standard);
  for (INT_PTR i = 0; i < standard.GetSize(); ++i) m_list.AddString(standard[i]);
  // With a first row selected, Remove and Change start out enabled.
  if (m_list.GetCount() > 0) m_list.SetSel(0, TRUE);
  updateButtons();
  m_bInitialised = TRUE;
  return TRUE;
}

void KvStdResponsesDialog::OnAdd() {
  CString text;
  m_edit.GetWindowText(text);
  if (text.IsEmpty()) return;
  // Case counts, so "yes" can be added next to "Yes". A duplicate is reported and not added, but
  // the field is cleared in both cases.
  if (kvFindExactString(m_list, text) >= 0)
    kvShowResponseMessage(IDS_KV_RESPONSE_DUPLICATE, text, MB_OK);
  else
    m_list.AddString(text);
  m_edit.SetWindowText("");
  // Has to follow the emptied field, since kvReturnTyped puts this text back when the next input
  // contains a carriage return.
  m_typedBefore.Empty();
  updateButtons();
}

void KvStdResponsesDialog::OnRemove() {
  int count = m_list.GetSelCount();
  if (count <= 0) return;
  std::vector<int> selected(count);
  count = static_cast<int>(
      m_list.SendMessage(LB_GETSELITEMS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(selected.data())));
  if (count <= 0) return;
  selected.resize(count);
  // From the last index to the first, so that the indexes still to come stay valid.
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) m_list.DeleteString(static_cast<UINT>(*it));
  if (m_list.GetCount() > 0) {
    // After a single removal the selection stays at the same row, which now holds the next
    // response: removing row 2 of five selects row 2 again. Removing the last row, 4, leaves a
    // count of 4, so row 0 is selected, as it is after removing several at once.
    int at = count == 1 && selected[0] < m_list.GetCount() ? selected[0] : 0;
    m_list.SetSel(at, TRUE);
  }
  updateButtons();
}

void KvStdResponsesDialog::OnChange() {
  int first = -1;
  // Room for one index is given, so with several rows selected only the first is changed.
  if (m_list.SendMessage(LB_GETSELITEMS, 1, reinterpret_cast<LPARAM>(&first)) != 1 || first < 0) return;
  CString text;
  m_list.GetText(first, text);
  // Leaving the entry dialog by anything but OK keeps the list as it is.
  if (!editText(text)) return;
  // A list box can't replace a text in place. InsertString does not sort, so the new text keeps
  // the old one's row; the selection is lost with the deleted row and set again on that row alone.
  m_list.DeleteString(static_cast<UINT>(first));
  m_list.InsertString(first, text);
  m_list.SetSel(-1, FALSE);
  m_list.SetSel(first, TRUE);
  updateButtons();
}

BOOL KvStdResponsesDialog::editText(CString& text) {
  KvTextEntryDialog dlg(text, this);
  return dlg.DoModal() == IDOK;
}

void KvStdResponsesDialog::OnSelChange() { updateButtons(); }

void KvStdResponsesDialog::OnEditChange() {
  // Ignores changes that arrive while OnInitDialog is still setting up the controls.
  if (!m_bInitialised) return;
  // By the time OnAdd reads the field, the line break is gone and the text from before Return is
  // back.
  if (kvReturnTyped(m_edit, m_typedBefore)) OnAdd();
  updateButtons();
}

void KvStdResponsesDialog::updateButtons() {
  BOOL selected = m_list.GetSelCount() > 0;
  for (int id : {IDC_KV_STD_REMOVE, IDC_KV_STD_CHANGE})
    if (CWnd* pButton = GetDlgItem(id)) enableControl(pButton, selected);
  if (CWnd* pButton = GetDlgItem(IDC_KV_STD_ADD)) enableControl(pButton, m_edit.GetWindowTextLength() > 0);
}

void KvStdResponsesDialog::OnOK() {
  // Taken in list box order, which becomes the numbering of the stored entries.
  CStringArray list;
  for (int i = 0; i < m_list.GetCount(); ++i) {
    CString text;
    m_list.GetText(i, text);
    list.Add(text);
  }
  try {
    kvSaveStdResponses(list);
  } catch (CException* e) {
    // When saving fails the dialog stays open with its list intact, so the user can try again or
    // cancel. An MFC exception caught by pointer is freed with Delete.
    kvLogger.log("Stdresp", __LINE__, e, TRUE);
    e->Delete();
    return;
  }
  KvBaseDialog::OnOK();
}

void KvStdResponsesDialog::OnHelp() { kHelp.onHelpCommand(this); }

BOOL KvStdResponsesDialog::OnHelpInfo(HELPINFO* pHelpInfo) { return kHelp.onHelpInfo(pHelpInfo); }

void KvStdResponsesDialog::OnContextMenu(CWnd* pWnd, CPoint) { kHelp.onContextMenu(pWnd); }
