/*
 * Sets, reads and deletes string values by key, each through one request on the thread's current
 * server link. A missing link, a missing reply and a status other than kOk all give the caller the
 * same failure result.
 */
#include "link/ServerLink.h"
#include "user/vlmtable.h"

namespace vlm::user {

bool tableSet(const std::string& key, const std::string& value) {
  ServerLink* link = ServerLink::current();
  if (!link) return false;
  proto::TableSet req;
  req.key = key;
  req.value = value;
  auto r = link->call(req);
  return r && r->status == proto::kOk;
}

std::optional<std::string> tableGet(const std::string& key, DWORD* ownerPid) {
  ServerLink* link = ServerLink::current();
  if (!link) return std::nullopt;
  proto::TableGet req;
  req.key = key;
  auto r = link->call(req);
  if (!r || r->status != proto::kOk) return std::nullopt;
  // Written only on success; on failure the caller's variable keeps its old value.
  if (ownerPid) *ownerPid = r->ownerPid;
  return r->value;
}

bool tableDelete(const std::string& key) {
  ServerLink* link = ServerLink::current();
  if (!link) return false;
  proto::TableDel req;
  req.key = key;
  auto r = link->call(req);
  return r && r->status == proto::kOk;
}

}  // namespace vlm::user
