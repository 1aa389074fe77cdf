/*
 * Owns the address book's entries and keeps their order: the new-user entry, the originator entry,
 * then the ordinary ones by label. sortItems orders a whole book, while insertItem finds the place
 * of one entry in a book already in order. Entries are deleted with the array, by deleteAt, or
 * when a load replaces them, and deleteAt also clears m_lastAdded when the window it names belongs
 * to the deleted entry.
 */
#include <algorithm>
#include <vector>

#include "strip/KvAddressItemArray.h"
#include "xebase/foundation/KvModelArchive.h"
#include "xebase/model/KvRoleDB.h"
#include "xebase/model/KvRoleInfo.h"

IMPLEMENT_SERIAL(KvAddressItemArray, CObject, 0)

namespace {

// The special entries come first, in this order.
int rank(const KvAddressItemData& item) {
  if (item.isNewUser()) return 0;
  if (item.isOriginator()) return 1;
  return 2;
}

// Folds only a to z and compares unsigned bytes, so bytes above ASCII come last and no locale
// plays a part. The terminating zero is the lowest value: Ann comes before Anna, while bob and Bob
// count as equal.
bool lessInUpperCase(const CString& left, const CString& right) {
  const auto* a = reinterpret_cast<const unsigned char*>(static_cast<const char*>(left));
  const auto* b = reinterpret_cast<const unsigned char*>(static_cast<const char*>(right));
  for (;; ++a, ++b) {
    unsigned char ca = (*a >= 'a' && *a <= 'z') ? *a - ('a' - 'A') : *a;
    unsigned char cb = (*b >= 'a' && *b <= 'z') ? *b - ('a' - 'A') : *b;
    if (ca != cb) return ca < cb;
    if (!ca) return false;
  }
}

}  // namespace

KvAddressItemArray::KvAddressItemArray() = default;

KvAddressItemArray::~KvAddressItemArray() { m_items.cleanAll(); }

KvAddressItemData* KvAddressItemArray::findItem(KvAddressItemData::ItemType type) const {
  for (int i = 0; i < getSize(); ++i)
    if (getAt(i)->getItemType() == type) return getAt(i);
  return nullptr;
}

void KvAddressItemArray::sortItems() {
  std::vector<KvAddressItemData*> items;
  for (int i = 0; i < getSize(); ++i) items.push_back(getAt(i));
  std::stable_sort(items.begin(), items.end(), [](const KvAddressItemData* a, const KvAddressItemData* b) {
    if (rank(*a) != rank(*b)) return rank(*a) < rank(*b);
    // Equal labels, and two entries of the same special rank, compare as equal and keep their
    // order through stable_sort.
    return rank(*a) == 2 && lessInUpperCase(a->getLabel(), b->getLabel());
  });
  for (int i = 0; i < getSize(); ++i) m_items.CObArray::SetAt(i, items[static_cast<size_t>(i)]);
}

int KvAddressItemArray::insertIndexFor(const KvAddressItemData& item) const {
  if (item.isNewUser()) return 0;
  if (item.isOriginator()) return getSize() > 0 && getAt(0)->isNewUser() ? 1 : 0;
  // An equal label goes in after those already there: Bob into Ann, Bob, Carl gives index 2.
  for (int i = 0; i < getSize(); ++i) {
    const KvAddressItemData* other = getAt(i);
    if (rank(*other) == 2 && strcmp(other->getLabel(), item.getLabel()) > 0) return i;
  }
  return getSize();
}

int KvAddressItemArray::insertItem(KvAddressItemData* item) {
  int index = insertIndexFor(*item);
  if (!m_items.InsertAt(index, item)) return indexOf(item);
  return index;
}

void KvAddressItemArray::deleteAt(int index) {
  KvAddressItemData* item = getAt(index);
  m_items.RemoveAt(index);
  // The window pointer must be compared while the entry is still alive.
  if (item && item->getUIPtr() == m_lastAdded) m_lastAdded = nullptr;
  delete item;
}

bool KvAddressItemArray::addNewUserItem(const char* label, const char* bmpDir, const char* bmpFile) {
  if (findItem(KvAddressItemData::NEW_USER_ITEM)) return false;
  insertItem(new KvAddressItemData(nullptr, label, bmpDir, bmpFile, KvAddressItemData::NEW_USER_ITEM));
  return true;
}

bool KvAddressItemArray::addOriginatorItem(const char* label, const char* bmpDir,
                                           const char* bmpFile) {
  if (findItem(KvAddressItemData::ORIGINATOR_ITEM)) return false;
  KvRoleDB roles;
  roles.loadRoles(KvWFRoleInfo::SYSTEM_ROLE);
  KvRoleArray* system = roles.getRoleArray(KvWFRoleInfo::SYSTEM_ROLE);
  // Thrown before anything is inserted, so the book stays unchanged.
  if (!system || system->GetSize() == 0)
    AfxThrowArchiveException(CArchiveException::generic, nullptr);
  auto* first = static_cast<KvRoleInfo*>(system->GetAt(0));
  KvObjArray members;
  members.Add(new KvWFRoleInfo(*first, KvWFRoleInfo::SYSTEM_ROLE));
  insertItem(new KvAddressItemData(&members, label, bmpDir, bmpFile,
                                   KvAddressItemData::ORIGINATOR_ITEM));
  // RemoveAll drops the pointer without deleting the role, which therefore outlives the local
  // array.
  members.RemoveAll();
  return true;
}

void KvAddressItemArray::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    m_items.Serialize(ar);
    return;
  }
  m_items.cleanAll();
  kvLoadOwnedArray(ar, m_items, RUNTIME_CLASS(KvAddressItemData), false);
}
