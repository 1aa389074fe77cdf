// Bounds for reading archives that come from outside.
//
// A count read from the data must fit in what the data still holds. And an
// object that a loaded owner will delete must be one its own record made: an
// archive can refer back to any object it loaded before, so without this
// check a malformed file could make an object own itself, or two owners own
// one object, and the clean-up would delete it twice. Every class that owns
// what it loads reads its objects through kvReadOwnedObject (or checks what
// kvReadObject reports).
#pragma once

#include "afx/afx.h"

// The smallest object record (a null or back-reference tag).
constexpr int KV_MIN_OBJECT_RECORD = 2;

// Raises the archive's end-of-file exception when `count` is negative or
// `count` items of at least `minBytes` each cannot be in the rest of the data.
void kvCheckArchiveCount(CArchive& ar, LONGLONG count, int minBytes);

// Reads one object record; `made` tells whether this record made the object
// (rather than referring back to one read before it). Null counts as made.
CObject* kvReadObject(CArchive& ar, const CRuntimeClass* requested, bool& made);

// Reads one object record for an owner: raises the archive's bad-index
// exception when the record refers back to an object read before it.
CObject* kvReadOwnedObject(CArchive& ar, const CRuntimeClass* requested);
