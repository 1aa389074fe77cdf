// The progress status dialog: a status line and a text for the progress
// report the participant sends to the monitors.
#pragma once

#include "afx/afx.h"

class KvProgressStatusDlg : public CDialog {
 public:
  enum : UINT { IDD_PROGRESS_STATUS = 14016 };

  KvProgressStatusDlg(CFont* font, CWnd* parent);

  CString m_status;
  CString m_text;

  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  afx_msg void OnHelpButton();
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);

  CFont* m_font;

  DECLARE_MESSAGE_MAP()
};
