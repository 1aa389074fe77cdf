// The reassign dialog: the participant names the user who takes the work
// item over (typed and resolved by the mail system, or chosen in its
// address book) and writes a note for that user.
#pragma once

#include "afx/afx.h"
#include "vlmui/KvContextHelp.h"

class KvAddressBase;
class KvEMailUserInfo;

class KvReassignDlg : public CDialog {
 public:
  enum : UINT {
    IDD_REASSIGN = 11207,
    IDD_REASSIGN_PARTNER = 11215,  // the partner mail system's object edition
  };
  enum : int { MODE_REASSIGN = 0, MODE_DELEGATE = 1 };

  KvReassignDlg(UINT templateId, CWnd* parent, int mode);
  ~KvReassignDlg() override;

  // Empty without a chosen user.
  CString getNewUserName() const;
  CString getNewUserAddress() const;

  CEdit m_noteEdit;
  CString m_note;

  // With mail type 4 the partner's objects come up first; when they cannot,
  // the dialog is not shown and 0 is answered.
  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;

 protected:
  // The address control reported a change: the first of its resolved
  // entries becomes the new user, and the control's list is emptied.
  void takeAddressEntry(int index);
  void updateAddressButton();

  afx_msg void OnHelpButton();
  afx_msg void OnResolve();
  afx_msg LRESULT OnListChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnAdded(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnTextChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnNotFound(WPARAM wParam, LPARAM lParam);
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);

  UINT m_templateId;
  KvEMailUserInfo* m_newUser = nullptr;
  int m_mode;
  KvAddressBase* m_addressControl = nullptr;
  // The help table; with the partner's entry its first row names the
  // partner control's own field.
  DWORD m_helpTable[22];
  KvContextHelp m_help;

  DECLARE_MESSAGE_MAP()
};
