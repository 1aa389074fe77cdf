// KvDateTimeDialog: a due date and its reminder date.
#include "vlmui/KvDateTimeDialog.h"

#include <cstdlib>

#include "comctl/commctrl.h"
#include "vlmui/KvContextHelp.h"
#include "xebase/foundation/KvUtil.h"

// Lets the user edit a due date and a reminder date in two like sets of controls. A Group holds
// the control ids of one set, so the same methods serve both. OnInitDialog fills the controls from
// m_due and m_reminder; after that, handlers for changed and left fields refuse or correct what is
// typed. OnOK checks both years, reads both groups back into m_due and m_reminder, and closes only
// when kvCheckDates has no objection. m_bInitialised holds the field checks off until the controls
// are filled.
const KvDateTimeDialog::Group KvDateTimeDialog::kDue = {12634, 12635, 12637, 12636, 12638,
                                                        12640, 12643, 12641, 12644, 12642};
const KvDateTimeDialog::Group KvDateTimeDialog::kReminder = {12587, 12588, 12589, 12590, 12591,
                                                             12593, 12594, 12595, 12596, 12597};

namespace {

constexpr DWORD kBase = 1300000;
// Expands to two initialisers, the control id and its topic: 12645 gives the pair 12645, 1312645.
// The closing 0, 0 ends the search in kvHelpContextOf.
#define KV_DATE_HELP(id) id, kBase + id
const DWORD kHelpTable[] = {
    KV_DATE_HELP(12645), KV_DATE_HELP(12633), KV_DATE_HELP(12634), KV_DATE_HELP(12635), KV_DATE_HELP(12637),
    KV_DATE_HELP(12636), KV_DATE_HELP(12638), KV_DATE_HELP(12639), KV_DATE_HELP(12640), KV_DATE_HELP(12643),
    KV_DATE_HELP(12646), KV_DATE_HELP(12641), KV_DATE_HELP(12644), KV_DATE_HELP(12642), KV_DATE_HELP(12586),
    KV_DATE_HELP(12587), KV_DATE_HELP(12588), KV_DATE_HELP(12589), KV_DATE_HELP(12590), KV_DATE_HELP(12591),
    KV_DATE_HELP(12592), KV_DATE_HELP(12593), KV_DATE_HELP(12594), KV_DATE_HELP(12601), KV_DATE_HELP(12595),
    KV_DATE_HELP(12596), KV_DATE_HELP(12597), KV_DATE_HELP(IDOK), KV_DATE_HELP(IDCANCEL), KV_DATE_HELP(ID_HELP),
    0, 0};
#undef KV_DATE_HELP
// The dialog's own topic: the group base and its template.
const KvContextHelp kHelp(kBase, IDD_KV_DATE_TIME, kHelpTable);

// Both numbers go to Format whatever the text is; a text with fewer placeholders ignores the rest,
// so the plain messages can use this function too.
void say(UINT nID, int first = 0, int second = 0) {
  CString format, text;
  format.LoadString(nID);
  text.Format(format, first, second);
  AfxMessageBox(text, MB_OK);
}

}  // namespace

BEGIN_MESSAGE_MAP(KvDateTimeDialog::LeaveEdit, CEdit)
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

void KvDateTimeDialog::LeaveEdit::OnKillFocus(CWnd* pNewWnd) {
  // Must come before Default(): the edit's own handling sends EN_KILLFOCUS to the dialog, whose
  // handlers read m_hNext through focusStaysFor.
  m_hNext = pNewWnd != nullptr ? pNewWnd->m_hWnd : nullptr;
  Default();
}

BEGIN_MESSAGE_MAP(KvDateTimeDialog, KvBaseDialog)
  ON_BN_CLICKED(IDC_KV_DATE_REMIND, OnRemind)
  ON_CBN_SELCHANGE(12634, OnDueMonth)
  ON_CBN_SELCHANGE(12587, OnReminderMonth)
  ON_EN_CHANGE(12640, OnDueHour)
  ON_EN_CHANGE(12593, OnReminderHour)
  ON_EN_CHANGE(12641, OnDueMinute)
  ON_EN_CHANGE(12595, OnReminderMinute)
  ON_EN_KILLFOCUS(12636, OnDueYearLeft)
  ON_EN_KILLFOCUS(12590, OnReminderYearLeft)
  ON_EN_KILLFOCUS(12635, OnDueDayLeft)
  ON_EN_KILLFOCUS(12588, OnReminderDayLeft)
  ON_COMMAND(ID_HELP, OnHelp)
  ON_WM_HELPINFO()
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

KvDateTimeDialog::KvDateTimeDialog(KvDate& due, KvDate& reminder, CWnd* pParentWnd)
    : KvBaseDialog(IDD_KV_DATE_TIME, pParentWnd), m_due(due), m_reminder(reminder) {}

void KvDateTimeDialog::initGroup(const Group& group, const KvDate& date) {
  CComboBox* pMonth = static_cast<CComboBox*>(GetDlgItem(group.month));
  for (UINT i = 0; i < 12; ++i) {
    CString name;
    name.LoadString(IDS_KV_MONTH_FIRST + i);
    pMonth->AddString(name);
  }
  CComboBox* pAmPm = static_cast<CComboBox*>(GetDlgItem(group.ampm));
  for (UINT id : {IDS_KV_AM, IDS_KV_PM}) {
    CString name;
    name.LoadString(id);
    pAmPm->AddString(name);
  }
  // The day spin starts with 1 to 31; applyMonthRule narrows it once month and year are filled in.
  const struct {
    int spin, edit, low, high;
  } spins[] = {{group.daySpin, group.day, 1, 31},
               {group.yearSpin, group.year, kKvFirstYear, kKvLastYear},
               {group.hourSpin, group.hour, 1, 12},
               {group.minuteSpin, group.minute, 0, 59}};
  for (const auto& s : spins) {
    CWnd* pEdit = GetDlgItem(s.edit);
    if (m_font.GetSafeHandle() != nullptr) pEdit->SetFont(&m_font);
    if (CWnd* pSpin = GetDlgItem(s.spin)) {
      pSpin->SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(pEdit->m_hWnd), 0);
      pSpin->SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(s.low), s.high);
    }
  }
  KvDateTimeValue value;
  // A time of 0 means that no date was set, so the controls start from the current time instead.
  value.load(date.time.GetTime() != 0 ? date.time : CTime::GetCurrentTime());
  pMonth->SetCurSel(value.month - 1);
  SetDlgItemInt(group.day, static_cast<UINT>(value.day));
  SetDlgItemInt(group.year, static_cast<UINT>(value.year));
  SetDlgItemInt(group.hour, static_cast<UINT>(value.hour));
  CString minute;
  minute.Format("%02d", value.minute);
  SetDlgItemText(group.minute, minute);
  pAmPm->SetCurSel(value.pm ? 1 : 0);
}

BOOL KvDateTimeDialog::OnInitDialog() {
  // Filling the hour and minute edits sends EN_CHANGE, and while this is FALSE checkHour and
  // checkMinute ignore it.
  m_bInitialised = FALSE;
  KvBaseDialog::OnInitDialog();
  ModifyStyleEx(0, WS_EX_CONTEXTHELP);
  // Comes before initGroup, which gives this font to the edits if it could be made.
  createFont(this, &m_font);
  CheckDlgButton(IDC_KV_DATE_REMIND, m_reminder.enabled ? BST_CHECKED : BST_UNCHECKED);
  enableReminder(m_reminder.enabled);
  initGroup(kDue, m_due);
  initGroup(kReminder, m_reminder);
  // Needs the month and year that initGroup has just set, since both decide the number of days.
  applyMonthRule(kDue);
  applyMonthRule(kReminder);
  // The order is fixed: leaveDay looks up 0 for the due day and 2 for the reminder day, the year
  // handlers 1 and 3.
  const int leaveEdits[] = {kDue.day, kDue.year, kReminder.day, kReminder.year};
  for (int i = 0; i < 4; ++i) m_leaveEdits[i].SubclassDlgItem(leaveEdits[i], this);
  m_dueYearSpin.SubclassDlgItem(kDue.yearSpin, this);
  m_reminderYearSpin.SubclassDlgItem(kReminder.yearSpin, this);
  // The callbacks are plain functions without an object, so the dialog passes itself as the number
  // they cast back.
  m_dueYearSpin.setCallback(onDueYearSpin, reinterpret_cast<DWORD_PTR>(this));
  m_reminderYearSpin.setCallback(onReminderYearSpin, reinterpret_cast<DWORD_PTR>(this));
  m_bInitialised = TRUE;
  return TRUE;
}

void KvDateTimeDialog::enableReminder(BOOL bEnable) {
  const Group& g = kReminder;
  // Besides the group's own controls, three more ids are switched with the reminder. An id without
  // a control in the template is passed over.
  for (int id : {g.month, g.day, g.daySpin, g.year, g.yearSpin, g.hour, g.hourSpin, g.minute, g.minuteSpin, g.ampm,
                 12586, 12592, 12601})
    if (CWnd* pPart = GetDlgItem(id)) enableControl(pPart, bEnable);
}

void KvDateTimeDialog::OnRemind() { enableReminder(IsDlgButtonChecked(IDC_KV_DATE_REMIND) == BST_CHECKED); }

int KvDateTimeDialog::groupMonth(const Group& group) {
  // Without a selection the combo box answers CB_ERR, which is -1, so month becomes 0 and January
  // is used.
  int month = static_cast<int>(SendDlgItemMessage(group.month, CB_GETCURSEL, 0, 0)) + 1;
  return month >= 1 && month <= 12 ? month : 1;
}

// Fits the day to the month: with 31 in the day field, a change to April sets the spin's range to
// 1 to 30 and the field to 30. A day below 1 is left for leaveDay and readGroup to refuse.
void KvDateTimeDialog::applyMonthRule(const Group& group) {
  int days = kvDaysInMonth(groupMonth(group), static_cast<int>(GetDlgItemInt(group.year)));
  if (CWnd* pSpin = GetDlgItem(group.daySpin)) pSpin->SendMessage(UDM_SETRANGE32, 1, days);
  if (static_cast<int>(GetDlgItemInt(group.day)) > days) SetDlgItemInt(group.day, static_cast<UINT>(days));
}

void KvDateTimeDialog::OnDueMonth() { applyMonthRule(kDue); }

void KvDateTimeDialog::OnReminderMonth() { applyMonthRule(kReminder); }

BOOL KvDateTimeDialog::checkYear(const Group& group) {
  CString text;
  GetDlgItemText(group.year, text);
  int year = atoi(text);
  // atoi stops at the first character that is no digit and would read "2024x" as 2024, so the text
  // itself is checked as well.
  if (year < kKvFirstYear || year > kKvLastYear || kvHasBadCharacter(text)) {
    say(IDS_KV_YEAR_RANGE, kKvFirstYear, kKvLastYear);
    return FALSE;
  }
  // A new year can shorten February, so an accepted year refits the day: 29 February becomes 28
  // when 2024 changes to 2023.
  applyMonthRule(group);
  return TRUE;
}

// Tells whether a left field should be checked. Going to Cancel does not count, so the user can
// give up the dialog with a bad entry in the field and get no message.
BOOL KvDateTimeDialog::focusStaysFor(const LeaveEdit& edit) const {
  // The focus going nowhere or out of the dialog (the dialog closing) is
  // no leave either.
  return edit.m_hNext != nullptr && ::IsChild(m_hWnd, edit.m_hNext) &&
         edit.m_hNext != ::GetDlgItem(m_hWnd, IDCANCEL);
}

void KvDateTimeDialog::refocus(int editId) {
  CWnd* pEdit = GetDlgItem(editId);
  pEdit->SetFocus();
  // Selects the whole text, so that typing replaces the refused entry.
  pEdit->SendMessage(EM_SETSEL, 0, -1);
}

// Reached from the year edits and from the year spins. The spins have no next window to look at,
// so the focus test stays with the edit handlers and not here.
void KvDateTimeDialog::leaveYear(const Group& group) {
  if (!m_bInitialised) return;
  if (!checkYear(group)) refocus(group.year);
}

void KvDateTimeDialog::leaveDay(const Group& group) {
  // The address tells the groups apart, so the argument must be kDue or kReminder itself; a copy
  // would pick the reminder's edit.
  if (!m_bInitialised || !focusStaysFor(m_leaveEdits[&group == &kDue ? 0 : 2])) return;
  CString text;
  GetDlgItemText(group.day, text);
  int days = kvDaysInMonth(groupMonth(group), static_cast<int>(GetDlgItemInt(group.year)));
  int day = atoi(text);
  if (day >= 1 && day <= days && !kvHasBadCharacter(text)) return;
  say(IDS_KV_DAY_RANGE, days);
  // Each refused day becomes the last of the month, whether too high or too low: in April both 31
  // and 0 turn into 30.
  SetDlgItemInt(group.day, static_cast<UINT>(days));
  refocus(group.day);
}

void KvDateTimeDialog::OnDueYearLeft() {
  if (focusStaysFor(m_leaveEdits[1])) leaveYear(kDue);
}

void KvDateTimeDialog::OnReminderYearLeft() {
  if (focusStaysFor(m_leaveEdits[3])) leaveYear(kReminder);
}

void KvDateTimeDialog::OnDueDayLeft() { leaveDay(kDue); }

void KvDateTimeDialog::OnReminderDayLeft() { leaveDay(kReminder); }

void KvDateTimeDialog::onDueYearSpin(DWORD_PTR dwDialog) { reinterpret_cast<KvDateTimeDialog*>(dwDialog)->leaveYear(kDue); }

void KvDateTimeDialog::onReminderYearSpin(DWORD_PTR dwDialog) {
  reinterpret_cast<KvDateTimeDialog*>(dwDialog)->leaveYear(kReminder);
}

// Runs at each change of the text, not on leaving the field: typing 13 passes at "1" and is
// refused at "13". Writing 12 sends EN_CHANGE again, but 12 passes, so no second message follows.
void KvDateTimeDialog::checkHour(int editId) {
  if (!m_bInitialised) return;
  CString text;
  GetDlgItemText(editId, text);
  if (text.IsEmpty()) return;  // counts as 12
  int hour = atoi(text);
  if (hour < 1 || hour > 12 || kvHasBadCharacter(text)) {
    say(IDS_KV_HOUR_RANGE);
    SetDlgItemInt(editId, 12);
  }
}

void KvDateTimeDialog::checkMinute(int editId) {
  if (!m_bInitialised) return;
  CString text;
  GetDlgItemText(editId, text);
  // An empty field reads as 0 and passes, so the user can clear it before typing; readGroup takes
  // it as minute 0 too.
  if (atoi(text) >= 60 || kvHasBadCharacter(text)) {
    say(IDS_KV_MINUTE_RANGE);
    SetDlgItemInt(editId, 59);
  }
}

void KvDateTimeDialog::OnDueHour() { checkHour(kDue.hour); }

void KvDateTimeDialog::OnReminderHour() { checkHour(kReminder.hour); }

void KvDateTimeDialog::OnDueMinute() { checkMinute(kDue.minute); }

void KvDateTimeDialog::OnReminderMinute() { checkMinute(kReminder.minute); }

// Turns the controls into a time and leaves date alone when day or year is out of range. The day
// is tested only against 1 to 31; OnOK runs checkYear first, which has already cut it to the
// length of the month.
BOOL KvDateTimeDialog::readGroup(const Group& group, KvDate& date) {
  KvDateTimeValue value;
  value.month = groupMonth(group);
  value.day = static_cast<int>(GetDlgItemInt(group.day));
  value.year = static_cast<int>(GetDlgItemInt(group.year));
  if (value.day < 1 || value.day > 31 || value.year < kKvFirstYear || value.year > kKvLastYear) {
    say(IDS_KV_DATE_INVALID);
    return FALSE;
  }
  CString hour;
  GetDlgItemText(group.hour, hour);
  value.hour = hour.IsEmpty() ? 12 : atoi(hour);
  value.minute = static_cast<int>(GetDlgItemInt(group.minute));
  value.pm = SendDlgItemMessage(group.ampm, CB_GETCURSEL, 0, 0) == 1;
  date.time = value.toTime();
  return TRUE;
}

void KvDateTimeDialog::OnOK() {
  // The reminder's fields must hold a valid date even when the reminder is switched off. checkYear
  // has already shown its message when it fails.
  if (!checkYear(kDue) || !checkYear(kReminder)) return;
  if (!readGroup(kDue, m_due) || !readGroup(kReminder, m_reminder)) return;
  m_reminder.enabled = IsDlgButtonChecked(IDC_KV_DATE_REMIND) == BST_CHECKED;
  // By now m_due and m_reminder hold the new values, even if the dates are refused and the user
  // then cancels. KvDeadlinePage::OnChange therefore keeps copies to put back.
  if (UINT refusal = kvCheckDates(m_due, m_reminder, CTime::GetCurrentTime())) {
    AfxMessageBox(refusal, MB_OK);
    return;
  }
  KvBaseDialog::OnOK();
}

void KvDateTimeDialog::OnHelp() { kHelp.onHelpCommand(this); }

BOOL KvDateTimeDialog::OnHelpInfo(HELPINFO* pHelpInfo) { return kHelp.onHelpInfo(pHelpInfo); }

void KvDateTimeDialog::OnContextMenu(CWnd* pWnd, CPoint) { kHelp.onContextMenu(pWnd); }
