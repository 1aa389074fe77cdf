// One iterator facade over the model's containers: an array yields its
// elements (the marker KV_EMPTY_SLOT for a null element), a map its entries
// (KvAssoc), a set its elements. Each step returns null at either end.
#pragma once

#include "afx/afx.h"
#include "xebase/foundation/KvMapObjToObj.h"
#include "xebase/foundation/KvSet.h"

// What an array iterator answers for a null element; never an object.
#define KV_EMPTY_SLOT (reinterpret_cast<CObject*>(1))

class KvIteratorBase : public CObject {
 public:
  virtual CObject* operator++(int) = 0;
  virtual CObject* operator--(int) = 0;
  virtual CObject* getObject() = 0;
};

class KvArrayIterator : public KvIteratorBase {
 public:
  KvArrayIterator(CObArray* array, int start);
  CObject* operator++(int) override;
  CObject* operator--(int) override;
  CObject* getObject() override;

 private:
  CObArray* m_array;
  int m_index;
};

// Walks the entries of a map in their order.
class KvMapObjToObjIterator : public KvIteratorBase {
 public:
  KvMapObjToObjIterator(KvMapObjToObj* map, int start);
  CObject* operator++(int) override;
  CObject* operator--(int) override;
  CObject* getObject() override;
  KvAssoc* getAssoc() const { return m_map ? m_map->getEntry(m_position) : nullptr; }

 protected:
  // What a step yields for an entry: the entry itself for a map.
  virtual CObject* yield(KvAssoc* entry) const { return entry; }

 private:
  int count() const { return m_map ? m_map->getCount() : 0; }

  KvMapObjToObj* m_map;
  int m_position = 0;
};

// Walks a set's elements: the keys of its map.
class KvSetIterator : public KvMapObjToObjIterator {
 public:
  KvSetIterator(KvSet* set, int start) : KvMapObjToObjIterator(set ? set->getMap() : nullptr, start) {}

 protected:
  CObject* yield(KvAssoc* entry) const override { return entry ? entry->getKey() : nullptr; }
};

class KvIterator : public CObject {
 public:
  KvIterator(CObArray* array, int start);
  KvIterator(KvMapObjToObj* map, int start);
  KvIterator(KvSet* set, int start);
  ~KvIterator() override;

  CObject* operator++(int) { return (*m_iterator)++; }
  CObject* operator--(int) { return (*m_iterator)--; }
  CObject* getObject() { return m_iterator->getObject(); }

 private:
  KvIteratorBase* m_iterator;
};
