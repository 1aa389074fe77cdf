/*
 * Compares and matches names byte by byte, folding only A to Z whatever the locale, so bytes
 * outside ASCII must be equal. The look-up in a directory tries the exact name before it turns to
 * the folded search.
 */
#include "CaseFold.h"

#include <sys/stat.h>

#include "NameCache.h"

namespace vlm {

char foldChar(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (foldChar(a[i]) != foldChar(b[i])) return false;
  return true;
}

std::string lowerCase(std::string s) {
  for (char& c : s) c = foldChar(c);
  return s;
}

bool wildcardMatch(std::string_view pattern, std::string_view text, Wildcards rules) {
  auto same = [&](char p, char t) {
    if (rules.questionMark && p == '?') return true;
    return rules.ignoreCase ? foldChar(p) == foldChar(t) : p == t;
  };
  // Iterative matcher with one backtrack point for the last `*`.
  size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  // On a mismatch the last star takes one more character and matching resumes after it: "*ab" on
  // "aab" fails at the second "a", restarts there and matches.
  while (n < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && same(pattern[p], text[n])) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::string findNoCase(const std::string& dir, const std::string& name) {
  struct stat st;
  std::string exact = (dir == "/" ? "" : dir) + "/" + name;
  // lstat does not follow links, so a dangling symlink still counts as an existing name.
  if (::lstat(exact.c_str(), &st) == 0) return name;
  return findFoldedName(dir, name);
}

}  // namespace vlm
