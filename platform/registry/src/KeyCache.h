// The ids of keys this process has found, by their folded paths, so that
// opening a key found before needs no look-up in the database. Key ids are
// never used again once their key is deleted, so an id stays right for as
// long as no key is deleted: every deletion, in this process or another of
// the desktop, empties the caches (KeyEpoch). Values are never kept here;
// they are always read from the database.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "KeyEpoch.h"

namespace vlm::reg {

struct KeyRef;

class KeyCache {
 public:
  explicit KeyCache(const std::string& directory) : epoch_(directory) {}

  // Empties the cache when a key has been deleted since its ids were
  // found. Called before each use; an id found after it may be added.
  void refresh();
  // The id of the key at `path`, when known.
  bool find(const std::string& path, int64_t& id) const;
  // Whether `key` still exists as far as the cache knows: a root key, or
  // the key the cache holds for its path.
  bool holds(const KeyRef& key) const;
  // An id just found in the database (outside a write transaction, whose
  // keys may yet be undone).
  void add(const std::string& path, int64_t id);

  // A key of this process is being deleted: its ids go at once. Other
  // processes drop theirs when the deletion is announced, once committed.
  void forget() { ids_.clear(); }
  void announceDeletion() { epoch_.advance(); }

 private:
  // A cache that grows past this starts again.
  static constexpr size_t kMaxKeys = 4096;

  KeyEpoch epoch_;
  uint64_t seen_ = 0;
  std::unordered_map<std::string, int64_t> ids_;
};

}  // namespace vlm::reg
