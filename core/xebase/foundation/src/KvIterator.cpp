/*
 * Walks arrays, maps and sets in both directions behind one facade, KvIterator, which owns the
 * concrete iterator it creates. A step returns the current element and then moves, so null marks
 * an end of the walk; an array slot that holds null is reported as KV_EMPTY_SLOT to keep the two
 * apart.
 */
#include "xebase/foundation/KvIterator.h"

// ---- arrays

KvArrayIterator::KvArrayIterator(CObArray* array, int start) : m_array(array), m_index(start) {}

CObject* KvArrayIterator::operator++(int) {
  // A null array counts as size 0, and every path then returns before GetAt.
  int size = m_array ? m_array->GetSize() : 0;
  // After a walk back past the start the index is -1: this step only returns to 0 and yields null,
  // and the next one yields the first element.
  if (m_index < 0) {
    m_index = 0;
    return nullptr;
  }
  if (m_index > size - 1) return nullptr;
  CObject* element = m_array->GetAt(m_index++);
  return element ? element : KV_EMPTY_SLOT;
}

CObject* KvArrayIterator::operator--(int) {
  int size = m_array ? m_array->GetSize() : 0;
  // The mirror case: with three elements a finished forward walk leaves 3, this step sets 2 and
  // yields null, and the next yields the last element.
  if (m_index > size - 1) {
    m_index = size - 1;
    return nullptr;
  }
  if (m_index < 0) return nullptr;
  CObject* element = m_array->GetAt(m_index--);
  return element ? element : KV_EMPTY_SLOT;
}

// Looks without moving, and returns a plain null for an empty slot as well as for a position
// outside the array.
CObject* KvArrayIterator::getObject() {
  if (!m_array || m_index < 0 || m_index > m_array->GetSize() - 1) return nullptr;
  return m_array->GetAt(m_index);
}

// ---- maps and sets

KvMapObjToObjIterator::KvMapObjToObjIterator(KvMapObjToObj* map, int start) : m_map(map) {
  // Clamps the start to 0 through count(), where count() itself means past the end.
  m_position = start < 0 ? 0 : (start > count() ? count() : start);
}

CObject* KvMapObjToObjIterator::operator++(int) {
  if (m_position < 0) {
    // Back at the start: the next step yields the first entry.
    m_position = 0;
    return nullptr;
  }
  if (m_position >= count()) return nullptr;
  return yield(m_map->getEntry(m_position++));
}

CObject* KvMapObjToObjIterator::operator--(int) {
  if (m_position >= count()) {
    // Past the end: the next step back yields the last entry.
    m_position = count() - 1;
    return nullptr;
  }
  if (m_position < 0) return nullptr;
  return yield(m_map->getEntry(m_position--));
}

CObject* KvMapObjToObjIterator::getObject() { return yield(getAssoc()); }

// ---- the facade

KvIterator::KvIterator(CObArray* array, int start) : m_iterator(new KvArrayIterator(array, start)) {}
KvIterator::KvIterator(KvMapObjToObj* map, int start)
    : m_iterator(new KvMapObjToObjIterator(map, start)) {}
KvIterator::KvIterator(KvSet* set, int start) : m_iterator(new KvSetIterator(set, start)) {}
KvIterator::~KvIterator() { delete m_iterator; }
