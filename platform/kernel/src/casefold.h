// ASCII case folding, as the original's file system and names compare.
#pragma once

#include <string>

namespace vlm {

char foldChar(char c);
bool equalsNoCase(const std::string& a, const std::string& b);
std::string lowerCase(std::string s);
// True if `name` matches the wildcard `pattern` (`*`, `?`), ignoring case.
bool wildcardMatch(const std::string& pattern, const std::string& name);
// The entry of host directory `dir` whose name equals `name` ignoring case
// (the exact name first); "" if none.
std::string findNoCase(const std::string& dir, const std::string& name);

}  // namespace vlm
