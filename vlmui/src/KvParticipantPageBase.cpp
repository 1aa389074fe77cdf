// KvParticipantPageBase: the participants of a user step or an address-book
// entry as the address entry, the list and the buttons keep them.
#include "vlmui/KvParticipantPageBase.h"

#include <cstring>

#include "support/xecommon.h"
#include "vlmui/KvAddressEntry.h"
#include "vlmui/KvBaseTabbedDialog.h"
#include "vlmui/KvQpAddressEntry.h"
#include "vlmui/KvRoleSelectDialog.h"
#include "xebase/foundation/KvUtil.h"
#include "xebase/model/KvEMailUserInfo.h"
#include "xebase/model/KvRoleDB.h"
#include "xebase/model/KvRoleInfo.h"

IMPLEMENT_DYNAMIC(KvParticipantPageBase, KvBaseTabbedDialogPage)

BEGIN_MESSAGE_MAP(KvParticipantPageBase, KvBaseTabbedDialogPage)
  ON_BN_CLICKED(IDC_KV_PARTICIPANT_RESOLVE, OnResolve)
  ON_BN_CLICKED(IDC_KV_PARTICIPANT_REMOVE, OnRemoveSelected)
  ON_BN_CLICKED(IDC_KV_PARTICIPANT_REMOVE_ALL, OnRemoveAll)
  ON_LBN_SELCHANGE(IDC_KV_PARTICIPANT_LIST, OnListSelChange)
  ON_MESSAGE(WM_ADDRESS_LISTCHANGED, OnAddressListChanged)
  ON_MESSAGE(WM_ADDRESS_ADDED, OnAddressAdded)
  ON_MESSAGE(WM_ADDRESS_TEXTCHANGED, OnAddressTextChanged)
END_MESSAGE_MAP()

KvParticipantPageBase::KvParticipantPageBase(UINT nIDTemplate, const char* tracePrefix, BOOL refuseNamedTwice,
                                             const KvParticipantControls& controls)
    : KvBaseTabbedDialogPage(nIDTemplate),
      m_tracePrefix(tracePrefix),
      m_bRefuseNamedTwice(refuseNamedTwice),
      m_controls(controls) {}

// The entry's window is destroyed while its object still exists; the object goes next, then the
// users and roles the page holds.
KvParticipantPageBase::~KvParticipantPageBase() {
  if (m_pEntry && m_pEntry->GetSafeHwnd()) m_pEntry->DestroyWindow();
  m_pEntry.reset();
  deleteUsers();
  m_roles.delRoleArray();
}

void KvParticipantPageBase::deleteUsers() { m_users.cleanAll(); }

// The message box carries the title of the parent window as its caption.
void KvParticipantPageBase::tell(UINT nID, UINT nType) {
  CString text, caption;
  text.LoadString(nID);
  if (CWnd* pSheet = GetParent()) pSheet->GetWindowText(caption);
  MessageBox(text, caption, nType);
}

// Makes the address entry where the template has its placeholder; FALSE when there is no
// placeholder or the window can't be created. A caller that passes a help table must put the
// entry's pair first, since its first id may be overwritten here.
BOOL KvParticipantPageBase::createAddressEntry(DWORD* pHelpTable) {
  CWnd* pPlace = GetDlgItem(IDC_KV_ADDRESS_PLACEHOLDER);
  if (pPlace == nullptr) return FALSE;
  CRect place;
  pPlace->GetWindowRect(&place);
  // GetWindowRect gives screen coordinates, while a child window is placed in its parent's client
  // coordinates.
  ScreenToClient(&place);
  BOOL partner = isQuillPost5();
  if (partner) {
    // Bringing the partner's objects up may take a while: the sheet takes
    // no input meanwhile.
    CWaitCursor wait;
    CWnd* pSheet = getSheet();
    if (pSheet != nullptr) pSheet->EnableWindow(FALSE);
    m_pEntry = std::make_unique<KvQpAddressEntry>(GetParent(), TRUE, TRUE);
    if (pSheet != nullptr) pSheet->EnableWindow(TRUE);
  } else {
    m_pEntry = std::make_unique<KvAddressEntry>(TRUE, TRUE);
  }
  if (!m_pEntry->create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, place, this, IDC_KV_ADDRESS_ENTRY)) return FALSE;
  // Tab order follows the order of the sibling windows. A new child would not stand next to its
  // label, so it is moved directly behind it, with position and size unchanged.
  if (CWnd* pLabel = GetDlgItem(m_controls.entryAfter))
    m_pEntry->SetWindowPos(pLabel, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (partner && pHelpTable != nullptr) {
    int lastChild = static_cast<KvQpAddressEntry*>(m_pEntry.get())->lastChildId();
    if (lastChild != 0) pHelpTable[0] = static_cast<DWORD>(lastChild);
  }
  return TRUE;
}

// Keeps m_roles in strcmp order, so "Z" comes before "a"; a role with an equal name goes behind
// those already there. The array takes over the pointer.
void KvParticipantPageBase::insertRoleByName(KvWFRoleInfo* pRole) {
  int at = 0;
  const int count = static_cast<int>(m_roles.GetSize());
  while (at < count &&
         std::strcmp(static_cast<KvRoleInfo*>(m_roles[at])->getRoleName(), pRole->getRoleName()) <= 0)
    ++at;
  m_roles.InsertAt(at, pRole);
}

// Takes deep copies, so the page can delete its participants without touching the caller's. Null
// elements and objects of other classes are skipped. Users keep the given order, roles are sorted
// in.
void KvParticipantPageBase::loadParticipants(const CObArray& participants) {
  KvRoleDB roleDB;
  for (int i = 0; i < participants.GetSize(); ++i) {
    CObject* pObject = participants[i];
    if (pObject == nullptr) continue;
    if (pObject->IsKindOf(RUNTIME_CLASS(KvEMailUserInfo))) {
      m_users.Add(deepCopy(pObject));
    } else if (pObject->IsKindOf(RUNTIME_CLASS(KvWFRoleInfo))) {
      auto* pRole = static_cast<KvWFRoleInfo*>(deepCopy(pObject));
      insertRoleByName(pRole);
      tellIfRoleMissing(roleDB, *pRole);
    }
  }
  // This comes before rebuildList, which removes a dropped user from m_users and from the entry by
  // the same index.
  if (m_pEntry) m_pEntry->setAddresses(m_users);
  rebuildList();
}

// Tells the user about a role that the database doesn't hold with this name and type; the role
// itself stays on the page.
void KvParticipantPageBase::tellIfRoleMissing(KvRoleDB& roleDB, const KvWFRoleInfo& role) {
  if (roleDB.findRole(role.getRoleName(), role.getRoleType()) >= 0) return;
  CString format, text, caption;
  format.LoadString(IDS_KV_ROLE_MISSING);
  text.Format(format, static_cast<const char*>(role.getRoleName()));
  if (CWnd* pSheet = GetParent()) pSheet->GetWindowText(caption);
  MessageBox(text, caption, MB_OK);
}

// Appends deep copies, users before roles, and leaves what the target already holds. The page's
// own objects stay with the page.
void KvParticipantPageBase::copyParticipantsTo(CObArray& target) const {
  for (int i = 0; i < m_users.GetSize(); ++i) target.Add(deepCopy(m_users[i]));
  for (int i = 0; i < m_roles.GetSize(); ++i) target.Add(deepCopy(m_roles[i]));
}

// Takes address i of the entry over into m_users. FALSE means it was refused or i is out of range;
// the callers then remove it from the entry, so that both keep the same positions.
BOOL KvParticipantPageBase::addUserToList(int i) {
  if (!m_pEntry || i < 0 || i >= m_pEntry->getCount()) return FALSE;
  CString name = m_pEntry->getName(i);
  CString address = m_pEntry->getAddress(i);
  writeDebugLog(DBG_FAILURE, "%s:addUserToList, n=%s a=%s\r\n", static_cast<const char*>(m_tracePrefix),
                static_cast<const char*>(name), static_cast<const char*>(address));
  if (m_pEntry->isGroup(i)) {
    writeDebugLog(DBG_ERROR, "%s:addUserToList, found a Group, don't want it\r\n",
                  static_cast<const char*>(m_tracePrefix));
    tell(IDS_KV_GROUP_REFUSED, MB_ICONINFORMATION);
    return FALSE;
  }
  // Names alone are compared here: a second address under a known name is refused as well.
  if (m_bRefuseNamedTwice)
    for (int u = 0; u < m_users.GetSize(); ++u)
      if (static_cast<KvEMailUserInfo*>(m_users[u])->getName() == name) return FALSE;
  CString type = m_pEntry->getType(i);
  // The type becomes a prefix: type "T" and address "a" are stored as "T:a", while an empty type
  // leaves the address as it is.
  if (!type.IsEmpty()) address = type + ":" + address;
  // The users follow the entry; a position past their end (never met when
  // they do) appends rather than leaving a gap.
  int at = i < m_users.GetSize() ? i : static_cast<int>(m_users.GetSize());
  m_users.InsertAt(at, new KvEMailUserInfo(name, address, 0));
  return TRUE;
}

// Drops groups and repeated names from m_users and the entry together, then fills the list box
// with users first and roles after them. For users A, B, A the walk keeps the last A and B and
// drops the first A, which leaves B, A.
void KvParticipantPageBase::rebuildList() {
  m_list.ResetContent();
  BOOL groupDropped = FALSE, duplicateDropped = FALSE;
  // From the last to the first, so that the last of equal names stays and
  // a removal leaves the positions still to visit as they were.
  for (int i = static_cast<int>(m_users.GetSize()) - 1; i >= 0; --i) {
    auto* pUser = static_cast<KvEMailUserInfo*>(m_users[i]);
    BOOL group = (pUser->getMailFlags() & KV_MAIL_GROUP) != 0;
    BOOL namedLater = FALSE;
    for (int k = i + 1; !group && !namedLater && k < m_users.GetSize(); ++k)
      namedLater = static_cast<KvEMailUserInfo*>(m_users[k])->getName() == pUser->getName();
    if (group || namedLater) {
      // The object is deleted before its pointer leaves the array, and the entry then loses the
      // same index.
      delete pUser;
      m_users.RemoveAt(i);
      if (m_pEntry) m_pEntry->removeEntry(i);
      groupDropped |= group;
      duplicateDropped |= namedLater;
    } else {
      pUser->setDisplayName(pUser->getName());
    }
  }
  for (int i = 0; i < m_users.GetSize(); ++i) m_list.addItem(m_users[i]);
  // One message at most: when groups and duplicates were both dropped, the user hears about the
  // groups.
  if (groupDropped) {
    tell(IDS_KV_GROUP_REFUSED, MB_ICONINFORMATION);
  } else if (duplicateDropped) {
    tell(IDS_KV_DUPLICATE_DROPPED, MB_ICONINFORMATION);
  }
  for (int i = 0; i < m_roles.GetSize(); ++i) m_list.addItem(m_roles[i]);
}

// The entry decides the button's label and whether it can be pressed, so this runs whenever the
// entry's text or addresses change.
void KvParticipantPageBase::updateResolveButton() {
  CWnd* pButton = GetDlgItem(m_controls.resolve);
  if (pButton == nullptr || !m_pEntry) return;
  pButton->SetWindowText(m_pEntry->getActionLabel());
  enableControl(pButton, m_pEntry->canAct());
}

void KvParticipantPageBase::updateButtons() {
  updateResolveButton();
  BOOL empty = m_list.GetCount() == 0;
  enableControl(GetDlgItem(m_controls.removeAll), !empty);
  // Removing one participant needs a selected line; GetCurSel gives -1 when there is none.
  enableControl(GetDlgItem(m_controls.remove), !empty && m_list.GetCurSel() >= 0);
}

// Nothing is added to the page here; the handlers of the address messages take new addresses over
// into m_users.
void KvParticipantPageBase::OnResolve() {
  if (m_pEntry) m_pEntry->resolve();
}

void KvParticipantPageBase::OnRemoveSelected() {
  int selected = m_list.GetCurSel();
  if (selected < 0) return;
  m_list.SetCurSel(-1);
  // A role's line lies past the entry's addresses: nothing goes there.
  if (m_pEntry) m_pEntry->removeEntry(selected);
  const int users = static_cast<int>(m_users.GetSize());
  if (selected < users) {
    delete m_users[selected];
    m_users.RemoveAt(selected);
  } else if (selected - users < m_roles.GetSize()) {
    delete m_roles[selected - users];
    m_roles.RemoveAt(selected - users);
  }
  m_list.DeleteString(selected);
  const int left = m_list.GetCount();
  if (left > 0) m_list.SetCurSel(selected < left ? selected : left - 1);
  // SetCurSel sends no LBN_SELCHANGE, so the buttons are brought up to date by hand.
  updateButtons();
  markModified();
}

void KvParticipantPageBase::OnRemoveAll() {
  // An empty list has nothing to remove, and the page is then not marked as modified.
  if (m_list.GetCount() == 0) return;
  markModified();
  if (m_pEntry) m_pEntry->removeAll();
  // The lines are cleared before the users and roles they were made from are deleted.
  m_list.ResetContent();
  deleteUsers();
  m_roles.delRoleArray();
  updateButtons();
}

void KvParticipantPageBase::OnListSelChange() {
  m_list.Invalidate();
  updateButtons();
}

// Adds the roles chosen in the dialog that the page doesn't have yet. Cancelling, or choosing
// roles already present, leaves the page unmodified.
void KvParticipantPageBase::addRoles() {
  KvRoleSelectDialog dialog(nullptr);
  if (dialog.DoModal() != IDOK) return;
  KvRoleArray& chosen = dialog.getResult();
  BOOL added = FALSE;
  for (int i = 0; i < chosen.GetSize(); ++i) {
    CObject* pObject = chosen[i];
    if (pObject == nullptr || !pObject->IsKindOf(RUNTIME_CLASS(KvWFRoleInfo))) continue;
    auto* pRole = static_cast<KvWFRoleInfo*>(pObject);
    // A role counts as present when name and type both match, so one name may appear with two
    // types. The test sees roles added earlier in this loop too.
    if (m_roles.findRole(pRole->getRoleName(), pRole->getRoleType()) >= 0) continue;
    // The chosen roles belong to the dialog, which ends with this method, so the page keeps a
    // copy.
    insertRoleByName(static_cast<KvWFRoleInfo*>(deepCopy(pRole)));
    added = TRUE;
  }
  if (!added) return;
  rebuildList();
  m_list.SetCurSel(0);
  markModified();
  updateButtons();
}

// Builds the users anew from the entry, which is the source here; the roles in m_roles stay.
LRESULT KvParticipantPageBase::OnAddressListChanged(WPARAM, LPARAM) {
  m_list.ResetContent();
  deleteUsers();
  // A refused address leaves the entry, and the walk stays at its index.
  for (int j = 0; m_pEntry && j < m_pEntry->getCount();) {
    // For a person, a group and a person, index 1 is refused and removed, the second person moves
    // up to 1 and is taken next. If removeEntry fails, the walk steps on, since it would otherwise
    // stay at the same address for ever.
    if (addUserToList(j) || !m_pEntry->removeEntry(j)) ++j;
  }
  rebuildList();
  if (m_list.GetCount() > 0) {
    m_list.SetCurSel(0);
    markModified();
  }
  m_list.Invalidate();
  updateButtons();
  return 0;
}

// wParam is the new address's index in the entry. A refused address is taken out there again, so
// that the entry and m_users still match when rebuildList removes by index.
LRESULT KvParticipantPageBase::OnAddressAdded(WPARAM wParam, LPARAM) {
  int index = static_cast<int>(wParam);
  if (!addUserToList(index) && m_pEntry) m_pEntry->removeEntry(index);
  rebuildList();
  if (m_list.GetCount() > 0) m_list.SetCurSel(0);
  // Takes the default button look off the resolve button before the focus returns to the entry.
  if (auto* pResolve = static_cast<CButton*>(GetDlgItem(m_controls.resolve)))
    pResolve->SetButtonStyle(pResolve->GetButtonStyle() & ~BS_DEFPUSHBUTTON);
  if (m_pEntry) m_pEntry->SetFocus();
  updateButtons();
  markModified();
  return 0;
}

// Typing changes neither the list nor the selection, so the resolve button alone is refreshed.
LRESULT KvParticipantPageBase::OnAddressTextChanged(WPARAM, LPARAM) {
  updateResolveButton();
  return 0;
}
