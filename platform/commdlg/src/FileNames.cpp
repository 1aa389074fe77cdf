/*
 * Works on paths, filters and typed names as plain text, without touching a window or the disk,
 * and keeps nothing between calls. A caller's filter list is split into patterns that entry names
 * are matched against. Text from the name box is split into names, joined to the dialog's folder
 * and normalised, then taken apart again into folder and name. At the end layOut builds the buffer
 * and offsets the caller receives. Folders travel with their trailing backslash, which folderOf
 * and parentOf preserve.
 */
#include "FileNames.h"

#include <cstring>

#include "kernel/asciicase.h"

namespace vlm::commdlg {

namespace {

// Both limits bound what is kept, not what is skipped: a longer string is cut to 4096 characters,
// but reading goes on after its own null.
constexpr size_t kMaxFilterPairs = 256;
constexpr size_t kMaxFilterText = 4096;

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

}  // namespace

// Blanks around a pattern and empty pieces are dropped: "*.c; *.h;" gives "*.c" and "*.h".
std::vector<std::string> splitPatterns(const std::string& patterns) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t semi = patterns.find(';', start);
    std::string p = trim(patterns.substr(start, semi == std::string::npos ? std::string::npos : semi - start));
    if (!p.empty()) out.push_back(p);
    if (semi == std::string::npos) break;
    start = semi + 1;
  }
  return out;
}

// The list is pairs of strings closed by an empty one: "Text\0*.txt;*.log\0\0" gives one type,
// "Text", with two patterns. Null gives no types.
std::vector<Filter> parseFilters(const char* filters) {
  std::vector<Filter> out;
  if (!filters) return out;
  const char* p = filters;
  while (*p && out.size() < kMaxFilterPairs) {
    size_t n = strnlen(p, kMaxFilterText);
    std::string description(p, n);
    p += std::strlen(p) + 1;
    if (!*p) break;  // a description without its patterns
    n = strnlen(p, kMaxFilterText);
    out.push_back(Filter{description, splitPatterns(std::string(p, n))});
    p += std::strlen(p) + 1;
  }
  return out;
}

bool matchesAny(const std::vector<std::string>& patterns, const std::string& name) {
  for (const auto& p : patterns) {
    // Handled apart so that "*.*" also takes names without a dot, such as "Makefile".
    if (p == "*.*" || p == "*") return true;
    if (wildcardMatch(p, name)) return true;
  }
  return false;
}

bool hasWildcards(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

bool validPathName(const std::string& name) {
  if (name.empty()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 32 || std::strchr("<>|\"*?", c)) return false;
    // A colon is accepted only as the second character, where a drive has it.
    if (c == ':' && i != 1) return false;
  }
  return true;
}

std::vector<std::string> typedNames(const std::string& text, bool several) {
  std::string t = trim(text);
  if (!several || t.find('"') == std::string::npos) {
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"') t = t.substr(1, t.size() - 2);
    return t.empty() ? std::vector<std::string>{} : std::vector<std::string>{t};
  }
  std::vector<std::string> out;
  size_t i = 0;
  while (i < t.size()) {
    size_t open = t.find('"', i);
    if (open == std::string::npos) break;
    size_t close = t.find('"', open + 1);
    if (close == std::string::npos) break;
    std::string name = t.substr(open + 1, close - open - 1);
    if (!name.empty()) out.push_back(name);
    i = close + 1;
  }
  return out;
}

std::string namesText(const std::vector<std::string>& names) {
  if (names.size() == 1) return names.front();
  std::string text;
  for (const auto& n : names) text += (text.empty() ? "\"" : " \"") + n + "\"";
  return text;
}

bool isAbsolute(const std::string& path) {
  return (path.size() >= 2 && path[1] == ':') || (!path.empty() && (path[0] == '\\' || path[0] == '/'));
}

std::string joinPath(const std::string& folder, const std::string& name) {
  if (isAbsolute(name)) return name;
  if (folder.empty() || folder.back() == '\\') return folder + name;
  return folder + "\\" + name;
}

std::string folderOf(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  // A bare drive counts as its root: "C:x.txt" gives "C:\".
  if (slash == std::string::npos) return path.size() >= 2 && path[1] == ':' ? path.substr(0, 2) + "\\" : "";
  return path.substr(0, slash + 1);
}

std::string nameOf(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (slash == std::string::npos && name.size() >= 2 && name[1] == ':') name = name.substr(2);
  return name;
}

std::string parentOf(const std::string& folder) {
  std::string f = folder;
  if (!f.empty() && f.back() == '\\') f.pop_back();
  size_t slash = f.find_last_of('\\');
  // A root comes back unchanged, which is how fillFolders knows it has reached the top.
  if (slash == std::string::npos) return folder;
  return f.substr(0, slash + 1);
}

// Removes doubled separators and resolves "." and "..": "C:/a/./b/../c/" becomes "C:\a\c\".
std::string normalise(const std::string& path) {
  // The root (a drive, a leading backslash) stays; the parts after it are
  // walked.
  std::string root;
  size_t at = 0;
  if (path.size() >= 2 && path[1] == ':') {
    root = path.substr(0, 2);
    at = 2;
  }
  bool rooted = at < path.size() && (path[at] == '\\' || path[at] == '/');
  if (rooted) root += '\\';
  std::vector<std::string> parts;
  size_t start = at;
  while (start <= path.size()) {
    size_t slash = path.find_first_of("\\/", start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part == "..") {
      // A ".." with nothing left to remove is dropped, so a path cannot climb above its drive.
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  std::string out = root;
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? "\\" : "") + parts[i];
  bool trailing = !path.empty() && (path.back() == '\\' || path.back() == '/');
  // A root already ends in its backslash, so one is added only after a part.
  if (trailing && !parts.empty()) out += '\\';
  return out;
}

size_t extensionOffset(const std::string& name) {
  size_t dot = name.rfind('.');
  // 0 can stand for no extension because a found dot gives at least 1: "b.txt" gives 2.
  return dot == std::string::npos ? 0 : dot + 1;
}

// One file is laid out as its full path: "C:\A\" and "b.txt" give fileOffset 5, extensionOffset 5
// + 2 = 7 and 11 characters with the null. Several are the folder and then each name, all ended by
// nulls.
Chosen layOut(const std::string& folder, const std::vector<std::string>& names) {
  Chosen c;
  if (names.size() == 1) {
    std::string path = joinPath(folder, names.front());
    size_t nameAt = path.size() - nameOf(path).size();
    size_t ext = extensionOffset(nameOf(path));
    c.buffer = path + '\0';
    c.fileOffset = static_cast<WORD>(nameAt);
    c.extensionOffset = static_cast<WORD>(ext ? nameAt + ext : 0);
    return c;
  }
  std::string f = folder;
  if (f.size() > 3 && f.back() == '\\') f.pop_back();  // "C:\" stays a root
  c.buffer = f + '\0';
  // The first name starts right after the folder's null: "C:\A" gives 5.
  c.fileOffset = static_cast<WORD>(c.buffer.size());
  for (const auto& n : names) c.buffer += n + '\0';
  // This second null in a row marks the end of the list for the caller.
  c.buffer += '\0';
  return c;
}

}  // namespace vlm::commdlg
