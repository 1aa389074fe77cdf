// Archive helpers shared by the model classes of people, rights and agents:
// the per-class version frame, and loading the collections an object owns
// from outside data.
//
// Owned collections are stored in the class library's forms (see the
// collection's own Serialize) and loaded here, element by element: every
// element must be of the expected class and made by its own record
// (kvReadOwnedObject). A reference back to any
// object read before, even one nested in an earlier element, is refused, so
// a malformed file can neither hand an owner a foreign object nor make two
// owners of one. When a load fails part-way, the collection holds only
// elements that passed these checks, which the owner's clean-up may delete.
#pragma once

#include "afx/afx.h"
#include "xebase/foundation/KvArchVersion.h"

// Reads a class's version record and answers the stored version.
WORD kvLoadVersion(CArchive& ar, KvVersionData& version);
// After the fields of a loaded record: a stored version below the class's is
// raised to it; the blocks of the versions above it are read and kept (a
// word that is no block's marker ends them, and the version held counts the
// blocks kept).
void kvLoadExtraBlocks(CArchive& ar, KvVersionData& version, WORD stored, WORD classVersion,
                       KvExtraDataArray& extra);

// The versioned frame of a record: the class's version record, its fields
// (`store` when storing; `load` when loading, given the stored version),
// then the extension blocks of newer versions (kept from what was loaded).
template <class Store, class Load>
void kvSerializeFramed(CArchive& ar, KvVersionData& version, KvExtraDataArray& extra, WORD classVersion,
                       const Store& store, const Load& load) {
  if (ar.IsStoring()) {
    version.Serialize(ar);
    store();
    extra.archive(ar);
    return;
  }
  WORD stored = kvLoadVersion(ar, version);
  load(stored);
  kvLoadExtraBlocks(ar, version, stored, classVersion, extra);
}

// The record of a class that adds no fields of its own: its version record
// and the extension blocks of newer versions, stored or loaded.
void kvSerializeVersionOnly(CArchive& ar, KvVersionData& version, KvExtraDataArray& extra,
                            WORD classVersion);

// An object array (count, then object records) into `array`, appended.
// Null elements are accepted only with `allowNull`.
void kvLoadOwnedArray(CArchive& ar, CObArray& array, const CRuntimeClass* elementClass,
                      bool allowNull);

// A string-to-object map (count, then key string and object record per
// entry) into `map`. Null values and a key that comes twice are refused.
void kvLoadOwnedMap(CArchive& ar, CMapStringToOb& map, const CRuntimeClass* valueClass);
