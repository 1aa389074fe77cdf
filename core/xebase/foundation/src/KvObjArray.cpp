/*
 * Extends CObArray with a search by pointer, removal of the first match and a cleanAll that
 * deletes the elements; the destructor leaves the elements alone.
 */
#include "xebase/foundation/KvObjArray.h"

IMPLEMENT_SERIAL(KvObjArray, CObArray, 1)

KvObjArray::KvObjArray() = default;

KvObjArray::KvObjArray(int size, int growBy) { SetSize(size, growBy); }

KvObjArray::~KvObjArray() = default;

int KvObjArray::getIndex(const CObject* object) const {
  for (int i = 0; i < GetSize(); ++i)
    if (GetAt(i) == object) return i;
  return -1;
}

void KvObjArray::remove(const CObject* object) {
  int i = getIndex(object);
  if (i != -1) RemoveAt(i);
}

// Null slots do no harm, but an object held twice would be deleted twice.
void KvObjArray::cleanAll() {
  for (int i = 0; i < GetSize(); ++i) delete GetAt(i);
  SetSize(0);
}

void KvObjArray::Serialize(CArchive& ar) { CObArray::Serialize(ar); }
