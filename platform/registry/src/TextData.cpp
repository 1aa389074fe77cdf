// Value data in the text form: type names, quoted strings, numbers and hex
// bytes, both ways.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "KeyName.h"
#include "TextSyntax.h"
#include "registry/regtext.h"

namespace vlm::reg {

namespace {

struct TypeName {
  DWORD type;
  const char* name;
  const char* longName;
};

// `longName` is compared with folded input as it stands, so a new entry must have it in folded
// form; `name` is folded at the comparison.
const TypeName kTypeNames[] = {
    {REG_SZ, "sz", "REG_SZ"},         {REG_EXPAND_SZ, "expand", "REG_EXPAND_SZ"},
    {REG_BINARY, "binary", "REG_BINARY"}, {REG_DWORD, "dword", "REG_DWORD"},
    {REG_MULTI_SZ, "multi", "REG_MULTI_SZ"}, {REG_NONE, "none", "REG_NONE"},
};

bool isPlain(std::string_view s) {
  // The unsigned type matters: bytes from 0x80 up count as plain, whereas a signed char would make
  // them negative and so less than 0x20. Tabs and line breaks are not plain.
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

std::string hexBytes(std::string_view data) {
  std::string s;
  char buf[4];
  for (unsigned char c : data) {
    std::snprintf(buf, sizeof buf, "%02x", c);
    if (!s.empty()) s += ' ';
    s += buf;
  }
  return s;
}

// The text of a string value when it is exactly one terminated plain text.
bool plainString(std::string_view data, std::string_view& text) {
  // "ab\0" yields "ab". Data with no terminator or with a NUL inside is refused, so formatData
  // falls back to hex and no byte is lost.
  if (data.empty() || data.back() != '\0') return false;
  text = data.substr(0, data.size() - 1);
  return text.find('\0') == std::string_view::npos && isPlain(text);
}

// Each item gets its NUL and the list one more: "a" and "b" give "a\0b\0\0". An empty list is a
// single NUL, the form plainItems accepts as empty.
std::string multiBytes(const std::vector<std::string>& items) {
  std::string bytes;
  for (const std::string& item : items) bytes.append(item).push_back('\0');
  bytes.push_back('\0');
  if (items.empty()) bytes.resize(1);
  return bytes;
}

// The items of a multi-string that the text form can show exactly.
bool plainItems(std::string_view data, std::vector<std::string>& items) {
  items.clear();
  if (data.size() < 2) return data == std::string_view("\0", 1);
  if (data.substr(data.size() - 2) != std::string_view("\0\0", 2)) return false;
  // Drops only the closing NUL. The rest still ends in NUL, so the find below always succeeds. Two
  // NULs alone leave one empty item, which is refused.
  std::string_view body = data.substr(0, data.size() - 1);
  while (!body.empty()) {
    size_t end = body.find('\0');
    std::string_view item = body.substr(0, end);
    if (item.empty() || !isPlain(item)) return false;
    items.emplace_back(item);
    body.remove_prefix(end + 1);
  }
  return true;
}

std::string joined(const std::vector<std::string>& items, const char* separator) {
  std::string s;
  // The separator is skipped while the result is empty, which relies on the first item not being
  // empty; plainItems sees to that.
  for (const std::string& item : items) s += (s.empty() ? "" : separator) + item;
  return s;
}

bool parseHex(std::string_view text, std::string& data) {
  data.clear();
  int high = -1;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == ',') {
      // Separators may stand only between whole bytes: "0aff" and "0a,ff" both give two bytes, "0
      // a" fails. An odd digit at the end is caught by the final return.
      if (high >= 0) return false;
      continue;
    }
    int v = (c >= '0' && c <= '9') ? c - '0'
            : (c >= 'a' && c <= 'f') ? c - 'a' + 10
            : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                     : -1;
    if (v < 0) return false;
    if (high < 0) {
      high = v;
    } else {
      data += static_cast<char>(high * 16 + v);
      high = -1;
    }
  }
  return high < 0;
}

bool parseDword(std::string_view text, std::string& data) {
  std::string s(text);
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  // Base 0 accepts prefixes: "0x10" is 16 and "010" is 8.
  long long v = std::strtoll(s.c_str(), &end, 0);
  // Negative numbers down to -2147483648 are taken as their 32-bit pattern, so -1 is stored as ff
  // ff ff ff and is later shown as 4294967295.
  if (errno || *end || v < -2147483648LL || v > 4294967295LL) return false;
  uint32_t u = static_cast<uint32_t>(v);
  // Lowest byte first, whatever the machine's order: 258 becomes 02 01 00 00.
  char bytes[4] = {static_cast<char>(u & 0xff), static_cast<char>((u >> 8) & 0xff),
                   static_cast<char>((u >> 16) & 0xff), static_cast<char>(u >> 24)};
  data.assign(bytes, 4);
  return true;
}

// Needs at least four bytes; callers test for a size of 4 first. The top byte is widened to
// unsigned before the shift so that it cannot overflow a signed int.
uint32_t dwordOf(std::string_view data) {
  const auto* b = reinterpret_cast<const unsigned char*>(data.data());
  return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

// "hex ..." at the front of a data text: the bytes that follow.
bool startsWithHexWord(std::string_view text, std::string_view& rest) {
  // The word must stand alone, in lower case: "hex" and "hex 0a" match, "hexa" does not. `rest`
  // changes only on a match.
  if (text.substr(0, 3) != "hex" || (text.size() > 3 && text[3] != ' ' && text[3] != '\t'))
    return false;
  rest = text.substr(3);
  return true;
}

}  // namespace

const char* typeName(DWORD type) {
  for (const TypeName& t : kTypeNames)
    if (t.type == type) return t.name;
  return "";
}

// Accepts the short and the long name in any case; `type` is left alone when neither matches.
bool parseTypeName(std::string_view text, DWORD& type) {
  std::string folded = fold(text);
  for (const TypeName& t : kTypeNames) {
    if (folded == fold(t.name) || folded == t.longName) {
      type = t.type;
      return true;
    }
  }
  return false;
}

std::string formatData(DWORD type, std::string_view data) {
  std::string_view text;
  std::vector<std::string> items;
  switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
      if (plainString(data, text)) return quoted(text);
      break;
    case REG_DWORD:
      if (data.size() == 4) return std::to_string(dwordOf(data));
      break;
    case REG_MULTI_SZ:
      if (plainItems(data, items)) {
        for (std::string& item : items) item = quoted(item);
        return joined(items, " ");
      }
      break;
    case REG_BINARY:
    case REG_NONE:
      // These two types need no "hex" word, since parseData reads their text as hex anyway.
      return hexBytes(data);
  }
  // Reached by data that does not fit its type's own form, such as a dword of 3 bytes, and by
  // types not listed. The "hex" word lets parseData restore the exact bytes under the same type.
  return data.empty() ? "hex" : "hex " + hexBytes(data);
}

bool parseData(DWORD type, std::string_view text, std::string& data, std::string& error) {
  skipBlanks(text);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  std::string_view bytes = text;
  // The word test comes first so that its side effect also strips "hex" for the binary types;
  // without the word, `bytes` is still the whole text.
  if (startsWithHexWord(text, bytes) || type == REG_BINARY || type == REG_NONE) {
    if (parseHex(bytes, data)) return true;
    error = "bad hex bytes";
    return false;
  }
  std::string item;
  switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
      // Anything but blanks after the closing quote makes the text invalid.
      if (takeQuoted(text, item) && (skipBlanks(text), text.empty())) {
        data = item + '\0';
        return true;
      }
      error = "a string is one quoted text";
      return false;
    case REG_DWORD:
      if (parseDword(text, data)) return true;
      error = "a dword is a number from 0 to 4294967295";
      return false;
    case REG_MULTI_SZ: {
      std::vector<std::string> items;
      while (skipBlanks(text), !text.empty()) {
        // An empty item is refused because its lone NUL would read as the end of the list. No
        // items at all is valid and gives the empty list.
        if (!takeQuoted(text, item) || item.empty()) {
          error = "a multi-string is a list of quoted, non-empty texts";
          return false;
        }
        items.push_back(item);
      }
      data = multiBytes(items);
      return true;
    }
  }
  error = "data of this type is written as hex bytes";
  return false;
}

std::string displayData(DWORD type, std::string_view data) {
  std::vector<std::string> items;
  switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
      // For showing only: the text is unquoted and stops at the first NUL, and data without a NUL
      // is shown whole. Unlike formatData, the result cannot always be parsed back.
      return std::string(data.substr(0, data.find('\0')));
    case REG_DWORD:
      if (data.size() == 4) return std::to_string(dwordOf(data));
      break;
    case REG_MULTI_SZ:
      if (plainItems(data, items)) {
        return joined(items, "\n");
      }
      break;
  }
  return hexBytes(data);
}

bool dataFromArgument(DWORD type, std::string_view text, std::string& data, std::string& error) {
  // String types take the argument as it is: quotes become part of the value and a leading "hex"
  // has no special meaning. The other types follow the rules of parseData.
  if (type == REG_SZ || type == REG_EXPAND_SZ) {
    data.assign(text);
    data += '\0';
    return true;
  }
  return parseData(type, text, data, error);
}

}  // namespace vlm::reg
