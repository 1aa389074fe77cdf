// The address entry of the partner edition: the partner's name-completion
// control resolves typed names against its address book, and the "AB"
// button opens the book.
#pragma once

#include "vlmui/KvAddressBase.h"
#include "vlmui/KvAddressBookButton.h"

class KvQpAddressEntry : public KvAddressBase {
 public:
  // Brings the partner objects up first (initQpOrb).
  KvQpAddressEntry(CWnd* pOwner, BOOL bSorted, BOOL bSeveral);
  ~KvQpAddressEntry() override;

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

  BOOL hasText();
  CWnd& control() { return m_control; }
  KvAddressBookButton& button() { return m_button; }
  // The control id of the partner control's last child (for context help).
  int lastChildId() const { return m_nLastChildId; }

  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  afx_msg LRESULT OnListChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnTextChanged(WPARAM wParam, LPARAM lParam);
  afx_msg void OnSetFocus(CWnd* pOldWnd);

 private:
  // Whether the record is a foreign address; the record's kind says so
  // then. The address is compared on a copy.
  static BOOL markForeign(QPAddressRecord& record);

  CWnd m_control;
  KvAddressBookButton m_button;
  CObArray m_addresses;  // copies of the owner's KvEMailUserInfo, owned
  int m_nLastChildId = 0;

  DECLARE_MESSAGE_MAP()
};
