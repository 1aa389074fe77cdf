// The user-step sheet's page that shows and edits the step's deadline: a
// span of time or a fixed date, each with an optional reminder, or none,
// and the priority the work item gets. The values are edited in the
// duration and date dialogs and reach the deadline on OK.
#pragma once

#include "afx/afxctl.h"
#include "vlmui/KvBaseTabbedDialogPage.h"
#include "vlmui/KvDeadlineValues.h"

class KvDeadline;

#define IDD_KV_DEADLINE 12211
#define IDC_KV_DEADLINE_ACTION 12535
#define IDC_KV_DEADLINE_TEXT 12536
#define IDC_KV_REMINDER_TEXT 12537
#define IDC_KV_DEADLINE_CHANGE 12539
#define IDC_KV_DEADLINE_SPAN 12550
#define IDC_KV_DEADLINE_DATE 12551
#define IDC_KV_DEADLINE_NONE 12552
#define IDC_KV_DEADLINE_CAPTION 12647

class KvDeadlinePage : public KvBaseTabbedDialogPage {
  DECLARE_DYNCREATE(KvDeadlinePage)
 public:
  explicit KvDeadlinePage(UINT nIDTemplate = IDD_KV_DEADLINE);

  // The step's deadline (the sheet's step data's).
  void setDeadline(KvDeadline* pDeadline) { m_pDeadline = pDeadline; }
  int getMode() const { return m_mode; }
  BOOL isInitialised() const { return m_bInitialised; }

  BOOL OnInitDialog() override;
  // Stores the form's values; values that are refused keep the page
  // modified, so the sheet stays open.
  void OnOK() override;

 protected:
  // Tells the designer's open document that it changed.
  virtual void documentModified();
  // The two dialogs; TRUE when they end with OK.
  virtual BOOL runDurationDialog(KvDuration& span, KvDuration& reminder);
  virtual BOOL runDateDialog(KvDate& due, KvDate& reminder);
  void showSpans();
  void showDates();
  void updateForm();
  void setMode(int mode);

  afx_msg void OnSpan();
  afx_msg void OnDate();
  afx_msg void OnNone();
  afx_msg void OnChange();
  afx_msg void OnActionChange();
  afx_msg void OnHelp();
  afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);

  KvDeadline* m_pDeadline = nullptr;
  KvDate m_due;
  KvDate m_reminderDate;
  KvDuration m_span;
  KvDuration m_reminderSpan;
  CComboBox m_action;
  int m_mode = 2;
  BOOL m_bInitialised = FALSE;

  DECLARE_MESSAGE_MAP()
};
