// The model's object-to-object map: an open-addressing table of entries keyed
// by object. Identity is pointer equality unless a comparator (a member
// function called on the stored key with the probed key) is installed.
//
// A key hashes by the creation number every object gets, not by its address,
// so the slot order (which reaches files) never depends on where memory
// happens to be.
#pragma once

#include "afx/afx.h"
#include "xebase/KvArchiveUtil.h"
#include "xebase/KvObjArray.h"

// A comparator: called on the stored key with the probed key.
typedef BOOL (CObject::*KvIsEqualMethod)(CObject& other);

class KvAssoc : public CObject {
  DECLARE_SERIAL(KvAssoc)

 public:
  KvAssoc();
  KvAssoc(CObject* key, CObject* value);

  CObject* getKey() const { return m_key; }
  CObject* getValue() const { return m_value; }
  void setValue(CObject* value) { m_value = value; }
  // The first slot to try in a table of `tableSize` slots.
  int getHashKey(int tableSize) const;
  // Deletes the value (unless null or the key itself), then the key.
  void cleanAll();
  // After a load: the key and the value were made by this entry's record
  // (the value may also be null or the key), so an owner may delete them.
  bool madeKeyAndValue() const { return m_keyMade && m_valueMade; }

  void Serialize(CArchive& ar) override;

 private:
  CObject* m_key = nullptr;
  CObject* m_value = nullptr;
  bool m_keyMade = true;
  bool m_valueMade = true;
};

class KvMapObjToObj : public CObject {
  DECLARE_SERIAL(KvMapObjToObj)

 public:
  KvMapObjToObj();
  // The size is accepted and not used: every map starts with an empty table.
  KvMapObjToObj(int size, KvIsEqualMethod comparator);
  ~KvMapObjToObj() override;

  void setIsEqualMethod(KvIsEqualMethod comparator);
  int getCount() const { return m_count; }
  BOOL isEmpty() const { return m_count == 0; }
  int getTableSize() const { return m_table.GetSize(); }

  // Replaces any entry for the key; returns the previous value (null when the
  // key was new) and hands back the previously stored key.
  CObject* setAt(CObject* key, CObject* value);
  CObject* setAt(CObject* key, CObject* value, CObject*& storedKey);
  CObject* lookup(CObject* key) const;
  // An entry for the key is held (whatever its value).
  BOOL hasKey(CObject* key) const { return findSlot(key) >= 0; }
  BOOL lookup(CObject* key, CObject*& value) const;
  // Deletes the entry (not its key or value); returns the value, null when absent.
  CObject* removeKey(CObject* key);
  CObject* removeKey(CObject* key, CObject*& storedKey);
  // Deletes every key, value and entry and empties the table.
  void cleanAll();

  // New arrays in slot order; the caller owns the arrays, not the elements.
  KvObjArray* setOfKeys() const;
  KvObjArray* setOfValues() const;
  void setOfKeysAndValues(KvObjArray*& keys, KvObjArray*& values) const;

  // For an owner that will clean the map up after loading it: raises the
  // archive's bad-index exception unless every key and value was made by its
  // own entry's record.
  void checkOwnsKeysAndValues() const;

  // The entry in a slot (null for an empty slot or outside the table).
  KvAssoc* getSlot(int slot) const;

  void Serialize(CArchive& ar) override;

 private:
  int findSlot(CObject* key) const;
  bool matches(const KvAssoc* entry, CObject* key) const;
  void addEntry(KvAssoc* entry);
  void deleteEntries();

  KvObjArray m_table;
  BOOL m_useComparator = FALSE;
  int m_count = 0;
  KvIsEqualMethod m_comparator = nullptr;
};
