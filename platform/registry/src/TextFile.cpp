// Export and import of whole keys in the text form.
#include <cstdlib>
#include <istream>
#include <ostream>

#include "registry/regpath.h"
#include "registry/regtext.h"
#include "TextSyntax.h"

namespace vlm::reg {

namespace {

// The default value has an empty name and is written as a bare @. Every other name is quoted, so a
// value really named @ comes out in quotes and parseValueLine can tell the two apart by the first
// character.
std::string nameText(const std::string& name) { return name.empty() ? "@" : quoted(name); }

// A type for which typeName gives an empty string is written by number, the form parseValueLine
// reads back after the word "type".
std::string typeText(DWORD type) {
  const char* name = typeName(type);
  return *name ? std::string(name) : "type " + std::to_string(type);
}

// Closes a handle when it goes out of scope.
struct KeyHandle {
  HKEY handle = nullptr;
  ~KeyHandle() {
    if (handle) RegCloseKey(handle);
  }
};

// Writes a key before its sub-keys, depth first. Each level of the recursion holds one open
// handle, and the first error ends the export with the text written so far left in `out`.
LONG writeTree(HKEY key, const std::string& path, std::ostream& out) {
  out << '[' << path << "]\n";
  LONG r = writeValueLines(key, out);
  if (r != ERROR_SUCCESS) return r;
  out << '\n';
  std::vector<std::string> names;
  // The names are collected before the descent, so a sub-key deleted during it cannot shift the
  // enumeration and hide a sibling.
  if ((r = subKeyNames(key, names)) != ERROR_SUCCESS) return r;
  for (const std::string& name : names) {
    KeyHandle sub;
    r = RegOpenKeyExA(key, name.c_str(), 0, KEY_READ, &sub.handle);
    if (r == ERROR_FILE_NOT_FOUND) continue;  // deleted meanwhile by another process
    if (r != ERROR_SUCCESS) return r;
    if ((r = writeTree(sub.handle, path + '\\' + name, out)) != ERROR_SUCCESS) return r;
  }
  return ERROR_SUCCESS;
}

// The parts of a value line: name = type data.
bool parseValueLine(std::string_view line, std::string& name, DWORD& type, std::string& data,
                    std::string& error) {
  // front() needs a non-empty line; importText passes only lines that start with @ or a quote.
  if (line.front() == '@') {
    name.clear();
    line.remove_prefix(1);
  } else if (!takeQuoted(line, name)) {
    error = "unterminated name";
    return false;
  }
  skipBlanks(line);
  if (line.empty() || line.front() != '=') {
    error = "'=' expected after the value name";
    return false;
  }
  line.remove_prefix(1);
  skipBlanks(line);
  std::string_view word = takeWord(line);
  if (word == "type") {
    skipBlanks(line);
    // Copied because strtoul needs a terminating NUL, which a string_view does not promise. *stop
    // is nonzero when something is left over, such as the x in 12x.
    std::string number(takeWord(line));
    char* stop = nullptr;
    unsigned long v = std::strtoul(number.c_str(), &stop, 10);
    if (number.empty() || *stop || v > 0xFFFFFFFFul) {
      error = "bad type number";
      return false;
    }
    type = static_cast<DWORD>(v);
  } else if (!parseTypeName(word, type)) {
    error = "unknown type '" + std::string(word) + "'";
    return false;
  }
  return parseData(type, line, data, error);
}

// Reads one line, without its line end, into `line`; false at the end of
// the input. A line longer than `limit` is not read further: `tooLong` is
// set and the rest stays unread, so a line without end never fills memory.
bool readLine(std::istream& in, std::string& line, size_t limit, bool& tooLong) {
  line.clear();
  tooLong = false;
  std::streambuf* source = in.rdbuf();
  bool any = false;
  for (;;) {
    int c = source->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      in.setstate(std::ios::eofbit);
      // A last line without a line end is still returned as a line; the next call then answers
      // false.
      return any;
    }
    any = true;
    if (c == '\n') return true;
    // The line end is tested first, so a line of exactly `limit` characters passes and only one
    // more character makes it too long.
    if (line.size() == limit) {
      tooLong = true;
      return true;
    }
    line += static_cast<char>(c);
  }
}

}  // namespace

LONG writeValueLines(HKEY key, std::ostream& out) {
  for (DWORD index = 0;; ++index) {
    DWORD nameSize = 0, dataSize = 0;
    LONG r = RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              &nameSize, &dataSize, nullptr, nullptr);
    if (r != ERROR_SUCCESS) return r;
    // One byte more than the longest name, for the terminating NUL that nameSize does not count.
    std::string name(nameSize + 1, '\0');
    std::string data(dataSize, '\0');
    DWORD nameLength = nameSize + 1, dataLength = dataSize, type = 0;
    r = RegEnumValueA(key, index, name.data(), &nameLength, nullptr, &type,
                      reinterpret_cast<BYTE*>(data.data()), &dataLength);
    if (r == ERROR_NO_MORE_ITEMS) return ERROR_SUCCESS;
    if (r == ERROR_MORE_DATA) {  // grew meanwhile: ask the sizes again
      // The loop's ++index cancels this, so the same value is tried again. At index 0 the unsigned
      // number wraps to its maximum and back to 0.
      --index;
      continue;
    }
    if (r != ERROR_SUCCESS) return r;
    name.resize(nameLength);
    data.resize(dataLength);
    std::string formatted = formatData(type, data);
    out << nameText(name) << " = " << typeText(type) << (formatted.empty() ? "" : " ")
        << formatted << '\n';
  }
}

LONG subKeyNames(HKEY key, std::vector<std::string>& names) {
  names.clear();
  // Holds the longest key name, 255 characters, and its NUL.
  std::string name(256, '\0');
  for (DWORD index = 0;; ++index) {
    // RegEnumKeyExA replaces the length with that of the name, so the full buffer size must be set
    // again for each key.
    DWORD length = static_cast<DWORD>(name.size());
    LONG r = RegEnumKeyExA(key, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
    if (r == ERROR_NO_MORE_ITEMS) return ERROR_SUCCESS;
    if (r != ERROR_SUCCESS) return r;
    names.emplace_back(name.data(), length);
  }
}

LONG exportKey(HKEY root, const std::string& subKey, std::ostream& out) {
  KeyHandle key;
  LONG r = RegOpenKeyExA(root, subKey.c_str(), 0, KEY_READ, &key.handle);
  if (r != ERROR_SUCCESS) return r;
  return writeTree(key.handle, keyPathText(root, subKey), out);
}

// Each line takes effect as it is read: a key line makes its key the current one, and value lines
// write into it until the next key line. Nothing is undone here when a later line fails.
bool importText(std::istream& in, std::string& error) {
  constexpr size_t kMaxLine = 1 << 20;
  KeyHandle key;
  std::string line;
  bool tooLong = false;
  for (int number = 1; readLine(in, line, kMaxLine, tooLong); ++number) {
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    };
    if (tooLong) return fail("line too long");
    std::string_view text(line);
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t'))
      text.remove_suffix(1);
    skipBlanks(text);
    if (text.empty() || text.front() == ';') continue;
    if (text.front() == '[') {
      if (text.back() != ']') return fail("a key line ends with ']'");
      KeyPath path;
      // A lone [ has already failed the test above, so the size is at least 2. From the 11
      // characters of [HKCU\Load] the 9 between the brackets remain.
      if (!parseKeyPath(text.substr(1, text.size() - 2), path)) return fail("unknown root key");
      if (key.handle) RegCloseKey(key.handle);
      // Cleared so that KeyHandle does not close the old handle a second time if the create fails.
      key.handle = nullptr;
      LONG r = RegCreateKeyExA(path.root, path.subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                               KEY_ALL_ACCESS, nullptr, &key.handle, nullptr);
      if (r != ERROR_SUCCESS) return fail("cannot create the key (error " + std::to_string(r) + ")");
      continue;
    }
    if (text.front() != '@' && text.front() != '"') return fail("not a key, a value or a comment");
    if (!key.handle) return fail("a value before the first key");
    std::string name, data, why;
    DWORD type = 0;
    if (!parseValueLine(text, name, type, data, why)) return fail(why);
    LONG r = RegSetValueExA(key.handle, name.c_str(), 0, type,
                            reinterpret_cast<const BYTE*>(data.data()), static_cast<DWORD>(data.size()));
    if (r != ERROR_SUCCESS) return fail("cannot set the value (error " + std::to_string(r) + ")");
  }
  if (in.bad()) {
    error = "read error";
    return false;
  }
  return true;
}

}  // namespace vlm::reg
