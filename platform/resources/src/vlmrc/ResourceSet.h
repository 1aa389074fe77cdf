// The resources a script defines, collected in the order they appear; the
// strings of STRINGTABLEs are gathered into their blocks at the end.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Diagnostics.h"

namespace vlm::rc {

// Names of resources are kept in upper case (ASCII), as look-ups ignore case.
inline std::string upperName(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return s;
}

// A resource type or name: a number, or an upper-case name.
struct ResourceKey {
  bool numeric = true;
  uint16_t id = 0;
  std::string name;

  static ResourceKey of(uint16_t id) { return {true, id, {}}; }
  bool operator<(const ResourceKey& o) const { return std::tie(numeric, id, name) < std::tie(o.numeric, o.id, o.name); }
  bool operator==(const ResourceKey& o) const = default;
  std::string describe() const { return numeric ? std::to_string(id) : "\"" + name + "\""; }
};

struct Resource {
  ResourceKey type;
  ResourceKey name;
  uint16_t language = 0;
  std::vector<uint8_t> data;
};

class ResourceSet {
 public:
  // Fails on a second resource of the same type, name and language.
  void add(ResourceKey type, ResourceKey name, uint16_t language, std::vector<uint8_t> data, SourcePos pos);
  // Fails on a second text for the same id and language.
  void addString(uint16_t language, uint16_t id, std::u16string text, SourcePos pos);
  // Icon images get numbers of their own, 1, 2, ... in the order they come.
  uint16_t nextIconId() { return ++lastIconId_; }

  // Everything, string blocks last (by language and block).
  std::vector<Resource> finish();

 private:
  std::vector<Resource> resources_;
  std::map<std::tuple<ResourceKey, ResourceKey, uint16_t>, SourcePos> seen_;
  std::map<std::pair<uint16_t, uint16_t>, std::u16string> strings_;  // (language, id)
  std::map<std::pair<uint16_t, uint16_t>, SourcePos> stringPos_;
  uint16_t lastIconId_ = 0;
};

}  // namespace vlm::rc
