#include "xebase/foundation/KvModelArchive.h"

#include <unordered_set>

#include "xebase/foundation/KvArchiveUtil.h"
#include "xebase/foundation/KvOwningList.h"

namespace {

// One element of an owned collection: of the class asked for, and made by
// this very record.
CObject* readOwnedElement(CArchive& ar, const CRuntimeClass* elementClass, bool allowNull) {
  CObject* element = kvReadOwnedObject(ar, elementClass);
  if (!element && !allowNull) AfxThrowArchiveException(CArchiveException::badClass, nullptr);
  return element;
}

}  // namespace

WORD kvLoadVersion(CArchive& ar, KvVersionData& version) {
  version.Serialize(ar);
  return version.getVersion();
}

void kvLoadExtraBlocks(CArchive& ar, KvVersionData& version, WORD stored, WORD classVersion,
                       KvExtraDataArray& extra) {
  if (stored < classVersion) version.setVersion(classVersion);
  extra.cleanAll();
  int expected = static_cast<int>(stored) - static_cast<int>(classVersion);
  extra.deArchive(ar, expected);
  // A word that was no block's marker is not kept: the version written back
  // counts only the blocks that are, or the record would not read back.
  if (expected > 0 && extra.GetSize() < expected)
    version.setVersion(static_cast<WORD>(classVersion + extra.GetSize()));
}

void kvSerializeVersionOnly(CArchive& ar, KvVersionData& version, KvExtraDataArray& extra,
                            WORD classVersion) {
  kvSerializeFramed(ar, version, extra, classVersion, [] {}, [](WORD) {});
}

void kvLoadOwnedArray(CArchive& ar, CObArray& array, const CRuntimeClass* elementClass,
                      bool allowNull) {
  DWORD_PTR count = ar.ReadCountChecked(KV_MIN_OBJECT_RECORD);
  for (DWORD_PTR i = 0; i < count; ++i) array.Add(readOwnedElement(ar, elementClass, allowNull));
}

void kvLoadOwnedMap(CArchive& ar, CMapStringToOb& map, const CRuntimeClass* valueClass) {
  // The smallest entry: an empty key (one length byte) and a null tag.
  DWORD_PTR count = ar.ReadCountChecked(1 + KV_MIN_OBJECT_RECORD);
  for (DWORD_PTR i = 0; i < count; ++i) {
    CString key;
    ar >> key;
    CObject* value = readOwnedElement(ar, valueClass, false);
    CObject* earlier = nullptr;
    // The refused value stays with the archive's loaded objects: freeing it
    // here could leave a reference the archive still hands out.
    if (map.Lookup(key, earlier)) AfxThrowArchiveException(CArchiveException::badIndex, nullptr);
    map.SetAt(key, value);
  }
}

void kvCheckDistinctElements(const CObArray& array) {
  std::unordered_set<const CObject*> seen;
  for (int i = 0; i < array.GetSize(); ++i) {
    const CObject* element = array.GetAt(i);
    if (element && !seen.insert(element).second)
      AfxThrowArchiveException(CArchiveException::generic, nullptr);
  }
}
