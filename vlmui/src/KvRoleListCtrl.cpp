// KvRoleListCtrl: rows grouped by role type, mapped back to the role lists
// by the groups' counts, and the control's own mouse selection.
#include "vlmui/KvRoleListCtrl.h"

#include <algorithm>

#include "resources/winresrc.h"

// Shows the roles of m_roleDB in three columns, with system roles first, then shared, then
// personal. No row stores its role: the three group counts alone tie a row to a position in its
// role array, so rows, counts and arrays must change together. fillList() builds rows through
// addGroup() and addRole(), while getRole() and deleteRow() go back through locate(). Mouse clicks
// are handled here and not by the list view, with an anchor shared by all such lists.
// initColumns() has to run before the list is filled.
BEGIN_MESSAGE_MAP(KvRoleListCtrl, CListCtrl)
  ON_WM_LBUTTONDOWN()
  ON_WM_KILLFOCUS()
  ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

namespace {

constexpr UINT IDI_PERSONAL_ROLE = 11006, IDI_SHARED_ROLE = 11013, IDI_SYSTEM_ROLE = 11009;

// The row a Shift-click extends from: the last row selected alone, in any
// role list of the program.
int g_anchor = -1;

// Loaded without LR_SHARED, so each icon belongs to the caller; the destructor destroys them.
HICON loadSmallIcon(UINT nId) {
  LPCTSTR name = MAKEINTRESOURCE(nId);
  return static_cast<HICON>(::LoadImageA(AfxFindResourceHandle(name, RT_GROUP_ICON), name, IMAGE_ICON, 16, 16, 0));
}

CString typeText(KvWFRoleInfo::KvRoleType type) {
  CString text;
  switch (type) {
    case KvWFRoleInfo::PERSONAL_ROLE: text.LoadString(IDS_KV_PERSONAL_ROLE); break;
    case KvWFRoleInfo::SHARED_ROLE: text.LoadString(IDS_KV_SHARED_ROLE); break;
    default: text.LoadString(IDS_KV_SYSTEM_ROLE); break;
  }
  return text;
}

}  // namespace

KvRoleListCtrl::KvRoleListCtrl()
    : m_hPersonalIcon(loadSmallIcon(IDI_PERSONAL_ROLE)),
      m_hSharedIcon(loadSmallIcon(IDI_SHARED_ROLE)),
      m_hSystemIcon(loadSmallIcon(IDI_SYSTEM_ROLE)) {}

KvRoleListCtrl::~KvRoleListCtrl() {
  delete m_pImageList;
  for (HICON hIcon : {m_hPersonalIcon, m_hSharedIcon, m_hSystemIcon})
    if (hIcon != nullptr) ::DestroyIcon(hIcon);
}

void KvRoleListCtrl::initColumns() {
  // The image list is built only once and kept for the life of the control.
  if (m_pImageList == nullptr) {
    // Square images as tall as the control's font.
    CClientDC dc(this);
    CFont* pOld = dc.SelectObject(GetFont());
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    dc.SelectObject(pOld);
    int side = std::max<int>(1, tm.tmHeight);
    m_pImageList = new CImageList;
    m_pImageList->Create(side, side, ILC_MASK, 1, 1);
    SetImageList(m_pImageList, LVSIL_SMALL);
    m_nSystemImage = m_pImageList->Add(m_hSystemIcon);
    m_nPersonalImage = m_pImageList->Add(m_hPersonalIcon);
    m_nSharedImage = m_pImageList->Add(m_hSharedIcon);
  }
  CRect client;
  GetClientRect(&client);
  // Room for a vertical scroll bar is set aside first: a client width of 317 with a bar of 17
  // gives columns of 100.
  int third = (client.Width() - ::GetSystemMetrics(SM_CXVSCROLL)) / 3;
  const UINT headings[] = {IDS_KV_ROLE_NAME, IDS_KV_ROLE_TYPE, IDS_KV_ROLE_ADDRESS};
  for (int column = 0; column < 3; ++column) {
    CString heading;
    heading.LoadString(headings[column]);
    InsertColumn(column, heading, LVCFMT_LEFT, third, column);
  }
  m_nCol2Width = third;
}

void KvRoleListCtrl::reload() {
  m_roleDB.loadRoles();
  fillList();
}

void KvRoleListCtrl::sortAndFill() {
  // Rows go before the sort, because sorting moves the roles away from the positions the rows
  // stand for.
  deleteAllRows();
  for (KvRoleType type : {KvWFRoleInfo::SYSTEM_ROLE, KvWFRoleInfo::SHARED_ROLE, KvWFRoleInfo::PERSONAL_ROLE})
    if (KvRoleArray* pRoles = m_roleDB.getRoleArray(type)) pRoles->sortRoles();
  fillList();
}

void KvRoleListCtrl::addGroup(KvRoleType roleType) {
  KvRoleArray* pRoles = m_roleDB.getRoleArray(roleType);
  if (pRoles == nullptr) return;
  for (int i = 0; i < pRoles->GetSize(); ++i)
    if (KvRoleInfo* pRole = pRoles->getRoleAt(i)) addRole(i, pRole, roleType);
}

void KvRoleListCtrl::fillList() {
  deleteAllRows();
  // addRole() only ever widens the address column, so it goes back to its starting width before
  // each fill.
  SetColumnWidth(2, m_nCol2Width);
  if (m_bShowSystem) addGroup(KvWFRoleInfo::SYSTEM_ROLE);
  // Personal roles are added before shared ones yet end up below them, since addRole() inserts the
  // shared rows above.
  addGroup(KvWFRoleInfo::PERSONAL_ROLE);
  if (m_bShowShared) addGroup(KvWFRoleInfo::SHARED_ROLE);
  if (GetItemCount() > 0) selectItem(0, FALSE);
}

// Inserts one role at its place within its group and returns the row, or -1 if the group is hidden
// or the insertion fails. nIndex counts within the group, so the sizes of the groups above are
// added: with 2 system and 3 shared roles, personal role 1 goes to row 6.
int KvRoleListCtrl::addRole(int nIndex, KvRoleInfo* pRole, KvRoleType roleType) {
  int row = nIndex, image = m_nSystemImage;
  int* pCount = &m_nSystemCount;
  switch (roleType) {
    case KvWFRoleInfo::PERSONAL_ROLE:
      row += (m_bShowSystem ? m_nSystemCount : 0) + (m_bShowShared ? m_nSharedCount : 0);
      image = m_nPersonalImage;
      pCount = &m_nPersonalCount;
      break;
    case KvWFRoleInfo::SHARED_ROLE:
      if (!m_bShowShared) return -1;
      row += m_bShowSystem ? m_nSystemCount : 0;
      image = m_nSharedImage;
      pCount = &m_nSharedCount;
      break;
    default:
      if (!m_bShowSystem) return -1;
      break;
  }
  row = InsertItem(row, pRole->getRoleName(), image);
  if (row < 0) return -1;
  // Counted only after a successful insertion, as later rows are placed by these counts.
  ++*pCount;
  SetItemText(row, 1, typeText(roleType));
  CString address = pRole->getDisplayAddress();
  SetItemText(row, 2, address);
  CClientDC dc(this);
  CFont* pOld = dc.SelectObject(GetFont());
  // Measured in the control's font, with 20 pixels added so the address does not fill the column
  // to its edge.
  int wanted = dc.GetTextExtent(address).cx + 20;
  dc.SelectObject(pOld);
  if (wanted > GetColumnWidth(2)) SetColumnWidth(2, wanted);
  return row;
}

void KvRoleListCtrl::deleteAllRows() {
  // The counts must fall to zero with the rows, or the next fill would insert at wrong places.
  m_nSystemCount = m_nPersonalCount = m_nSharedCount = 0;
  DeleteAllItems();
}

// Turns a row into a group and an index by taking off each group's size in display order. With 2
// system, 3 shared and 4 personal roles, row 6 becomes 4, then 1: personal role 1. A hidden group
// has a count of 0 and is passed over. A row past the end gives false.
bool KvRoleListCtrl::locate(int nRow, KvRoleType& roleType, int& nIndex) const {
  if (nRow < 0) return false;
  const struct {
    KvRoleType type;
    int count;
  } groups[] = {{KvWFRoleInfo::SYSTEM_ROLE, m_nSystemCount},
                {KvWFRoleInfo::SHARED_ROLE, m_nSharedCount},
                {KvWFRoleInfo::PERSONAL_ROLE, m_nPersonalCount}};
  for (const auto& group : groups) {
    if (nRow < group.count) {
      roleType = group.type;
      nIndex = nRow;
      return true;
    }
    nRow -= group.count;
  }
  return false;
}

// The role stays in its array, and the pointer is good only until deleteRow() deletes that role.
KvRoleInfo* KvRoleListCtrl::getRole(int nRow, KvRoleType& roleType) {
  int index = -1;
  if (!locate(nRow, roleType, index)) return nullptr;
  KvRoleArray* pRoles = m_roleDB.getRoleArray(roleType);
  return pRoles != nullptr ? pRoles->getRoleAt(index) : nullptr;
}

// Removes the role itself as well as its row. Count, array and row all shrink by one, which keeps
// the rows below matched to their roles.
void KvRoleListCtrl::deleteRow(int nRow) {
  KvRoleType type = KvWFRoleInfo::PERSONAL_ROLE;
  int index = -1;
  if (locate(nRow, type, index)) {
    KvRoleArray* pRoles = m_roleDB.getRoleArray(type);
    if (KvRoleInfo* pRole = pRoles != nullptr ? pRoles->getRoleAt(index) : nullptr) {
      --*(type == KvWFRoleInfo::SYSTEM_ROLE   ? &m_nSystemCount
          : type == KvWFRoleInfo::SHARED_ROLE ? &m_nSharedCount
                                              : &m_nPersonalCount);
      pRoles->RemoveAt(index);
      delete pRole;
    }
  }
  DeleteItem(nRow);
}

// Selects and focuses one row, clearing the others first on request or when the control allows a
// single selection. A row out of range changes no selection, but the control still takes the
// focus.
void KvRoleListCtrl::selectItem(int nRow, BOOL bClearOthers) {
  bool inside = nRow >= 0 && nRow < GetItemCount();
  if (!inside) {
    SetFocus();
    return;
  }
  if ((GetStyle() & LVS_SINGLESEL) || bClearOthers)
    for (int i = 0; i < GetItemCount(); ++i) SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
  SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  SetFocus();
}

int KvRoleListCtrl::getFirstSelected() const { return GetNextItem(-1, LVNI_SELECTED); }

// Only the height counts, so a click to the right of the last column still finds its row. On a hit
// point.x is moved just inside the row.
int KvRoleListCtrl::itemFromPoint(CPoint& point) const {
  for (int row = 0; row < GetItemCount(); ++row) {
    CRect rect;
    if (!GetItemRect(row, &rect, LVIR_BOUNDS)) continue;
    if (point.y >= rect.top && point.y <= rect.bottom) {
      point.x = rect.left + 1;
      return row;
    }
  }
  return -1;
}

void KvRoleListCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
  // Read before the click changes anything. With row 2 selected alone, Shift on row 5 selects 2 to
  // 5; four rows are then selected, so the anchor stays 2 and Shift on row 1 gives 1 to 2.
  if (GetSelectedCount() == 1) g_anchor = getFirstSelected();
  int row = itemFromPoint(point);
  if (row < 0) {
    // A click below the rows keeps the selection.
    selectItem(getFirstSelected(), FALSE);
  } else if (nFlags & MK_SHIFT) {
    // A range from the anchor; without one (or one beyond this list) the
    // range starts at the clicked row.
    int anchor = g_anchor >= 0 && g_anchor < GetItemCount() ? g_anchor : row;
    selectItem(anchor, TRUE);
    for (int i = std::min(anchor, row); i <= std::max(anchor, row); ++i) selectItem(i, FALSE);
  } else {
    // Ctrl adds the row to the selection; a plain click replaces it.
    selectItem(row, (nFlags & MK_CONTROL) == 0);
  }
}

// The base handler is not called, so the list view does not learn that it lost the focus.
void KvRoleListCtrl::OnKillFocus(CWnd* /*pNewWnd*/) {
  // Nothing: the selection stays highlighted.
}

void KvRoleListCtrl::OnLButtonDblClk(UINT nFlags, CPoint point) {
  // With Shift the list view reports the double click and leaves the
  // selection as it is.
  DefWindowProc(WM_LBUTTONDBLCLK, nFlags | MK_SHIFT, MAKELPARAM(point.x, point.y));
}
