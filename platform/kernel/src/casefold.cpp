/*
 * Compares, lowers and looks up names with only A to Z folded, so bytes of non-ASCII characters
 * must match exactly and the locale plays no part. The comparisons, the wildcard matcher and the
 * directory lookup all rest on foldChar.
 */
#include "casefold.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

namespace vlm {

char foldChar(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool equalsNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (foldChar(a[i]) != foldChar(b[i])) return false;
  return true;
}

std::string lowerCase(std::string s) {
  for (char& c : s) c = foldChar(c);
  return s;
}

bool wildcardMatch(const std::string& pattern, const std::string& name) {
  // Iterative matcher with one backtrack point for the last `*`.
  size_t p = 0, n = 0, starP = std::string::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      // The star first stands for nothing; its place is kept for a retry.
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || foldChar(pattern[p]) == foldChar(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string::npos) {
      // On a mismatch the last star swallows one more character. "*ab" against "aab" fails at the
      // second a, then matches with the star taking the first.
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
  // lstat also finds a dangling link, and an exact hit saves the directory scan.
  if (::lstat(exact.c_str(), &st) == 0) return name;
  std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.c_str()), &::closedir);
  if (!d) return "";
  while (struct dirent* e = ::readdir(d.get())) {
    if (equalsNoCase(e->d_name, name)) return e->d_name;
  }
  return "";
}

}  // namespace vlm
