// The machine's standard responses edited on their own: added, removed and
// changed in place; OK stores them.
#pragma once

#include "afx/afxctl.h"
#include "vlmui/KvBaseDialog.h"

#define IDD_KV_STD_RESPONSES 12219
#define IDC_KV_STD_LIST 12506
#define IDC_KV_STD_EDIT 12528
#define IDC_KV_STD_REMOVE 12511
#define IDC_KV_STD_ADD 12595
#define IDC_KV_STD_CHANGE 12603

class KvStdResponsesDialog : public KvBaseDialog {
 public:
  explicit KvStdResponsesDialog(CWnd* pParentWnd = nullptr);

  BOOL OnInitDialog() override;
  // Stores the list; a registry failure is shown and the dialog stays, so
  // nothing typed is lost.
  void OnOK() override;

 protected:
  // Edits one text; TRUE on OK.
  virtual BOOL editText(CString& text);
  void updateButtons();

  afx_msg void OnAdd();
  afx_msg void OnRemove();
  afx_msg void OnChange();
  afx_msg void OnSelChange();
  afx_msg void OnEditChange();
  afx_msg void OnHelp();
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);

  CListBox m_list;
  CEdit m_edit;
  CFont m_font;
  CString m_typedBefore;
  BOOL m_bInitialised = FALSE;

  DECLARE_MESSAGE_MAP()
};
