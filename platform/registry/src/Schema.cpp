/*
 * Brings a registry database to the layout this code expects. The number in SQLite's user_version
 * decides: the current one means nothing to do, a higher one is refused, and a lower one leads to
 * creating the tables, the indexes and the four root rows. The version is read again inside the
 * write, since another process may have done the work in between.
 */
#include "Schema.h"

#include "Database.h"
#include "kernel/winerror.h"
#include "Roots.h"

namespace vlm::reg {

namespace {

constexpr int64_t kSchemaVersion = 1;

// SQLite reports user_version 0 for a database that never set it, so a new file counts as older
// than version 1.
int64_t schemaVersion(Database& db) {
  Query q(db.statement("PRAGMA user_version"));
  return q.step() ? q.integer(0) : 0;
}

}  // namespace

bool ensureSchema(Database& db, int64_t now) {
  int64_t version = schemaVersion(db);
  if (version == kSchemaVersion) return true;
  if (version > kSchemaVersion) return false;
  db.write([&]() -> LONG {
    // Another process may have made the tables while this one waited.
    if (schemaVersion(db) == kSchemaVersion) return ERROR_SUCCESS;
    db.execute(
        "CREATE TABLE IF NOT EXISTS regkey("
        " id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " parent INTEGER NOT NULL,"
        " path TEXT NOT NULL UNIQUE,"
        " name TEXT NOT NULL,"
        " written INTEGER NOT NULL);"
        "CREATE INDEX IF NOT EXISTS regkey_children ON regkey(parent, path);"
        "CREATE TABLE IF NOT EXISTS regvalue("
        " key INTEGER NOT NULL,"
        " fold TEXT NOT NULL,"
        " name TEXT NOT NULL,"
        " type INTEGER NOT NULL,"
        " data BLOB NOT NULL,"
        " seq INTEGER NOT NULL,"
        " PRIMARY KEY(key, fold)) WITHOUT ROWID;"
        "CREATE INDEX IF NOT EXISTS regvalue_order ON regvalue(key, seq);");
    // The roots get fixed ids from the table, because handles to predefined roots refer to their
    // rows by those ids. OR IGNORE leaves rows that exist as they are, including their `written`
    // time.
    for (const Root& r : kRoots) {
      Query(db.statement("INSERT OR IGNORE INTO regkey(id, parent, path, name, written) "
                         "VALUES(?1, 0, ?2, ?2, ?3)"))
          .bind(1, r.id)
          .bind(2, std::string_view(r.name))
          .bind(3, now)
          .run();
    }
    static_assert(kSchemaVersion == 1, "the version written below");
    // Set last: the version number is the sign that tables and roots are in place.
    db.execute("PRAGMA user_version=1");
    return ERROR_SUCCESS;
  });
  return true;
}

}  // namespace vlm::reg
