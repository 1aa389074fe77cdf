// The one control through which an owner names mail users: a child window
// placed over a placeholder, holding the chosen addresses. The owner creates
// the build its mail system needs and talks to it only through these
// operations; the entry tells it of changes by the WM_ADDRESS_ messages.
#pragma once

#include "afx/afx.h"

// From an entry (or its address-book button) to the entry's parent; sent.
#define WM_ADDRESS_LISTCHANGED 1324  // the whole list may have changed
#define WM_ADDRESS_ADDED 1325        // wParam: the index of the added address
#define WM_ADDRESS_TEXTCHANGED 1326  // the typed text changed
#define WM_ADDRESS_NOTFOUND 1327     // the typed name was not resolved

// The control id of the entry's name field.
#define IDC_KV_ADDRESS_FIELD 10153

// Texts of the entry: the mail system is not running, a name not found,
// the address book's title, the action button's two labels.
#define IDS_KV_LOGIN_TO_MAIL 10032
#define IDS_KV_START_CANCELLED 10055
#define IDS_KV_NAME_NOT_FOUND 10405
#define IDS_KV_ADDRESS_BOOK_TITLE 10406
#define IDS_KV_ADD_FROM_BOOK 10407
#define IDS_KV_ADD_TYPED 10408

class KvAddressBase : public CWnd {
 public:
  KvAddressBase(BOOL bSorted, BOOL bSeveral) : m_bSorted(bSorted), m_bSeveral(bSeveral) {}

  virtual BOOL create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) = 0;
  virtual void enable(BOOL bEnable) = 0;
  virtual void removeAll() = 0;
  virtual int getCount() = 0;
  virtual CString getName(int nIndex) = 0;
  virtual CString getAddress(int nIndex) = 0;
  virtual CString getType(int nIndex) = 0;
  virtual BOOL isGroup(int nIndex) = 0;
  // Whether the owner's action button may act now, and its label.
  virtual BOOL canAct() = 0;
  virtual CString getActionLabel() = 0;
  // Adds deep copies of the KvEMailUserInfo objects of the array (sorted
  // first when the entry sorts); the array is sorted in place then.
  virtual void setAddresses(CObArray& addresses) = 0;
  // FALSE, and nothing changes, for an index out of range or a move past
  // either end.
  virtual BOOL moveDown(int nIndex) = 0;
  virtual BOOL moveUp(int nIndex) = 0;
  virtual BOOL resolve() = 0;
  virtual BOOL removeEntry(int nIndex) = 0;
  virtual void setFont(CFont* pFont, BOOL bRedraw) = 0;

  // Sorts KvEMailUserInfo objects by upper-cased name, ascending; equal
  // names keep their order.
  static void sortByName(CObArray& users);
  // Where a user of that name goes in a sorted array: after every name
  // that does not compare greater.
  static int sortedPlace(const CObArray& users, const CString& name);

 protected:
  BOOL m_bSorted;
  BOOL m_bSeveral;
};
