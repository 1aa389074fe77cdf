#include "registry/regtransaction.h"

#include "Session.h"

namespace vlm::reg {

LONG inOneTransaction(const std::function<LONG()>& body) {
  // The registry calls of the body take the (recursive) lock again and
  // their writes join this transaction (Database::write).
  std::lock_guard<std::recursive_mutex> lock(registryMutex());
  try {
    LONG error = 0;
    Database* db = Database::current(error);
    if (!db) return error;
    return db->write(body);
  } catch (const SqlError& e) {
    return resultOfSqlite(e.code);
  }
}

}  // namespace vlm::reg
