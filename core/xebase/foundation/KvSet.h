// A set of objects built on the object map: the elements are the map's keys,
// the values are null. An owning set deletes its elements when destroyed.
#pragma once

#include "xebase/foundation/KvMapObjToObj.h"

class KvSet : public CObject {
  DECLARE_SERIAL(KvSet)

 public:
  KvSet();
  KvSet(int size, BOOL ownsElements, KvIsEqualMethod comparator);
  ~KvSet() override;

  // Stores the element; returns the equal element it replaced, or null.
  CObject* add(CObject* object);
  BOOL find(CObject* object) const;
  // Removes the element; returns the stored element removed, or null.
  CObject* remove(CObject* object);
  int getCount() const { return m_map->getCount(); }
  void setIsEqualMethod(KvIsEqualMethod comparator) { m_map->setIsEqualMethod(comparator); }
  // Deletes every element.
  void cleanAll();
  BOOL ownsElements() const { return m_ownsElements; }

  KvMapObjToObj* getMap() const { return m_map; }

  void Serialize(CArchive& ar) override;

 private:
  KvMapObjToObj* m_map;
  BOOL m_ownsElements = FALSE;
};

// The objects that display or observe a model object register here and are
// found again by run-time class.
class KvDependObject : public CObject {
 public:
  KvDependObject();
  ~KvDependObject() override;

  void addDependent(CObject* object) { m_dependents.add(object); }
  void removeDependent(CObject* object) { m_dependents.remove(object); }
  // The first dependent, in set order, of the class or a class derived from it.
  CObject* getDependent(const CRuntimeClass* runtimeClass) const;

 private:
  KvSet m_dependents;
};
