// Bounds for reading archives that come from outside.
//
// A count read from the data must fit in what the data still holds. And an
// object a loaded owner will delete must be one that this load created and
// that no other owner took: an archive can refer back to any object it
// loaded, so without this check a malformed file could make an object own
// itself, or two owners own one object, and the clean-up would delete it
// twice. Every class that owns what it loads takes its objects through
// KvOwnedLoad.
#pragma once

#include <unordered_set>

#include "afx/afx.h"

// The smallest object record (a null or back-reference tag).
constexpr int KV_MIN_OBJECT_RECORD = 2;

// Raises the archive's end-of-file exception when `count` is negative or
// `count` items of at least `minBytes` each cannot be in the rest of the data.
void kvCheckArchiveCount(CArchive& ar, LONGLONG count, int minBytes);

class KvOwnedLoad {
 public:
  // Objects created from here on may be taken.
  KvOwnedLoad();

  // Raises the archive's bad-index exception when `object` existed before the
  // load began (a reference back to the owner or to an object already
  // loaded elsewhere) or was taken already. Null is accepted.
  void take(CObject* object);
  void takeAll(const CObArray& objects);

 private:
  ULONGLONG m_firstSerial;
  std::unordered_set<const CObject*> m_taken;
};
