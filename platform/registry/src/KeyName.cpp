/*
 * Folds names into the form used for comparison, and splits and checks the names that callers pass
 * in.
 */
#include "KeyName.h"

#include <cstring>

#include "kernel/winerror.h"

namespace vlm::reg {

namespace {

void appendFolded(std::string& out, std::string_view name) {
  for (char c : name) out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool hasControlCharacter(std::string_view s) {
  // Read as unsigned, bytes from 0x80 up are not taken for negative numbers, so they pass the test
  // below.
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

}  // namespace

std::string fold(std::string_view name) {
  std::string s;
  s.reserve(name.size());
  appendFolded(s, name);
  return s;
}

LONG splitSubKey(const char* subKey, std::vector<std::string_view>& parts) {
  parts.clear();
  if (!subKey || !*subKey) return ERROR_SUCCESS;
  std::string_view rest(subKey);
  // Only one backslash is dropped: "a\b\" gives a and b, while "a\\" still ends in an empty
  // component and is refused. A lone "\" is refused the same way.
  if (rest.back() == '\\') rest.remove_suffix(1);
  for (;;) {
    size_t cut = rest.find('\\');
    std::string_view part = rest.substr(0, cut);
    if (part.empty()) return ERROR_BAD_PATHNAME;
    if (part.size() > kMaxKeyNameLength || hasControlCharacter(part)) return ERROR_INVALID_PARAMETER;
    // The views point into the caller's string, so subKey must outlive parts.
    parts.push_back(part);
    if (cut == std::string_view::npos) return ERROR_SUCCESS;
    rest.remove_prefix(cut + 1);
  }
}

LONG checkValueName(const char* name) {
  if (!name) return ERROR_SUCCESS;
  std::string_view s(name);
  if (s.size() > kMaxValueNameLength || hasControlCharacter(s)) return ERROR_INVALID_PARAMETER;
  return ERROR_SUCCESS;
}

size_t keyDepth(std::string_view path) {
  size_t depth = 0;
  for (char c : path) depth += c == '\\';
  return depth;
}

void appendComponent(std::string& path, std::string_view component) {
  path += '\\';
  appendFolded(path, component);
}

}  // namespace vlm::reg
