// A report list of the roles of the role database: system roles, then
// shared, then personal ones, each row with its type's icon, type text and
// the role's members. Clicks select by the control's own rules: Shift
// extends from the last single selection, Control adds, a click below the
// rows keeps the selection; a double click reaches the parent without
// changing it.
#pragma once

#include "afx/afx.h"
#include "xebase/model/KvRoleDB.h"

// Column headings, type texts.
#define IDS_KV_ROLE_NAME 11752
#define IDS_KV_ROLE_TYPE 11768
#define IDS_KV_ROLE_ADDRESS 11753
#define IDS_KV_PERSONAL_ROLE 11765
#define IDS_KV_SHARED_ROLE 11766
#define IDS_KV_SYSTEM_ROLE 11767

class KvRoleListCtrl : public CListCtrl {
 public:
  using KvRoleType = KvWFRoleInfo::KvRoleType;

  KvRoleListCtrl();
  ~KvRoleListCtrl() override;

  // The image list (once) and the three columns, each a third of the width
  // beside a vertical scroll bar.
  void initColumns();
  // Loads the three role lists, then fills.
  void reload();
  // Sorts each role list by name, ignoring case, then fills.
  void sortAndFill();
  // Every shown role in its group's order; row 0 selected when there is one.
  virtual void fillList();
  // The row of the role at that index of its type's list, inserted; -1 when
  // the type's group is hidden.
  int addRole(int nIndex, KvRoleInfo* pRole, KvRoleType roleType);
  virtual void deleteAllRows();
  // Deletes the row's role from its list and the database, then the row.
  virtual void deleteRow(int nRow);
  // The role of a row and its type; null for a row that maps to none.
  KvRoleInfo* getRole(int nRow, KvRoleType& roleType);
  // Selects and focuses the row (clearing the others first in a single-
  // selection list or when asked) and takes the keyboard focus.
  void selectItem(int nRow, BOOL bClearOthers);
  int getFirstSelected() const;
  // The row spanning the point's height (the point moves to its left edge
  // + 1); -1 for none.
  int itemFromPoint(CPoint& point) const;

  void setShowSystem(BOOL bShow) { m_bShowSystem = bShow; }
  void setShowShared(BOOL bShow) { m_bShowShared = bShow; }
  KvRoleDB& getRoleDB() { return m_roleDB; }

 protected:
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);

  // The group (type and index in its list) a row falls in; false for none.
  bool locate(int nRow, KvRoleType& roleType, int& nIndex) const;
  void addGroup(KvRoleType roleType);

  KvRoleDB m_roleDB;
  CImageList* m_pImageList = nullptr;
  HICON m_hPersonalIcon = nullptr;
  HICON m_hSharedIcon = nullptr;
  HICON m_hSystemIcon = nullptr;
  int m_nCol2Width = 0;
  BOOL m_bShowSystem = TRUE;
  BOOL m_bShowShared = TRUE;
  int m_nSystemCount = 0;
  int m_nPersonalCount = 0;
  int m_nSharedCount = 0;
  int m_nSystemImage = -1;
  int m_nPersonalImage = -1;
  int m_nSharedImage = -1;

  DECLARE_MESSAGE_MAP()
};
