// The program an attached file opens with: the one the desktop associates
// with it, shown and changed by the user (typed, or chosen with Browse).
#pragma once

#include "afx/afx.h"

class KvAppAssocDlg : public CDialog {
 public:
  enum : UINT { IDD_APP_ASSOC = 11212 };

  KvAppAssocDlg(CString file, CFont* font, CWnd* parent);

  CString m_program;
  CString m_file;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

 protected:
  afx_msg void browseProgram();
  afx_msg void OnHelpButton();
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);

  CFont* m_font;

  DECLARE_MESSAGE_MAP()
};
