// The dialog that edits a deadline's due date and its reminder date: month,
// day, year, hour, minute and AM/PM for each. It changes the values it is
// given, also when it ends with Cancel: the caller keeps copies.
#pragma once

#include "afx/afxctl.h"
#include "vlmui/KvBaseDialog.h"
#include "vlmui/KvDeadlineValues.h"
#include "vlmui/KvSpinButton.h"

#define IDD_KV_DATE_TIME 12217
#define IDC_KV_DATE_REMIND 12645

class KvDateTimeDialog : public KvBaseDialog {
 public:
  // The controls of one date.
  struct Group {
    int month, day, daySpin, year, yearSpin, hour, hourSpin, minute, minuteSpin, ampm;
  };
  static const Group kDue;
  static const Group kReminder;

  KvDateTimeDialog(KvDate& due, KvDate& reminder, CWnd* pParentWnd = nullptr);

  // A day or year edit that remembers where the focus went when it left
  // (the leave checks are not made for Cancel).
  class LeaveEdit : public CEdit {
   public:
    HWND m_hNext = nullptr;

   protected:
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    DECLARE_MESSAGE_MAP()
  };

  BOOL OnInitDialog() override;
  // Checks the years, reads both dates and closes only when they may be
  // stored.
  void OnOK() override;

 protected:
  void initGroup(const Group& group, const KvDate& date);
  // The days of the group's month bound its day.
  void applyMonthRule(const Group& group);
  // The year's text: TRUE when it is a year from 1996 to 2038 (then the
  // month rule is applied), else it is said.
  BOOL checkYear(const Group& group);
  BOOL readGroup(const Group& group, KvDate& date);
  // Leaving a year or day edit (not for Cancel), or pressing a year spin:
  // a refused text gets the focus back, selected.
  void leaveYear(const Group& group);
  void leaveDay(const Group& group);
  void refocus(int editId);
  static void onDueYearSpin(DWORD_PTR dwDialog);
  static void onReminderYearSpin(DWORD_PTR dwDialog);
  // The edit left for another control of the dialog than Cancel.
  BOOL focusStaysFor(const LeaveEdit& edit) const;
  void enableReminder(BOOL bEnable);
  void checkHour(int editId);
  void checkMinute(int editId);
  int groupMonth(const Group& group);

  afx_msg void OnRemind();
  afx_msg void OnDueMonth();
  afx_msg void OnReminderMonth();
  afx_msg void OnDueHour();
  afx_msg void OnReminderHour();
  afx_msg void OnDueMinute();
  afx_msg void OnDueYearLeft();
  afx_msg void OnReminderYearLeft();
  afx_msg void OnDueDayLeft();
  afx_msg void OnReminderDayLeft();
  afx_msg void OnReminderMinute();
  afx_msg void OnHelp();
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);

  KvDate& m_due;
  KvDate& m_reminder;
  CFont m_font;
  LeaveEdit m_leaveEdits[4];  // due day and year, reminder day and year
  KvSpinButton m_dueYearSpin;
  KvSpinButton m_reminderYearSpin;
  BOOL m_bInitialised = FALSE;

  DECLARE_MESSAGE_MAP()
};
