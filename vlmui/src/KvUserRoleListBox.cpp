// KvUserRoleListBox: mail users, then roles, each with its icon.
#include "KvItemDrawing.h"
#include "vlmui/KvOwnerDrawLists.h"
#include "xebase/model/KvEMailUserInfo.h"
#include "xebase/model/KvRoleInfo.h"

namespace {

// Shows mail users and roles in one owner-drawn list, sorted with users first and drawn with an
// icon by kind. The item data is a pointer to the object itself, whose runtime class decides its
// name, order and icon. Icon bitmaps are made when first drawn, kept by the list and deleted with
// it.
const CObject* objectOf(DWORD_PTR itemData) { return reinterpret_cast<const CObject*>(itemData); }

bool isUser(const CObject* pObject) { return pObject != nullptr && pObject->IsKindOf(RUNTIME_CLASS(KvEMailUserInfo)); }
bool isRole(const CObject* pObject) { return pObject != nullptr && pObject->IsKindOf(RUNTIME_CLASS(KvWFRoleInfo)); }

// 0 stands for a type without an icon; getItemBitmap then gives no bitmap.
UINT roleIcon(int nRoleType) {
  switch (nRoleType) {
    case KvWFRoleInfo::PERSONAL_ROLE: return IDI_KV_PERSONAL_ROLE;
    case KvWFRoleInfo::SHARED_ROLE: return IDI_KV_SHARED_ROLE;
    case KvWFRoleInfo::SYSTEM_ROLE: return IDI_KV_SYSTEM_ROLE;
    default: return 0;
  }
}

}  // namespace

KvUserRoleListBox::KvUserRoleListBox() = default;

KvUserRoleListBox::~KvUserRoleListBox() {
  delete m_pUserBitmap;
  delete m_pRoleBitmap;
}

// The list stores the pointer, not a copy, so the object must outlive its item.
int KvUserRoleListBox::addItem(CObject* pUserOrRole) {
  return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pUserOrRole)));
}

// LB_INSERTSTRING puts the item at nIndex without sorting, so CompareItem has no say in its place.
int KvUserRoleListBox::insertItem(int nIndex, CObject* pUserOrRole) {
  return static_cast<int>(SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(pUserOrRole)));
}

CString KvUserRoleListBox::getDisplayName(const CObject* pUserOrRole) {
  if (isUser(pUserOrRole)) return static_cast<const KvEMailUserInfo*>(pUserOrRole)->getName();
  if (isRole(pUserOrRole)) return static_cast<const KvWFRoleInfo*>(pUserOrRole)->getRoleName();
  return CString();
}

CString KvUserRoleListBox::itemText(DWORD_PTR itemData) const { return getDisplayName(objectOf(itemData)); }

int KvUserRoleListBox::CompareItem(LPCOMPAREITEMSTRUCT lpCIS) {
  bool user1 = isUser(objectOf(lpCIS->itemData1)), user2 = isUser(objectOf(lpCIS->itemData2));
  // A user goes before anything that is not one; two of the same kind are left to the base class,
  // which compares their names.
  if (user1 != user2) return user1 ? -1 : 1;
  return KvStringListBox::CompareItem(lpCIS);
}

BOOL KvUserRoleListBox::makeIconBitmap(UINT nIconId, CBitmap*& pSlot) {
  // Emptied before the new bitmap is made, so a failure leaves null and not a deleted pointer.
  delete pSlot;
  pSlot = nullptr;
  CClientDC dc(this);
  pSlot = kvlist::makeIconBitmap(&dc, nIconId, ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON));
  return pSlot != nullptr;
}

CBitmap* KvUserRoleListBox::getItemBitmap(const CObject* pUserOrRole) {
  if (isUser(pUserOrRole)) {
    if (m_pUserBitmap == nullptr) makeIconBitmap(IDI_KV_MAIL_USER, m_pUserBitmap);
    return m_pUserBitmap;
  }
  if (!isRole(pUserOrRole)) return nullptr;
  int type = static_cast<const KvWFRoleInfo*>(pUserOrRole)->getRoleType();
  // One role bitmap is kept, for the type last drawn: a shared role after a personal one replaces
  // it, and a second shared role reuses it. After a failure the slot is null, so the next draw
  // tries again.
  if (type != m_nRoleBitmapType || m_pRoleBitmap == nullptr) {
    // The cached bitmap is of another type: make this type's.
    m_nRoleBitmapType = type;
    UINT icon = roleIcon(type);
    if (icon == 0 || !makeIconBitmap(icon, m_pRoleBitmap)) {
      delete m_pRoleBitmap;
      m_pRoleBitmap = nullptr;
    }
  }
  return m_pRoleBitmap;
}

void KvUserRoleListBox::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  const CObject* pObject = objectOf(lpDIS->itemData);
  // An item without an object is drawn with no bitmap and an empty name.
  kvlist::drawIconItem(lpDIS, pObject != nullptr ? getItemBitmap(pObject) : nullptr, getDisplayName(pObject),
                       kvlist::IconLayout::UserOrRole, m_nLongest, LB_SETHORIZONTALEXTENT);
}
