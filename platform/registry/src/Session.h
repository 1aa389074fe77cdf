// The frame of every registry function: one call at a time in the process,
// the connection of the current desktop, handles resolved to keys, and
// failures of the database turned into result codes.
#pragma once

#include <mutex>
#include <new>

#include "Database.h"
#include "kernel/winerror.h"
#include "HandleTable.h"
#include "KeyStore.h"

namespace vlm::reg {

class Session {
 public:
  Session(Database& db, HandleTable& handles);

  Database& database() { return db_; }
  KeyStore& store() { return store_; }
  HandleTable& handles() { return handles_; }

  // The key a handle names, when the handle grants `access`: ERROR_BADKEY for
  // NULL, ERROR_INVALID_HANDLE for a handle not open, ERROR_ACCESS_DENIED.
  // `granted` (optional) receives the handle's access.
  LONG resolve(HKEY handle, REGSAM access, const KeyRef*& key, REGSAM* granted = nullptr);
  // The handle's key and the components of a sub-key path below it.
  LONG resolveBelow(HKEY handle, const char* subKey, const KeyRef*& base, Components& parts,
                    REGSAM* granted = nullptr);

 private:
  Database& db_;
  KeyStore store_;
  HandleTable& handles_;
};

// The access a handle opened with `desired` grants: the generic and
// maximum-allowed rights are turned into the key rights they stand for.
REGSAM grantedAccess(REGSAM desired);

// Recursive: the calls inside a transaction of several calls take it again.
std::recursive_mutex& registryMutex();
HandleTable& processHandles();

// Runs body(Session&) -> LONG under the registry lock; every exception ends
// here as a result code.
template <class Body>
LONG withSession(Body&& body) {
  std::lock_guard<std::recursive_mutex> lock(registryMutex());
  try {
    LONG error = 0;
    Database* db = Database::current(error);
    if (!db) return error;
    Session session(*db, processHandles());
    return body(session);
  } catch (const SqlError& e) {
    return resultOfSqlite(e.code);
  } catch (const std::bad_alloc&) {
    return ERROR_OUTOFMEMORY;
  } catch (...) {
    // Nothing may leave the C interface.
    return ERROR_REGISTRY_IO_FAILED;
  }
}

}  // namespace vlm::reg
