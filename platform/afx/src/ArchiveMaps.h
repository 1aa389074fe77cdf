// The object index tables of one archive: object and class pointers to their
// indices while storing, indices to loaded objects and classes while loading.
#pragma once

#include <cstdint>
#include <vector>

#include "afx/afxarch.h"

// Pointer -> index while storing. Indices are handed out in sequence from 1,
// so the keys live in a dense array by index and the hash table (open
// addressing, linear probing) holds only indices, 0 meaning an empty slot.
// Storing looks up every object written: this table is on the hot path.
class PointerIndexMap {
 public:
  // The index of key, 0 when absent.
  DWORD Find(const void* key) const {
    if (m_slots.empty()) return 0;
    for (size_t i = Hash(key);; i = (i + 1) & m_mask) {
      DWORD index = m_slots[i];
      if (index == 0) return 0;
      if (m_keys[index] == key) return index;
    }
  }

  // Adds a key that is not in the table yet.
  void Insert(const void* key, DWORD index) {
    if ((m_count + 1) * 2 > m_slots.size()) Grow(m_slots.empty() ? 1024 : m_slots.size() * 2);
    if (index >= m_keys.size()) m_keys.resize(index + 1 > m_keys.size() * 2 ? index + 1 : m_keys.size() * 2);
    m_keys[index] = key;
    Place(index);
    ++m_count;
  }

  void Reserve(size_t n) {
    size_t size = 1024;
    while (size < n * 2) size *= 2;
    if (size > m_slots.size()) Grow(size);
  }

 private:
  size_t Hash(const void* key) const {
    uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key)) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h >> m_shift);
  }

  void Place(DWORD index) {
    size_t i = Hash(m_keys[index]);
    while (m_slots[i] != 0) i = (i + 1) & m_mask;
    m_slots[i] = index;
  }

  void Grow(size_t newSize) {
    std::vector<DWORD> old;
    old.swap(m_slots);
    m_slots.assign(newSize, 0);
    m_mask = newSize - 1;
    m_shift = 64;
    for (size_t s = newSize; s > 1; s >>= 1) --m_shift;
    for (DWORD index : old)
      if (index != 0) Place(index);
  }

  std::vector<DWORD> m_slots;
  std::vector<const void*> m_keys = std::vector<const void*>(1, nullptr);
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

  PointerIndexMap storeMap;
  std::vector<LoadEntry> loadArray{LoadEntry{nullptr, 0, LoadEntry::kNone}};
  DWORD nMapCount = 1;  // the next index to hand out
};
