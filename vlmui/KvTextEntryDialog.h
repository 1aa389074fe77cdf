// A small dialog that edits one line of text, the caller's string, which it
// takes at the start and gives back on OK.
#pragma once

#include "afx/afx.h"
#include "afx/afxctl.h"

#define IDD_KV_TEXT_ENTRY 12220
#define IDC_KV_TEXT_ENTRY_EDIT 12607

class KvTextEntryDialog : public CDialog {
 public:
  KvTextEntryDialog(CString& text, CWnd* pParentWnd = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  afx_msg void OnHelp();
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);

  CString& m_text;
  CEdit m_edit;
  CFont m_font;

  DECLARE_MESSAGE_MAP()
};
