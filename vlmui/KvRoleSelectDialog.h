// The role selection dialog: every role of the three role lists in a
// multi-selection role list; OK (or a double click) hands back the chosen
// roles as KvWFRoleInfo objects, which the dialog owns until the caller
// takes them out of the result.
#pragma once

#include "afx/afx.h"
#include "vlmui/KvRoleListCtrl.h"

#define IDD_KV_ROLE_SELECT 12218
#define IDC_KV_ROLE_LIST 12590

class KvRoleSelectDialog : public CDialog {
 public:
  explicit KvRoleSelectDialog(CWnd* pParent = nullptr);
  ~KvRoleSelectDialog() override;

  // The chosen roles (KvWFRoleInfo); the caller takes them and empties it.
  KvRoleArray& getResult() { return m_result; }
  KvRoleListCtrl& getRoleList() { return m_roleList; }

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnDoubleClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnHelp();
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);

  KvRoleListCtrl m_roleList;
  KvRoleDB m_roleDB;
  KvRoleArray m_result;

  DECLARE_MESSAGE_MAP()
};
