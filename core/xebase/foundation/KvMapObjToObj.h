// The model's object-to-object map: an open-addressing table of entries keyed
// by object. Identity is pointer equality unless a comparator (a member
// function called on the stored key with the probed key) is installed.
//
// The table serves look-ups only. Iteration and the archive form follow the
// order in which the entries were added (the stored order after a load), so
// what reaches a file or the screen is the same on every run, and a map that
// is loaded and saved unchanged is written byte for byte as it was read.
#pragma once

#include "afx/afx.h"
#include "xebase/foundation/KvArchiveUtil.h"
#include "xebase/foundation/KvObjArray.h"

// A comparator: called on the stored key with the probed key.
typedef BOOL (CObject::*KvIsEqualMethod)(CObject& other);
// How a map reads the key or value of an entry: an object record of the
// class asked for; `made` tells whether the record made the object.
typedef CObject* (*KvEntryReader)(CArchive& ar, const CRuntimeClass* requested, bool& made);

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
  // The classes a load accepts for keys and values (any object by default),
  // and how their records are read (plain object records by default); not
  // stored.
  void setEntryClasses(const CRuntimeClass* keyClass, const CRuntimeClass* valueClass,
                       KvEntryReader reader = nullptr);
  int getCount() const { return m_count; }
  BOOL isEmpty() const { return m_count == 0; }
  int getTableSize() const { return m_table.GetSize(); }
  // The most entries the archive form can count (a signed 16-bit number).
  static constexpr int MAX_ARCHIVED_COUNT = 0x7FFF;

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

  // New arrays in entry order; the caller owns the arrays, not the elements.
  KvObjArray* setOfKeys() const;
  KvObjArray* setOfValues() const;
  void setOfKeysAndValues(KvObjArray*& keys, KvObjArray*& values) const;

  // For an owner that will clean the map up after loading it: raises the
  // archive's bad-index exception unless every key and value was made by its
  // own entry's record.
  void checkOwnsKeysAndValues() const;

  // The entry at a position of the entry order (null outside 0..count-1).
  KvAssoc* getEntry(int position) const;

  void Serialize(CArchive& ar) override;

 private:
  KvAssoc* getSlot(int slot) const;
  int findSlot(CObject* key) const;
  bool matches(const KvAssoc* entry, CObject* key) const;
  void addEntry(KvAssoc* entry);
  void deleteEntries();

  KvObjArray m_table;
  // The entries in the order they were added.
  KvObjArray m_order;
  BOOL m_useComparator = FALSE;
  int m_count = 0;
  KvIsEqualMethod m_comparator = nullptr;
  const CRuntimeClass* m_keyClass = RUNTIME_CLASS(CObject);
  const CRuntimeClass* m_valueClass = RUNTIME_CLASS(CObject);
  KvEntryReader m_reader = nullptr;
};
