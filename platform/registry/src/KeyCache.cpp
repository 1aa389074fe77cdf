#include "KeyCache.h"

#include "KeyStore.h"
#include "Roots.h"

namespace vlm::reg {

void KeyCache::refresh() {
  uint64_t now = epoch_.current();
  if (now == seen_) return;
  ids_.clear();
  seen_ = now;
}

bool KeyCache::find(const std::string& path, int64_t& id) const {
  auto it = ids_.find(path);
  if (it == ids_.end()) return false;
  id = it->second;
  return true;
}

bool KeyCache::holds(const KeyRef& key) const {
  if (isRootId(key.id)) return true;
  auto it = ids_.find(key.path);
  return it != ids_.end() && it->second == key.id;
}

void KeyCache::add(const std::string& path, int64_t id) {
  // Without the shared count a deletion in another process would go
  // unnoticed: nothing is kept.
  if (!epoch_.available()) return;
  if (ids_.size() >= kMaxKeys) ids_.clear();
  ids_[path] = id;
}

}  // namespace vlm::reg
