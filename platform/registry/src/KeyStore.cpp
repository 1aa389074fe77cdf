/*
 * Carries out key and value operations as SQL on two tables, regkey and regvalue. A KeyRef pairs a
 * row id with the key's folded path; find and create produce one, and the value and enumeration
 * methods then work by its id. Changes run inside Database::write and confirm first that the key
 * still exists, since a handle may outlive its key. Reads by id make that check only when they
 * find no row. Changes also stamp the write time of the key whose contents they alter.
 */
#include "KeyStore.h"

#include "FileTime.h"
#include "kernel/winerror.h"
#include "KeyName.h"
#include "Roots.h"

namespace vlm::reg {

namespace {

// The base path is already folded, so only the parts are folded here: base A with parts b and c
// gives A\B\C.
std::string pathBelow(const KeyRef& base, const Components& parts) {
  size_t length = base.path.size();
  for (std::string_view part : parts) length += 1 + part.size();
  std::string path;
  path.reserve(length);
  path = base.path;
  for (std::string_view part : parts) appendComponent(path, part);
  return path;
}

}  // namespace

LONG KeyStore::exists(const KeyRef& key) {
  Query q(db_.statement("SELECT 1 FROM regkey WHERE id=?1"));
  q.bind(1, key.id);
  return q.step() ? ERROR_SUCCESS : ERROR_BADKEY;
}

// Explains an empty query result: `result` when the key is there and merely lacks the row,
// ERROR_BADKEY when the key itself is gone.
LONG KeyStore::whenKeyExists(const KeyRef& key, LONG result) {
  LONG r = exists(key);
  return r == ERROR_SUCCESS ? result : r;
}

LONG KeyStore::lookup(const KeyRef& base, const std::string& path, int64_t& id) {
  {
    // One statement finds the key and checks that the handle's own key still
    // exists: a key deleted and made again must not be reached through a
    // handle to the old one.
    Query q(db_.statement(
        "SELECT id FROM regkey WHERE path=?1 AND EXISTS(SELECT 1 FROM regkey WHERE id=?2)"));
    q.bind(1, path).bind(2, base.id);
    if (q.step()) {
      id = q.integer(0);
      return ERROR_SUCCESS;
    }
  }
  return whenKeyExists(base, ERROR_FILE_NOT_FOUND);
}

void KeyStore::touch(int64_t id, int64_t now) {
  Query(db_.statement("UPDATE regkey SET written=?2 WHERE id=?1")).bind(1, id).bind(2, now).run();
}

LONG KeyStore::find(const KeyRef& base, const Components& parts, KeyRef& out) {
  // Outside a write, a key found before is taken from the cache while the
  // handle's own key is known to exist too: no statement runs. A write
  // looks every key up, under its lock, and keeps none of them.
  KeyCache& cache = db_.keyCache();
  bool reading = !db_.inWrite();
  // This must come before holds and find, or the id of a key deleted by another process could
  // still be taken as valid.
  if (reading) cache.refresh();
  bool baseKnown = reading && cache.holds(base);
  if (parts.empty()) {
    LONG r = baseKnown ? ERROR_SUCCESS : exists(base);
    if (r == ERROR_SUCCESS) out = base;
    return r;
  }
  std::string path = pathBelow(base, parts);
  int64_t id = 0;
  if (baseKnown && cache.find(path, id)) {
    out = KeyRef{id, std::move(path)};
    return ERROR_SUCCESS;
  }
  LONG r = lookup(base, path, id);
  if (r != ERROR_SUCCESS) return r;
  // If a deletion is announced after the refresh above, the next refresh sees a newer count and
  // drops the ids added here.
  if (reading) {
    // The look-up found both keys.
    cache.add(base.path, base.id);
    cache.add(path, id);
  }
  out = KeyRef{id, std::move(path)};
  return ERROR_SUCCESS;
}

// Walks down from the base one component at a time, opening what exists and inserting what is
// missing. `created` ends up true when at least one key was made; with no parts, the base itself
// is the result.
LONG KeyStore::create(const KeyRef& base, const Components& parts, bool mayCreate, KeyRef& out,
                      bool& created) {
  // Every key stores its whole path, so the room a chain of keys takes grows
  // with the square of its depth: the depth is bounded.
  if (keyDepth(base.path) + parts.size() > kMaxKeyDepth) return ERROR_INVALID_PARAMETER;
  return db_.write([&]() -> LONG {
    // Reset on each run, because write may run the body again after a busy failure has undone the
    // keys of the first run.
    created = false;
    LONG r = exists(base);
    if (r != ERROR_SUCCESS) return r;
    int64_t now = fileTimeNow();
    int64_t id = base.id;
    std::string path = base.path;
    for (std::string_view part : parts) {
      int64_t parent = id;
      appendComponent(path, part);
      Query found(db_.statement("SELECT id FROM regkey WHERE path=?1"));
      found.bind(1, path);
      if (found.step()) {
        id = found.integer(0);
        continue;
      }
      // The first missing component is refused here, before anything has been inserted.
      if (!mayCreate) return ERROR_ACCESS_DENIED;
      Query insert(db_.statement(
          "INSERT INTO regkey(parent, path, name, written) VALUES(?1, ?2, ?3, ?4) RETURNING id"));
      // The path is stored folded for look-ups, while the name keeps the caller's case for
      // enumeration.
      insert.bind(1, parent).bind(2, path).bind(3, part).bind(4, now);
      if (!insert.step()) throw SqlError{SQLITE_INTERNAL};
      id = insert.integer(0);
      // Creating a\b below R stamps R and then A; B has its time from the insert.
      touch(parent, now);
      created = true;
    }
    out = KeyRef{id, path};
    return ERROR_SUCCESS;
  });
}

// Deletes a single key with its values; with no parts, that is the base key itself.
LONG KeyStore::remove(const KeyRef& base, const Components& parts) {
  return db_.write([&]() -> LONG {
    KeyRef target;
    LONG r = find(base, parts, target);
    if (r != ERROR_SUCCESS) return r;
    if (isRootId(target.id)) return ERROR_ACCESS_DENIED;
    {
      Query child(db_.statement("SELECT 1 FROM regkey WHERE parent=?1 LIMIT 1"));
      child.bind(1, target.id);
      // Refusing a key that has sub-keys keeps their rows from pointing at a missing parent.
      if (child.step()) return ERROR_ACCESS_DENIED;
    }
    // Called only once the checks have passed, so a refused deletion neither empties the cache nor
    // is announced to other processes.
    db_.keyDeleted();
    Query(db_.statement("DELETE FROM regvalue WHERE key=?1")).bind(1, target.id).run();
    int64_t parent = 0;
    {
      // RETURNING hands back the parent's id from the row as it goes, for the time stamp below.
      Query del(db_.statement("DELETE FROM regkey WHERE id=?1 RETURNING parent"));
      del.bind(1, target.id);
      if (del.step()) parent = del.integer(0);
    }
    touch(parent, fileTimeNow());
    return ERROR_SUCCESS;
  });
}

// The folded name makes "count" find a value set as "Count". `out` is written only when the value
// is found.
LONG KeyStore::readValue(const KeyRef& key, std::string_view name, Value& out) {
  std::string folded = fold(name);
  {
    Query q(db_.statement("SELECT type, data FROM regvalue WHERE key=?1 AND fold=?2"));
    q.bind(1, key.id).bind(2, folded);
    if (q.step()) {
      out.type = static_cast<DWORD>(q.integer(0));
      out.data.assign(q.blob(1));
      return ERROR_SUCCESS;
    }
  }
  return whenKeyExists(key, ERROR_FILE_NOT_FOUND);
}

// A new value is numbered one past the highest seq of its key, so it enumerates last: with 1 and 3
// in use it gets 4.
LONG KeyStore::writeValue(const KeyRef& key, std::string_view name, DWORD type,
                          std::string_view data) {
  std::string folded = fold(name);
  return db_.write([&]() -> LONG {
    LONG r = exists(key);
    if (r != ERROR_SUCCESS) return r;
    // A value set again keeps its place in the enumeration and the case of
    // its name as first set.
    Query(db_.statement(
              "INSERT INTO regvalue(key, fold, name, type, data, seq) VALUES(?1, ?2, ?3, ?4, ?5, "
              "(SELECT coalesce(max(seq), 0) + 1 FROM regvalue WHERE key=?1)) "
              "ON CONFLICT(key, fold) DO UPDATE SET type=excluded.type, data=excluded.data"))
        .bind(1, key.id)
        .bind(2, folded)
        .bind(3, name)
        .bind(4, static_cast<int64_t>(type))
        .bindBlob(5, data)
        .run();
    touch(key.id, fileTimeNow());
    return ERROR_SUCCESS;
  });
}

LONG KeyStore::removeValue(const KeyRef& key, std::string_view name) {
  std::string folded = fold(name);
  return db_.write([&]() -> LONG {
    LONG r = exists(key);
    if (r != ERROR_SUCCESS) return r;
    bool removed = false;
    {
      Query del(db_.statement("DELETE FROM regvalue WHERE key=?1 AND fold=?2 RETURNING 1"));
      del.bind(1, key.id).bind(2, folded);
      while (del.step()) removed = true;
    }
    // A missing value leaves the key's write time alone, and the error makes write roll back.
    if (!removed) return ERROR_FILE_NOT_FOUND;
    touch(key.id, fileTimeNow());
    return ERROR_SUCCESS;
  });
}

// The index counts rows as they stand at this call. With sub-keys A, B and C, deleting A after
// reading index 0 makes index 1 answer C, so B is skipped.
LONG KeyStore::subKeyAt(const KeyRef& key, DWORD index, std::string& name, int64_t& written) {
  {
    Query q(db_.statement(
        "SELECT name, written FROM regkey WHERE parent=?1 ORDER BY path LIMIT 1 OFFSET ?2"));
    q.bind(1, key.id).bind(2, static_cast<int64_t>(index));
    if (q.step()) {
      name.assign(q.text(0));
      written = q.integer(1);
      return ERROR_SUCCESS;
    }
  }
  return whenKeyExists(key, ERROR_NO_MORE_ITEMS);
}

// seq only sets the order, so gaps left by removed values do not matter: with seq 1 and 3, index 1
// gives the value with seq 3.
LONG KeyStore::valueAt(const KeyRef& key, DWORD index, std::string& name, Value& value) {
  {
    Query q(db_.statement(
        "SELECT name, type, data FROM regvalue WHERE key=?1 ORDER BY seq LIMIT 1 OFFSET ?2"));
    q.bind(1, key.id).bind(2, static_cast<int64_t>(index));
    if (q.step()) {
      name.assign(q.text(0));
      value.type = static_cast<DWORD>(q.integer(1));
      value.data.assign(q.blob(2));
      return ERROR_SUCCESS;
    }
  }
  return whenKeyExists(key, ERROR_NO_MORE_ITEMS);
}

// One statement gathers all the figures, so they describe the same state of the key. Names are
// cast to BLOB because length() counts characters in text but bytes in a blob, and callers size
// buffers in bytes. coalesce turns the NULL maximum of a key without rows into 0.
LONG KeyStore::info(const KeyRef& key, KeyInfo& out) {
  Query q(db_.statement(
      "SELECT (SELECT count(*) FROM regkey WHERE parent=?1),"
      " (SELECT coalesce(max(length(CAST(name AS BLOB))), 0) FROM regkey WHERE parent=?1),"
      " (SELECT count(*) FROM regvalue WHERE key=?1),"
      " (SELECT coalesce(max(length(CAST(name AS BLOB))), 0) FROM regvalue WHERE key=?1),"
      " (SELECT coalesce(max(length(data)), 0) FROM regvalue WHERE key=?1),"
      " written FROM regkey WHERE id=?1"));
  q.bind(1, key.id);
  // The outer row is the key itself, so a key without sub-keys or values still gives a row, and no
  // row means the key is gone.
  if (!q.step()) return ERROR_BADKEY;
  out.subKeys = static_cast<DWORD>(q.integer(0));
  out.maxSubKeyName = static_cast<DWORD>(q.integer(1));
  out.values = static_cast<DWORD>(q.integer(2));
  out.maxValueName = static_cast<DWORD>(q.integer(3));
  out.maxValueData = static_cast<DWORD>(q.integer(4));
  out.written = q.integer(5);
  return ERROR_SUCCESS;
}

}  // namespace vlm::reg
