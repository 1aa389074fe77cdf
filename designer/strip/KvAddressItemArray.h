// The designer's address book: the entries (KvAddressItemData) in the order
// the strip shows them, and the archive form of the book file. Only the
// entries are archived; the icon size, the owning view and the window made
// last belong to the strip while the book is shown.
#pragma once

#include "afx/afx.h"
#include "xebase/foundation/KvObjArray.h"
#include "xebase/foundation/KvOwningList.h"
#include "xebase/model/KvAddressItemData.h"

class KvAddressItemArray : public CObject {
  DECLARE_SERIAL(KvAddressItemArray)

 public:
  KvAddressItemArray();
  // Deletes the entries (and with them their windows).
  ~KvAddressItemArray() override;
  KvAddressItemArray(const KvAddressItemArray&) = delete;
  KvAddressItemArray& operator=(const KvAddressItemArray&) = delete;

  int getSize() const { return static_cast<int>(m_items.GetSize()); }
  KvAddressItemData* getAt(int index) const {
    return static_cast<KvAddressItemData*>(m_items.GetAt(index));
  }
  // Index of the entry, -1 when it is not in the book.
  int indexOf(const KvAddressItemData* item) const { return m_items.getIndex(item); }
  // The first entry of the type, null when none.
  KvAddressItemData* findItem(KvAddressItemData::ItemType type) const;

  // The order the strip shows: the new-user entry, the originator entry,
  // then the others by their labels compared in upper case (ASCII folded,
  // byte-wise); equal labels keep their order.
  void sortItems();
  // Where a new entry goes until the next sort: a new-user entry first, an
  // originator entry after a leading new-user entry, any other before the
  // first ordinary entry whose label is greater, compared case-sensitively.
  int insertIndexFor(const KvAddressItemData& item) const;
  // Inserts the entry at its place (insertIndexFor) and owns it; answers the
  // index.
  int insertItem(KvAddressItemData* item);
  // Deletes the entry at the index with its window.
  void deleteAt(int index);

  // The two entries every book holds. The new-user entry has no members;
  // the originator entry is addressed to the first role of the system role
  // list. Each is made only when the book has none; true when one was made.
  bool addNewUserItem(const char* label, const char* bmpDir, const char* bmpFile);
  bool addOriginatorItem(const char* label, const char* bmpDir, const char* bmpFile);

  // The strip's state while the book is shown (not archived).
  CObject* getLastAdded() const { return m_lastAdded; }
  void setLastAdded(CObject* window) { m_lastAdded = window; }
  CObject* getView() const { return m_view; }
  void setView(CObject* view) { m_view = view; }
  int getIconSize() const { return m_iconSize; }
  void setIconSize(int size) { m_iconSize = size; }

  // The entries in the object-array form: count, then one record each. A
  // load takes only KvAddressItemData records, each its own object.
  void Serialize(CArchive& ar) override;

 private:
  KvOwningList<KvObjArray> m_items;
  CObject* m_lastAdded = nullptr;
  CObject* m_view = nullptr;
  int m_iconSize = 16;
};
