/*
 * Builds a set on KvMapObjToObj by storing each element as a key with a null value, so equality,
 * order and archiving are the map's. The ownership flag decides whether the destructor deletes the
 * elements. KvDependObject keeps its dependents in such a set and finds them by runtime class.
 */
#include "xebase/foundation/KvSet.h"

#include "xebase/foundation/KvArchiveUtil.h"
#include "xebase/foundation/KvIterator.h"

IMPLEMENT_SERIAL(KvSet, CObject, 1)

KvSet::KvSet() : m_map(new KvMapObjToObj) {}

KvSet::KvSet(int size, BOOL ownsElements, KvIsEqualMethod comparator)
    : m_map(new KvMapObjToObj(size, comparator)), m_ownsElements(ownsElements) {}

KvSet::~KvSet() {
  if (m_ownsElements) cleanAll();
  delete m_map;
}

// The new object takes the place of an equal one, which is returned for the caller to dispose of.
// Adding the same pointer again returns that pointer, so compare before deleting.
CObject* KvSet::add(CObject* object) {
  CObject* storedKey = nullptr;
  m_map->setAt(object, nullptr, storedKey);
  return storedKey;
}

// Asks for the key, since a lookup of the value would yield null for present elements too.
BOOL KvSet::find(CObject* object) const { return m_map->hasKey(object); }

// Returns the stored element, which may be another object than the equal one passed in; it is not
// deleted, even by an owning set.
CObject* KvSet::remove(CObject* object) {
  CObject* storedKey = nullptr;
  m_map->removeKey(object, storedKey);
  return storedKey;
}

void KvSet::cleanAll() {
  // Every element is a key with a null value: the map's cleanAll deletes each once.
  m_map->cleanAll();
}

void KvSet::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    m_map->Serialize(ar);
    ar << static_cast<LONG>(m_ownsElements);
    return;
  }
  m_map->Serialize(ar);
  LONG owns = 0;
  ar >> owns;
  for (int position = 0; position < m_map->getCount(); ++position) {
    KvAssoc* entry = m_map->getEntry(position);
    // A set keeps no values; an owning set deletes its elements, which must
    // be its own.
    if (entry->getValue()) AfxThrowArchiveException(CArchiveException::generic, nullptr);
    if (owns && !entry->madeKeyAndValue())
      AfxThrowArchiveException(CArchiveException::badIndex, nullptr);
  }
  // Set after the checks, so a load that throws does not turn a non-owning set into one that
  // deletes refused elements.
  m_ownsElements = owns != 0;
}

KvDependObject::KvDependObject() = default;
KvDependObject::~KvDependObject() = default;

CObject* KvDependObject::getDependent(const CRuntimeClass* runtimeClass) const {
  KvIterator it(const_cast<KvSet*>(&m_dependents), 0);
  while (CObject* object = it++) {
    if (object->IsKindOf(runtimeClass)) return object;
  }
  return nullptr;
}
