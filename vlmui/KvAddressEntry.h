// The address entry over the mail manager: a name typed in its field is
// resolved by the mail system (Return, or Tab on a non-empty field), and
// Return on an empty field opens the mail system's address book.
#pragma once

#include "vlmui/KvAddressBase.h"

// From the field to its entry; sent.
#define WM_ADDRESSEDIT_RESOLVE 1424    // answers TRUE when resolved or empty
#define WM_ADDRESSEDIT_CHANGED 1425    // the text changed
#define WM_ADDRESSEDIT_NEXTFIELD 1426  // wParam 1: the previous field
#define WM_ADDRESSEDIT_CANCEL 1427     // Escape

// The entry's field: Tab, Return and Escape go to the entry as requests;
// every change of the text is told to it.
class KvAddressEdit : public CEdit {
 protected:
  afx_msg LRESULT OnGetDlgCode(WPARAM wParam, LPARAM lParam);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnChange();

  DECLARE_MESSAGE_MAP()
};

class KvEMailUserInfo;

class KvAddressEntry : public KvAddressBase {
 public:
  KvAddressEntry(BOOL bSorted, BOOL bSeveral);
  ~KvAddressEntry() override;

  BOOL create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) override;
  void enable(BOOL bEnable) override;
  void removeAll() override;
  int getCount() override;
  CString getName(int nIndex) override;
  CString getAddress(int nIndex) override;
  CString getType(int nIndex) override;
  BOOL isGroup(int nIndex) override;
  BOOL canAct() override;
  CString getActionLabel() override;
  void setAddresses(CObArray& addresses) override;
  BOOL moveDown(int nIndex) override;
  BOOL moveUp(int nIndex) override;
  BOOL resolve() override;
  BOOL removeEntry(int nIndex) override;
  void setFont(CFont* pFont, BOOL bRedraw) override;

  KvAddressEdit& edit() { return m_edit; }

 protected:
  afx_msg LRESULT OnResolve(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnEditChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnNextField(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnEditCancel(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnEnable(WPARAM wParam, LPARAM lParam);
  afx_msg void OnSetFocus(CWnd* pOldWnd);

 private:
  // Whether mail runs, asking to start it; tells the user when it does not
  // (unless he declined to start it).
  BOOL mailRunning();
  BOOL resolveTyped(const CString& text);
  void openAddressBook();
  KvEMailUserInfo* at(int nIndex);
  void tell(UINT nID, UINT nType);

  KvAddressEdit m_edit;
  CObArray m_addresses;  // of KvEMailUserInfo, owned
  BOOL m_bBusy = FALSE;
  BOOL m_bTextEmpty = TRUE;

  DECLARE_MESSAGE_MAP()
};
