/*
 * Walks arrays and object maps in both directions behind one facade, which creates the matching
 * iterator and deletes it in its destructor. A position may rest one step outside either end.
 * Stepping back in from there returns null once, and the following step yields an entry.
 */
#include "xebase/KvIterator.h"

// ---- arrays

KvArrayIterator::KvArrayIterator(CObArray* array, int start) : m_array(array), m_index(start) {}

// With three elements, the third call leaves the index at 3, and further calls return null without
// moving it.
CObject* KvArrayIterator::operator++(int) {
  int size = m_array ? m_array->GetSize() : 0;
  if (m_index < 0) {
    m_index = 0;
    return nullptr;
  }
  if (m_index > size - 1) return nullptr;
  CObject* element = m_array->GetAt(m_index++);
  // Null already means the end, so a null element is reported as KV_EMPTY_SLOT to keep a loop from
  // stopping early.
  return element ? element : KV_EMPTY_SLOT;
}

CObject* KvArrayIterator::operator--(int) {
  int size = m_array ? m_array->GetSize() : 0;
  if (m_index > size - 1) {
    // Coming from past the end, this only moves onto the last element; an empty array gives -1,
    // the position before the start.
    m_index = size - 1;
    return nullptr;
  }
  if (m_index < 0) return nullptr;
  CObject* element = m_array->GetAt(m_index--);
  return element ? element : KV_EMPTY_SLOT;
}

CObject* KvArrayIterator::getObject() {
  if (!m_array || m_index < 0 || m_index > m_array->GetSize() - 1) return nullptr;
  // Unlike the steps, this hands back a null element as plain null.
  return m_array->GetAt(m_index);
}

// ---- maps and sets

KvMapObjToObjIterator::KvMapObjToObjIterator(KvMapObjToObj* map, int start) : m_map(map) {
  m_slot = nextOccupied(0);
  int size = map ? map->getTableSize() : 0;
  // The start counts entries, not slots: a start of 2 skips two occupied slots, however many empty
  // ones lie between.
  while (m_passed < start && m_slot < size) {
    ++m_passed;
    m_slot = nextOccupied(m_slot + 1);
  }
}

int KvMapObjToObjIterator::nextOccupied(int from) const {
  int size = m_map ? m_map->getTableSize() : 0;
  int slot = from < 0 ? 0 : from;
  while (slot < size && !m_map->getSlot(slot)) ++slot;
  // The table size stands for past the end, also when the search began beyond it.
  return slot < size ? slot : size;
}

int KvMapObjToObjIterator::previousOccupied(int from) const {
  int slot = from;
  while (slot >= 0 && !m_map->getSlot(slot)) --slot;
  // Gives -1 when no occupied slot is left below.
  return slot;
}

CObject* KvMapObjToObjIterator::operator++(int) {
  int size = m_map ? m_map->getTableSize() : 0;
  if (m_slot < 0) {
    // Back at the start: the next step yields the first entry.
    m_slot = nextOccupied(0);
    m_passed = 0;
    return nullptr;
  }
  if (m_slot >= size) return nullptr;
  KvAssoc* entry = m_map->getSlot(m_slot);
  ++m_passed;
  m_slot = nextOccupied(m_slot + 1);
  return yield(entry);
}

CObject* KvMapObjToObjIterator::operator--(int) {
  int size = m_map ? m_map->getTableSize() : 0;
  if (m_slot >= size) {
    // Past the end: the next step back yields the last entry.
    m_slot = previousOccupied(size - 1);
    // With three entries m_passed is 3 past the end, and 2 once the position is on the last entry.
    --m_passed;
    return nullptr;
  }
  if (m_slot < 0) return nullptr;
  KvAssoc* entry = m_map->getSlot(m_slot);
  m_slot = previousOccupied(m_slot - 1);
  --m_passed;
  return yield(entry);
}

CObject* KvMapObjToObjIterator::getObject() {
  return yield(m_map ? m_map->getSlot(m_slot) : nullptr);
}

// ---- the facade

KvIterator::KvIterator(CObArray* array, int start) : m_iterator(new KvArrayIterator(array, start)) {}
KvIterator::KvIterator(KvMapObjToObj* map, int start)
    : m_iterator(new KvMapObjToObjIterator(map, start)) {}
KvIterator::KvIterator(KvSet* set, int start) : m_iterator(new KvSetIterator(set, start)) {}
KvIterator::~KvIterator() { delete m_iterator; }
