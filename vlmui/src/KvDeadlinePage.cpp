// KvDeadlinePage: a user step's deadline.
#include "vlmui/KvDeadlinePage.h"

#include "vlmui/KvContextHelp.h"
#include "vlmui/KvDateTimeDialog.h"
#include "vlmui/KvDurationDialog.h"
#include "vlmui/KvWinApp.h"
#include "xebase/foundation/KvUtil.h"
#include "xebase/model/KvDeadline.h"

// Edits the deadline of a step as a time span, a date or none, which m_mode holds as 0, 1 and 2.
// OnInitDialog copies the values of m_pDeadline into members, and the page works on these alone.
// The radio buttons switch the mode, and OnChange runs the dialog for the current one. OnOK checks
// the values of that mode and only then writes them to m_pDeadline and marks the document
// modified. The values of the other mode stay in the members, so switching back shows them again.
IMPLEMENT_DYNCREATE(KvDeadlinePage, KvBaseTabbedDialogPage)

namespace {

// Pairs of control id and topic, closed by 0, 0. The topic is mostly 400000 plus the id, but 12647
// shares topic 412536 with 12536, and 12648 shares 412537 with 12537.
const DWORD kHelpTable[] = {12549, 412549, 12535, 412535, 12545, 412545, 12552, 412552, 12550, 412550,
                            12551, 412551, 12647, 412536, 12536, 412536, 12648, 412537, 12537, 412537,
                            12539, 412539, 0,     0};
const KvContextHelp kHelp(400000, IDD_KV_DEADLINE, kHelpTable);

CString loaded(UINT nID) {
  CString text;
  text.LoadString(nID);
  return text;
}

CString spanText(const KvDuration& span) {
  if (span.seconds == 0) return loaded(IDS_KV_DEADLINE_NONE);
  CString text;
  // Format takes a variable argument list, so the unit's CString is cast to a plain string pointer
  // for %s. The temporary lives until the call is done.
  text.Format("%d %s", static_cast<int>(span.valueInUnit()), static_cast<const char*>(KvDuration::unitName(span.unit)));
  return text;
}

CString dateText(const KvDate& date) {
  if (date.time.GetTime() == 0) return loaded(IDS_KV_DEADLINE_NONE);
  CString text;
  cTimeToCString(date.time, text);
  return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(KvDeadlinePage, KvBaseTabbedDialogPage)
  ON_BN_CLICKED(IDC_KV_DEADLINE_SPAN, OnSpan)
  ON_BN_CLICKED(IDC_KV_DEADLINE_DATE, OnDate)
  ON_BN_CLICKED(IDC_KV_DEADLINE_NONE, OnNone)
  ON_BN_CLICKED(IDC_KV_DEADLINE_CHANGE, OnChange)
  ON_CBN_SELCHANGE(IDC_KV_DEADLINE_ACTION, OnActionChange)
  ON_BN_CLICKED(ID_HELP, OnHelp)
  ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
  ON_WM_HELPINFO()
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

KvDeadlinePage::KvDeadlinePage(UINT nIDTemplate) : KvBaseTabbedDialogPage(nIDTemplate) {}

BOOL KvDeadlinePage::OnInitDialog() {
  m_bInitialised = FALSE;
  KvBaseTabbedDialogPage::OnInitDialog();
  m_action.SubclassDlgItem(IDC_KV_DEADLINE_ACTION, this);
  KvDeadline none;
  // Without a deadline to edit, a default one supplies the values, so the page still opens; OnOK
  // then writes nothing.
  const KvDeadline& deadline = m_pDeadline != nullptr ? *m_pDeadline : none;
  m_due.time = deadline.getDueTime();
  m_due.enabled = TRUE;
  m_reminderDate.time = deadline.getAlarmTime();
  // An alarm flag without a time does not count as a reminder date.
  m_reminderDate.enabled = deadline.hasAlarm() && deadline.getAlarmTime().GetTime() != 0;
  m_span.seconds = deadline.getDueSpan().GetTotalSeconds();
  m_span.unit = deadline.getDueSpanUnit();
  m_span.enabled = TRUE;
  m_reminderSpan.seconds = deadline.getAlarmSpan().GetTotalSeconds();
  m_reminderSpan.unit = deadline.getAlarmSpanUnit();
  m_reminderSpan.enabled = deadline.hasAlarm();
  // Only tells the user; the page goes on with the stored values, which can then be corrected.
  if (m_pDeadline != nullptr && !m_pDeadline->isValid(nullptr))
    AfxMessageBox(IDS_KV_STORED_DEADLINE_INVALID, MB_OK);
  for (UINT i = 0; i < 3; ++i) m_action.AddString(loaded(IDS_KV_ACTION_FIRST + i));
  m_action.SetCurSel(static_cast<int>(deadline.getPriority()));
  LONG kind = deadline.getKind();
  // A kind that is neither relative nor absolute is shown as no deadline.
  m_mode = kind == KvDeadline::RELATIVE_DEADLINE ? 0 : kind == KvDeadline::ABSOLUTE_DEADLINE ? 1 : 2;
  // Adds the mode to the first button's id, so the ids for span, date and none must follow each
  // other in this order.
  CheckRadioButton(IDC_KV_DEADLINE_SPAN, IDC_KV_DEADLINE_NONE, IDC_KV_DEADLINE_SPAN + m_mode);
  updateForm();
  m_bInitialised = TRUE;
  // Comes last, so that filling the controls does not leave the page marked as changed.
  setModified(FALSE);
  return TRUE;
}

void KvDeadlinePage::showSpans() {
  SetDlgItemText(IDC_KV_DEADLINE_TEXT, spanText(m_span));
  CString reminder = loaded(IDS_KV_DEADLINE_NONE);
  // The reminder span counts back from the deadline and is shown as number, unit and a closing
  // text. Switched off or zero, it shows the text for none.
  if (m_reminderSpan.enabled && m_reminderSpan.seconds != 0) {
    reminder.Format("%d %s %s", static_cast<int>(m_reminderSpan.valueInUnit()),
                    static_cast<const char*>(KvDuration::unitName(m_reminderSpan.unit)),
                    static_cast<const char*>(loaded(IDS_KV_REMINDER_BEFORE)));
  }
  SetDlgItemText(IDC_KV_REMINDER_TEXT, reminder);
}

void KvDeadlinePage::showDates() {
  SetDlgItemText(IDC_KV_DEADLINE_TEXT, dateText(m_due));
  SetDlgItemText(IDC_KV_REMINDER_TEXT,
                 m_reminderDate.enabled ? dateText(m_reminderDate) : loaded(IDS_KV_DEADLINE_NONE));
}

void KvDeadlinePage::updateForm() {
  if (m_mode == 0) {
    SetDlgItemText(IDC_KV_DEADLINE_CAPTION, loaded(IDS_KV_DEADLINE_SPAN_CAPTION));
    showSpans();
  } else if (m_mode == 1) {
    SetDlgItemText(IDC_KV_DEADLINE_CAPTION, loaded(IDS_KV_DEADLINE_DATE_CAPTION));
    showDates();
  } else {
    SetDlgItemText(IDC_KV_DEADLINE_TEXT, loaded(IDS_KV_DEADLINE_NONE));
    SetDlgItemText(IDC_KV_REMINDER_TEXT, loaded(IDS_KV_DEADLINE_NONE));
    SetDlgItemText(IDC_KV_DEADLINE_CAPTION, loaded(IDS_KV_DEADLINE_NO_CAPTION));
  }
  // Without a deadline there is nothing to edit, and OnChange has no dialog for mode 2.
  if (CWnd* pChange = GetDlgItem(IDC_KV_DEADLINE_CHANGE)) enableControl(pChange, m_mode != 2);
}

void KvDeadlinePage::setMode(int mode) {
  m_mode = mode;
  updateForm();
  setModified(TRUE);
}

void KvDeadlinePage::OnSpan() { setMode(0); }

void KvDeadlinePage::OnDate() { setMode(1); }

void KvDeadlinePage::OnNone() { setMode(2); }

void KvDeadlinePage::OnActionChange() { setModified(TRUE); }

void KvDeadlinePage::OnChange() {
  if (m_mode == 0) {
    // The dialog gets the members themselves and may have written to them before the user cancels,
    // so the copies serve to restore them. They also show whether OK changed anything; if not, the
    // page is not marked modified.
    KvDuration span = m_span, reminder = m_reminderSpan;
    if (runDurationDialog(m_span, m_reminderSpan)) {
      if (span != m_span || reminder != m_reminderSpan) {
        showSpans();
        setModified(TRUE);
      }
    } else {
      m_span = span;
      m_reminderSpan = reminder;
    }
  } else if (m_mode == 1) {
    KvDate due = m_due, reminder = m_reminderDate;
    if (runDateDialog(m_due, m_reminderDate)) {
      if (due != m_due || reminder != m_reminderDate) {
        showDates();
        setModified(TRUE);
      }
    } else {
      m_due = due;
      m_reminderDate = reminder;
    }
  }
}

BOOL KvDeadlinePage::runDurationDialog(KvDuration& span, KvDuration& reminder) {
  KvDurationDialog dlg(span, reminder, this);
  return dlg.DoModal() == IDOK;
}

BOOL KvDeadlinePage::runDateDialog(KvDate& due, KvDate& reminder) {
  KvDateTimeDialog dlg(due, reminder, this);
  return dlg.DoModal() == IDOK;
}

// Each check comes before the first write to m_pDeadline, so a refused deadline leaves the stored
// one as it was. The page then stays modified and the base class's OnOK is not reached.
void KvDeadlinePage::OnOK() {
  if (!m_bInitialised || m_pDeadline == nullptr) return;
  if (m_mode == 1) {
    // The dialog made the same check, but time has passed since: a due date accepted there can lie
    // in the past by now. Stored dates the user never opened in the dialog are checked here too.
    if (UINT refusal = kvCheckDates(m_due, m_reminderDate, CTime::GetCurrentTime())) {
      AfxMessageBox(refusal, MB_OK);
      setModified(TRUE);
      return;
    }
    m_pDeadline->setKind(KvDeadline::ABSOLUTE_DEADLINE);
    m_pDeadline->setDueTime(m_due.time);
    m_pDeadline->setAlarmTime(m_reminderDate.time);
    m_pDeadline->setAlarm(m_reminderDate.enabled);
  } else if (m_mode == 2) {
    // Only the kind changes here; the times and spans already in the deadline are not touched.
    m_pDeadline->setKind(KvDeadline::NO_DEADLINE);
  } else {
    if (UINT refusal = kvCheckSpans(m_span, m_reminderSpan)) {
      AfxMessageBox(refusal, MB_OK);
      setModified(TRUE);
      return;
    }
    m_pDeadline->setKind(KvDeadline::RELATIVE_DEADLINE);
    m_pDeadline->setDueSpanUnit(m_span.unit);
    m_pDeadline->setDueSpan(CTimeSpan(m_span.seconds));
    m_pDeadline->setAlarmSpanUnit(m_reminderSpan.unit);
    m_pDeadline->setAlarmSpan(CTimeSpan(m_reminderSpan.seconds));
    m_pDeadline->setAlarm(m_reminderSpan.enabled);
  }
  int action = m_action.GetCurSel();
  // Without a selection GetCurSel gives -1, which is stored as priority 0.
  m_pDeadline->setPriority(action == 1 || action == 2 ? action : 0);
  setModified(FALSE);
  documentModified();
  KvBaseTabbedDialogPage::OnOK();
}

void KvDeadlinePage::documentModified() { KvWinApp::markDocumentModified(); }

void KvDeadlinePage::OnHelp() { kHelp.onHelpCommand(this); }

LRESULT KvDeadlinePage::OnHelpHitTest(WPARAM, LPARAM) { return kHelp.dialogContext(); }

BOOL KvDeadlinePage::OnHelpInfo(HELPINFO* pHelpInfo) { return kHelp.onHelpInfo(pHelpInfo); }

void KvDeadlinePage::OnContextMenu(CWnd* pWnd, CPoint) { kHelp.onContextMenu(pWnd); }
