/*
 * Converts single property values to header text and back. propertyHeader writes three fields
 * separated by spaces, and propertyOfHeader splits them again and picks the value's parser from
 * the type field. Both ask keptType first, and the same type tests choose which field of Prop is
 * used, so a new type has to be added to the writer and the reader together.
 */
#include "PropertyHeaders.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "Base64.h"

namespace vlm::mapix {
namespace {

// An empty value needs a visible mark: a text ending in a space splits into only two fields, and
// the reader insists on three.
constexpr const char* kEmpty = "-";

bool bytesType(ULONG type) {
  type &= ~ULONG(MV_FLAG);
  return type == PT_STRING8 || type == PT_UNICODE || type == PT_BINARY || type == PT_CLSID;
}

bool floatType(ULONG type) { return type == PT_R4 || type == PT_DOUBLE || type == PT_APPTIME; }

// PT_ERROR and PT_NULL are not listed, so such values get no header. Of the multi-valued types
// only three are kept.
bool keptType(ULONG type) {
  switch (type) {
    case PT_I2: case PT_LONG: case PT_BOOLEAN: case PT_I8: case PT_CURRENCY: case PT_SYSTIME:
    case PT_R4: case PT_DOUBLE: case PT_APPTIME:
    case PT_STRING8: case PT_UNICODE: case PT_BINARY: case PT_CLSID:
    case PT_MV_LONG: case PT_MV_STRING8: case PT_MV_BINARY:
      return true;
  }
  return false;
}

std::vector<std::string> split(const std::string& text, char by) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, by)) parts.push_back(part);
  return parts;
}

std::optional<LONGLONG> number(const std::string& text) {
  char* end = nullptr;
  LONGLONG n = std::strtoll(text.c_str(), &end, 10);
  // The whole text must be a number: "12x" leaves `end` at the x and is refused, as is an empty
  // text.
  if (text.empty() || *end) return std::nullopt;
  return n;
}

}  // namespace

std::optional<std::string> propertyHeader(const Prop& p, const NamedProps* names) {
  if (!keptType(p.type())) return std::nullopt;
  char head[16];
  std::string key;
  if (p.id() >= MAPI_NAMED_FIRST_ID) {
    auto name = names ? names->nameOf(p.id()) : std::nullopt;
    if (!name) return std::nullopt;
    key = NamedProps::keyOf(*name);
  } else {
    std::snprintf(head, sizeof head, "%04X", unsigned(p.id()));
    key = head;
  }
  // The buffer can be reused because `key` already holds its own copy. With id 0x0E08, type 0x0003
  // and value 1200 the result is "0E08 0003 1200".
  std::snprintf(head, sizeof head, " %04X ", unsigned(p.type()));
  std::string value;
  if (p.type() & MV_FLAG) {
    std::vector<std::string> items;
    if (bytesType(p.type()))
      for (const auto& s : p.mvS) items.push_back(base64(s));
    else
      for (LONGLONG n : p.mvN) items.push_back(std::to_string(n));
    for (size_t i = 0; i < items.size(); ++i) value += (i ? "," : "") + items[i];
  } else if (bytesType(p.type())) {
    value = base64(p.s);
  } else if (floatType(p.type())) {
    char text[40];
    // Seventeen significant digits are enough for a double to read back as the same value.
    std::snprintf(text, sizeof text, "%.17g", p.d);
    value = text;
  } else {
    value = std::to_string(p.n);
  }
  return key + head + (value.empty() ? kEmpty : value);
}

std::optional<Prop> propertyOfHeader(const std::string& text, const NamedProps* names) {
  auto fields = split(text, ' ');
  if (fields.size() != 3 || fields[1].size() != 4) return std::nullopt;
  char* end = nullptr;
  ULONG type = ULONG(std::strtoul(fields[1].c_str(), &end, 16));
  if (*end || !keptType(type)) return std::nullopt;
  ULONG id = 0;
  // The length decides the form: four characters are read as a hex id, which must be nonzero and
  // below the named range; anything else must be a named property's key.
  if (fields[0].size() == 4) {
    id = ULONG(std::strtoul(fields[0].c_str(), &end, 16));
    if (*end || id == 0 || id >= MAPI_NAMED_FIRST_ID) return std::nullopt;
  } else {
    auto name = NamedProps::nameOfKey(fields[0]);
    // Passing true lets the map assign an id to a name it has not met, so reading a header can add
    // to the map.
    if (!name || !names || !(id = names->idOf(*name, true))) return std::nullopt;
  }
  Prop p;
  p.tag = PROP_TAG(type, id);
  std::string value = fields[2] == kEmpty ? "" : fields[2];
  if (type & MV_FLAG) {
    for (const std::string& item : split(value, ',')) {
      if (bytesType(type)) {
        auto bytes = unbase64(item);
        if (!bytes) return std::nullopt;
        p.mvS.push_back(*bytes);
      } else {
        auto n = number(item);
        if (!n) return std::nullopt;
        p.mvN.push_back(*n);
      }
    }
  } else if (bytesType(type)) {
    auto bytes = unbase64(value);
    if (!bytes) return std::nullopt;
    p.s = *bytes;
  } else if (floatType(type)) {
    p.d = std::strtod(value.c_str(), &end);
    if (value.empty() || *end) return std::nullopt;
  } else {
    auto n = number(value);
    if (!n) return std::nullopt;
    p.n = *n;
  }
  return p;
}

}  // namespace vlm::mapix
