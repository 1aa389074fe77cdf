// The object index tables of one archive: object and class pointers to their
// indices while storing, indices to loaded objects and classes while loading.
#pragma once

#include <unordered_map>
#include <vector>

#include "afx/afxarch.h"

struct CArchiveMaps {
  // Loading: entry i is the object or class of index i; entry 0 is null.
  struct LoadEntry {
    CObject* pObject;              // an object, or null
    const CRuntimeClass* pClass;   // a class record, or null
    UINT nSchema;                  // the stored schema of a class record
  };

  std::unordered_map<const void*, DWORD> storeMap;
  std::vector<LoadEntry> loadArray{LoadEntry{nullptr, nullptr, 0}};
  DWORD nMapCount = 1;  // the next index to hand out
};
