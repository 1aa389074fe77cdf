// ASCII case folding and wildcard matching: names, keys and patterns of the
// system compare ignoring the case of ASCII letters only, as the original's
// did. Every module folds and matches through these.
#pragma once

#include <string>
#include <string_view>

namespace vlm {

char foldChar(char c);
bool equalsNoCase(std::string_view a, std::string_view b);
std::string lowerCase(std::string s);

// How a wildcard pattern reads: '*' always matches any run of characters;
// with `questionMark`, '?' matches any one character; with `ignoreCase`,
// letters compare folded.
struct Wildcards {
  bool questionMark = true;
  bool ignoreCase = true;
};
// Whether `text` matches `pattern` as a whole. File names match with both
// rules (the default).
bool wildcardMatch(std::string_view pattern, std::string_view text, Wildcards rules = {});

}  // namespace vlm
