// The tables of the registry database.
//
//   regkey(id, parent, path, name, written)
//     One row per key. `path` is the folded full path from the root name
//     ("HKEY_CLASSES_ROOT\VELMORA1.0\PATH"), unique, so a key is found in one
//     look-up whatever its depth; `name` is the last component as created;
//     `written` the last change as a FILETIME count (100 ns since 1601). Ids
//     are never reused (AUTOINCREMENT), so a handle to a deleted key stays
//     recognisably deleted. The roots have ids 1 to 4 and parent 0.
//   regvalue(key, fold, name, type, data, seq)
//     One row per value; `fold` is the folded name ("" for the default value),
//     `name` the name as first set, `seq` the order in which values were
//     first set (the enumeration order).
#pragma once

#include <cstdint>

namespace vlm::reg {

class Database;

// Creates the tables and the root keys when the database is new. Answers
// false for a database written by a newer schema.
bool ensureSchema(Database& db, int64_t now);

}  // namespace vlm::reg
