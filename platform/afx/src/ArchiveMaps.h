// The object index tables of one archive: object and class pointers to their
// indices while storing, indices to loaded objects and classes while loading.
#pragma once

#include <cstdint>
#include <vector>

#include "afx/afxarch.h"
#include "LoadArena.h"

// Pointer -> index while storing: a hash table with open addressing and
// linear probing, each slot holding its pointer and index side by side, so
// that a look-up touches one slot (and, for objects that lie side by side,
// slots side by side). Storing looks up every object written:
// this table is on the hot path.
class PointerIndexMap {
 public:
  // The index of key, 0 when absent.
  DWORD Find(const void* key) const {
    if (m_slots.empty()) return 0;
    for (size_t i = Hash(key);; i = (i + 1) & m_mask) {
      const Slot& slot = m_slots[i];
      if (slot.key == key) return slot.index;
      if (slot.key == nullptr) return 0;
    }
  }

  // Adds a key that is not in the table yet.
  void Insert(const void* key, DWORD index) {
    if ((m_count + 1) * 2 > m_slots.size()) Grow(m_slots.empty() ? kMinSlots : m_slots.size() * 2);
    Place(key, index);
    ++m_count;
  }

  // Room for n more keys without growing.
  void Reserve(size_t n) {
    size_t size = m_slots.empty() ? kMinSlots : m_slots.size();
    while (size < (m_count + n) * 2) size *= 2;
    if (size > m_slots.size()) Grow(size);
  }

 private:
  struct Slot {
    const void* key;
    DWORD index;
  };
  static constexpr size_t kMinSlots = 256;

  // Objects stored one after the other mostly lie one after the other in
  // memory: within a 64 KB region, addresses keep their order in the table
  // (16 bytes a slot), so that such look-ups touch neighbouring slots; each
  // region starts at a place of its own, a mix of its address.
  size_t Hash(const void* key) const {
    uint64_t granule = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key)) >> 4;
    uint64_t region = (granule >> 12) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>((granule + (region >> m_shift)) & m_mask);
  }

  void Place(const void* key, DWORD index) {
    size_t i = Hash(key);
    while (m_slots[i].key != nullptr) i = (i + 1) & m_mask;
    m_slots[i] = Slot{key, index};
  }

  void Grow(size_t newSize) {
    std::vector<Slot> old;
    old.swap(m_slots);
    m_slots.assign(newSize, Slot{nullptr, 0});
    m_mask = newSize - 1;
    m_shift = 64;
    for (size_t s = newSize; s > 1; s >>= 1) --m_shift;
    for (const Slot& slot : old)
      if (slot.key != nullptr) Place(slot.key, slot.index);
  }

  std::vector<Slot> m_slots;
  size_t m_count = 0;
  size_t m_mask = 0;
  unsigned m_shift = 64;
};

struct CArchiveMaps {
  // Loading: entry i is the object or class of index i; entry 0 is null.
  // 16 bytes an entry: loading appends one for every record.
  struct LoadEntry {
    enum Kind : BYTE { kNone, kMappedObject, kCreatedObject, kClass };
    const void* p;
    UINT nSchema;  // the stored schema of a class record
    Kind kind;

    static LoadEntry Object(CObject* pOb, bool bCreated) {
      return {pOb, 0, pOb == nullptr ? kNone : (bCreated ? kCreatedObject : kMappedObject)};
    }
    static LoadEntry Class(const CRuntimeClass* pClass, UINT nSchema) { return {pClass, nSchema, kClass}; }
    CObject* object() const {
      return kind == kMappedObject || kind == kCreatedObject ? static_cast<CObject*>(const_cast<void*>(p)) : nullptr;
    }
    const CRuntimeClass* klass() const { return kind == kClass ? static_cast<const CRuntimeClass*>(p) : nullptr; }
  };

  // Loading: the memory the loaded objects and strings are cut from.
  vlm::afx::LoadArena arena;
  PointerIndexMap storeMap;
  // Storing: the class written last and its index; objects of one class
  // tend to follow each other.
  const CRuntimeClass* pLastClass = nullptr;
  DWORD nLastClassIndex = 0;
  std::vector<LoadEntry> loadArray{LoadEntry{nullptr, 0, LoadEntry::kNone}};
  DWORD nMapCount = 1;  // the next index to hand out
};
