/*
 * Keeps a mailbox's named properties in a small text file and gives out their ids. Both lookups
 * read the file afresh, so names added by other processes are seen and nothing is cached here.
 * Adding a name takes the file's lock, reads again and rewrites the whole file. The key text made
 * by keyOf and read by nameOfKey is what each line stores after its id.
 */
#include "NamedProps.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "ole/oleauto.h"
#include "postoffice/lockedfile.h"

namespace vlm::mapix {
namespace {

constexpr const char* kHeader = "# Velmora named properties: id<TAB>property set:kind:name";
constexpr ULONG kLastId = 0xFFFE;

// Tab and newline are escaped with the other control bytes, so a name cannot break the line
// format. Bytes from 0x80 up pass through, which keeps UTF-8 intact. "a b%" becomes "a%20b%25".
std::string escape(const std::string& text) {
  std::string out;
  char hex[4];
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F || c == '%' || c == ' ') {
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    } else {
      out += char(c);
    }
  }
  return out;
}

std::optional<std::string> unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // A '%' without two hex digits after it rejects the whole text.
    if (i + 2 >= text.size() || !isxdigit(static_cast<unsigned char>(text[i + 1])) ||
        !isxdigit(static_cast<unsigned char>(text[i + 2])))
      return std::nullopt;
    out += char(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
    i += 2;
  }
  return out;
}

std::string guidText(const GUID& g) {
  OLECHAR text[40];
  StringFromGUID2(g, text, 40);
  return ole::utf8FromOle(text);
}

bool sameName(const PropName& a, const PropName& b) {
  return a.set == b.set && a.isString == b.isString && (a.isString ? a.name == b.name : a.number == b.number);
}

struct Entry {
  ULONG id;
  PropName name;
};

std::vector<Entry> readEntries(const std::string& path) {
  std::vector<Entry> entries;
  std::istringstream in(po::readSmallFile(path));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    ULONG id = ULONG(std::strtoul(line.substr(0, tab).c_str(), nullptr, 16));
    auto name = NamedProps::nameOfKey(line.substr(tab + 1));
    // Lines that do not parse or have an id out of range are skipped, so the next rewrite by idOf
    // drops them from the file.
    if (id >= MAPI_NAMED_FIRST_ID && id <= kLastId && name) entries.push_back({id, *name});
  }
  return entries;
}

}  // namespace

std::string NamedProps::keyOf(const PropName& name) {
  return guidText(name.set) + (name.isString ? ":S:" + escape(name.name) : ":I:" + std::to_string(name.number));
}

std::optional<PropName> NamedProps::nameOfKey(const std::string& key) {
  size_t a = key.find(':');
  size_t b = a == std::string::npos ? a : key.find(':', a + 1);
  // The kind is exactly one character between the first two colons. Later colons belong to the
  // name, so escape can leave them alone.
  if (b == std::string::npos || b != a + 2) return std::nullopt;
  PropName name;
  if (CLSIDFromString(ole::oleFromUtf8(key.substr(0, a)).c_str(), &name.set) != S_OK) return std::nullopt;
  std::string value = key.substr(b + 1);
  if (key[a + 1] == 'S') {
    auto text = unescape(value);
    if (!text || text->empty()) return std::nullopt;
    name.name = *text;
  } else if (key[a + 1] == 'I') {
    char* end = nullptr;
    name.isString = false;
    name.number = LONG(std::strtol(value.c_str(), &end, 10));
    if (value.empty() || *end) return std::nullopt;
  } else {
    return std::nullopt;
  }
  return name;
}

ULONG NamedProps::idOf(const PropName& name, bool create) const {
  for (const Entry& e : readEntries(path_))
    if (sameName(e.name, name)) return e.id;
  if (!create) return 0;
  po::FileLock lock(path_);
  if (!lock.held()) return 0;
  // Another process may have added the name between the first read and the lock. Without this
  // second search one name could get two ids.
  auto entries = readEntries(path_);
  ULONG next = MAPI_NAMED_FIRST_ID;
  for (const Entry& e : entries) {
    if (sameName(e.name, name)) return e.id;
    // One past the highest id in use, so gaps stay unfilled: 8000 and 8005 give 8006. With FFFE
    // taken, next becomes FFFF and no id is given.
    next = std::max(next, e.id + 1);
  }
  if (next > kLastId) return 0;
  std::string text = std::string(kHeader) + "\n";
  entries.push_back({next, name});
  char id[8];
  for (const Entry& e : entries) {
    std::snprintf(id, sizeof id, "%04X", unsigned(e.id));
    text += std::string(id) + "\t" + keyOf(e.name) + "\n";
  }
  return po::replaceFile(path_, text) ? next : 0;
}

std::optional<PropName> NamedProps::nameOf(ULONG id) const {
  for (const Entry& e : readEntries(path_))
    if (e.id == id) return e.name;
  return std::nullopt;
}

}  // namespace vlm::mapix
