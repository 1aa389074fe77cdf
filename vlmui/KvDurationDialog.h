// The dialog that edits a deadline span and its reminder span, each a number
// of minutes, hours, days or weeks. It changes the values it is given, also
// when it ends with Cancel: the caller keeps copies.
#pragma once

#include "afx/afxctl.h"
#include "vlmui/KvBaseDialog.h"
#include "vlmui/KvDeadlineValues.h"

#define IDD_KV_DURATION 12216
#define IDC_KV_SPAN_EDIT 12627
#define IDC_KV_SPAN_UNIT 12628
#define IDC_KV_SPAN_SPIN 12629
#define IDC_KV_SPAN_REMIND 12630
#define IDC_KV_REMINDER_EDIT 12598
#define IDC_KV_REMINDER_SPIN 12599
#define IDC_KV_REMINDER_UNIT 12600

class KvDurationDialog : public KvBaseDialog {
 public:
  KvDurationDialog(KvDuration& span, KvDuration& reminder, CWnd* pParentWnd = nullptr);

  BOOL OnInitDialog() override;
  // Reads both groups and closes only when the spans may be stored.
  void OnOK() override;

 protected:
  struct Group {
    int edit, spin, unit;
  };
  void initGroup(const Group& group, const KvDuration& value);
  // The group's value into the span; a bad number is said and reset to 1.
  BOOL readGroup(const Group& group, KvDuration& value);
  void enableReminder(BOOL bEnable);
  void checkTyped(int editId);

  afx_msg void OnRemind();
  afx_msg void OnSpanChange();
  afx_msg void OnReminderChange();
  afx_msg void OnHelp();
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);

  KvDuration& m_span;
  KvDuration& m_reminder;
  CFont m_font;
  BOOL m_bInitialised = FALSE;

  DECLARE_MESSAGE_MAP()
};
