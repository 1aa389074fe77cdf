// Keys and values in the database: every read and write of the registry's
// rows goes through here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Database.h"

namespace vlm::reg {

// A key as a handle names it: its row id and its folded full path.
struct KeyRef {
  int64_t id = 0;
  std::string path;
};

struct Value {
  DWORD type = 0;
  std::string data;
};

struct KeyInfo {
  DWORD subKeys = 0;
  DWORD maxSubKeyName = 0;
  DWORD values = 0;
  DWORD maxValueName = 0;
  DWORD maxValueData = 0;
  int64_t written = 0;
};

using Components = std::vector<std::string_view>;

class KeyStore {
 public:
  explicit KeyStore(Database& db) : db_(db) {}

  // The key base\parts. ERROR_FILE_NOT_FOUND when it does not exist,
  // ERROR_BADKEY when base itself was deleted.
  LONG find(const KeyRef& base, const Components& parts, KeyRef& out);
  // The same, creating base\parts and every key on the way. With
  // `mayCreate` false a missing key answers ERROR_ACCESS_DENIED; a key
  // deeper than kMaxKeyDepth, ERROR_INVALID_PARAMETER.
  LONG create(const KeyRef& base, const Components& parts, bool mayCreate, KeyRef& out,
              bool& created);
  // Deletes base\parts (base itself when parts is empty) with its values;
  // ERROR_ACCESS_DENIED while it has sub-keys.
  LONG remove(const KeyRef& base, const Components& parts);

  // The value `name` (any case). ERROR_FILE_NOT_FOUND, ERROR_BADKEY.
  LONG readValue(const KeyRef& key, std::string_view name, Value& out);
  LONG writeValue(const KeyRef& key, std::string_view name, DWORD type, std::string_view data);
  LONG removeValue(const KeyRef& key, std::string_view name);

  // The index-th sub-key in name order, the index-th value in the order of
  // first setting. ERROR_NO_MORE_ITEMS past the end, ERROR_BADKEY.
  LONG subKeyAt(const KeyRef& key, DWORD index, std::string& name, int64_t& written);
  LONG valueAt(const KeyRef& key, DWORD index, std::string& name, Value& value);

  LONG info(const KeyRef& key, KeyInfo& out);
  // ERROR_SUCCESS while the key exists, else ERROR_BADKEY.
  LONG exists(const KeyRef& key);

 private:
  LONG lookup(const KeyRef& base, const std::string& path, int64_t& id);
  void touch(int64_t id, int64_t now);
  // A row was not found: `result` while the key exists, else ERROR_BADKEY.
  LONG whenKeyExists(const KeyRef& key, LONG result);

  Database& db_;
};

}  // namespace vlm::reg
