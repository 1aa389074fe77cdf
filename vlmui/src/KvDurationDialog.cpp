// KvDurationDialog: a deadline span and its reminder.
#include "vlmui/KvDurationDialog.h"

#include "comctl/commctrl.h"
#include "vlmui/KvContextHelp.h"
#include "xebase/foundation/KvUtil.h"

namespace {

// Each topic is the control's id plus 1100000, the number kHelp is built with: 12626 gives
// 1112626, and IDOK, which is 1, gives 1100001. A pair of zeros closes the table.
const DWORD kHelpTable[] = {12626, 1112626, 12627, 1112627, 12629, 1112629, 12628, 1112628, 12630,
                            1112630, 12597, 1112597, 12598, 1112598, 12599, 1112599, 12600, 1112600,
                            12538, 1112538, IDOK, 1100001, IDCANCEL, 1100002, ID_HELP, 1157670, 0, 0};
const KvContextHelp kHelp(1100000, IDD_KV_DURATION, kHelpTable);

const int kReminderParts[] = {IDC_KV_REMINDER_EDIT, IDC_KV_REMINDER_SPIN, IDC_KV_REMINDER_UNIT, 12597, 12538};

void sayRange() {
  CString format, text;
  format.LoadString(IDS_KV_DEADLINE_RANGE);
  text.Format(format, 1, kKvMaxSpanValue);
  AfxMessageBox(text, MB_OK);
}

}  // namespace

BEGIN_MESSAGE_MAP(KvDurationDialog, KvBaseDialog)
  ON_BN_CLICKED(IDC_KV_SPAN_REMIND, OnRemind)
  ON_EN_CHANGE(IDC_KV_SPAN_EDIT, OnSpanChange)
  ON_EN_CHANGE(IDC_KV_REMINDER_EDIT, OnReminderChange)
  ON_COMMAND(ID_HELP, OnHelp)
  ON_WM_HELPINFO()
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

KvDurationDialog::KvDurationDialog(KvDuration& span, KvDuration& reminder, CWnd* pParentWnd)
    : KvBaseDialog(IDD_KV_DURATION, pParentWnd), m_span(span), m_reminder(reminder) {
}

// Fills one edit, spin and unit group; the span and the reminder both go through here. The units
// are added in the order 0 to 3, so that an index in the combo box is the unit number itself.
// SetCurSel below and CB_GETCURSEL in readGroup rely on that, and a combo box that sorts its
// strings would break it.
void KvDurationDialog::initGroup(const Group& group, const KvDuration& value) {
  CWnd* pEdit = GetDlgItem(group.edit);
  if (CWnd* pSpin = GetDlgItem(group.spin)) {
    pSpin->SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(pEdit->m_hWnd), 0);
    pSpin->SendMessage(UDM_SETRANGE32, 1, kKvMaxSpanValue);
  }
  // EM_LIMITTEXT bounds typed text and says nothing about the number, so checkTyped and readGroup
  // still compare the value with the maximum.
  pEdit->SendMessage(EM_LIMITTEXT, 5, 0);
  if (m_font.GetSafeHandle() != nullptr) pEdit->SetFont(&m_font);
  CComboBox* pUnit = static_cast<CComboBox*>(GetDlgItem(group.unit));
  for (LONG unit = 0; unit < 4; ++unit) pUnit->AddString(KvDuration::unitName(unit));
  // Zero seconds leaves no number to show within the range, so the group starts at 1 with unit 2,
  // the same unit readGroup falls back on.
  if (value.seconds != 0) {
    SetDlgItemInt(group.edit, static_cast<UINT>(value.valueInUnit()));
    pUnit->SetCurSel(static_cast<int>(value.unit));
  } else {
    SetDlgItemInt(group.edit, 1);
    pUnit->SetCurSel(2);
  }
}

BOOL KvDurationDialog::OnInitDialog() {
  // Filling the edits sends EN_CHANGE. While this flag is FALSE, checkTyped returns at once, so no
  // range message appears before the dialog is ready.
  m_bInitialised = FALSE;
  KvBaseDialog::OnInitDialog();
  ModifyStyleEx(0, WS_EX_CONTEXTHELP);
  createFont(this, &m_font);
  initGroup({IDC_KV_SPAN_EDIT, IDC_KV_SPAN_SPIN, IDC_KV_SPAN_UNIT}, m_span);
  initGroup({IDC_KV_REMINDER_EDIT, IDC_KV_REMINDER_SPIN, IDC_KV_REMINDER_UNIT}, m_reminder);
  CheckDlgButton(IDC_KV_SPAN_REMIND, m_reminder.enabled ? BST_CHECKED : BST_UNCHECKED);
  enableReminder(m_reminder.enabled);
  m_bInitialised = TRUE;
  return TRUE;
}

void KvDurationDialog::enableReminder(BOOL bEnable) {
  for (int id : kReminderParts)
    if (CWnd* pPart = GetDlgItem(id)) enableControl(pPart, bEnable);
}

void KvDurationDialog::OnRemind() { enableReminder(IsDlgButtonChecked(IDC_KV_SPAN_REMIND) == BST_CHECKED); }

// Runs on each change of an edit. A number that is too low passes the comparison here: atol gives
// 0 for "0" or for an empty edit, and readGroup refuses that on OK.
void KvDurationDialog::checkTyped(int editId) {
  if (!m_bInitialised) return;
  CString text;
  GetDlgItemText(editId, text);
  if (kvHasBadCharacter(text) || atol(text) > kKvMaxSpanValue) {
    sayRange();
    // This sends EN_CHANGE again and so enters checkTyped a second time, now with 1, the lowest
    // number of the range.
    SetDlgItemInt(editId, 1);
  }
}

void KvDurationDialog::OnSpanChange() { checkTyped(IDC_KV_SPAN_EDIT); }

void KvDurationDialog::OnReminderChange() { checkTyped(IDC_KV_REMINDER_EDIT); }

// On a refusal the user is told, the edit goes back to 1 and value stays as it was.
BOOL KvDurationDialog::readGroup(const Group& group, KvDuration& value) {
  CString text;
  GetDlgItemText(group.edit, text);
  long number = atol(text);
  if (number <= 0 || number > kKvMaxSpanValue || kvHasBadCharacter(text)) {
    sayRange();
    SetDlgItemInt(group.edit, 1);
    return FALSE;
  }
  int unit = static_cast<int>(SendDlgItemMessage(group.unit, CB_GETCURSEL, 0, 0));
  // CB_GETCURSEL gives -1 when nothing is selected; that and an index above 3 become unit 2.
  value.unit = unit >= 0 && unit <= 3 ? unit : 2;
  value.seconds = static_cast<LONG>(number) * KvDuration::unitSeconds(value.unit);
  return TRUE;
}

// Each refusal returns before the base's OnOK, which leaves the dialog open for a correction.
void KvDurationDialog::OnOK() {
  m_reminder.enabled = IsDlgButtonChecked(IDC_KV_SPAN_REMIND) == BST_CHECKED;
  if (!readGroup({IDC_KV_SPAN_EDIT, IDC_KV_SPAN_SPIN, IDC_KV_SPAN_UNIT}, m_span)) return;
  // The reminder's edit is read when the box is checked; otherwise its unit and seconds keep their
  // former values.
  if (m_reminder.enabled && !readGroup({IDC_KV_REMINDER_EDIT, IDC_KV_REMINDER_SPIN, IDC_KV_REMINDER_UNIT}, m_reminder))
    return;
  // A result other than 0 is the id of the string that tells the user why the two spans don't go
  // together.
  if (UINT refusal = kvCheckSpans(m_span, m_reminder)) {
    AfxMessageBox(refusal, MB_OK);
    return;
  }
  KvBaseDialog::OnOK();
}

void KvDurationDialog::OnHelp() { kHelp.onHelpCommand(this); }

BOOL KvDurationDialog::OnHelpInfo(HELPINFO* pHelpInfo) { return kHelp.onHelpInfo(pHelpInfo); }

void KvDurationDialog::OnContextMenu(CWnd* pWnd, CPoint) { kHelp.onContextMenu(pWnd); }
