/*
 * Writes and reads quoted strings and splits a line into words. The readers shorten the caller's
 * view from the front, so successive calls walk along one line.
 */
#include "TextSyntax.h"

namespace vlm::reg {

std::string quoted(std::string_view text) {
  std::string q = "\"";
  for (char c : text) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + '"';
}

bool takeQuoted(std::string_view& s, std::string& out) {
  if (s.empty() || s.front() != '"') return false;
  out.clear();
  // Inside the quotes "" stands for one quote: "a""b" gives a"b. Without a closing quote `s` stays
  // unchanged, though `out` is already filled.
  for (size_t i = 1; i < s.size(); ++i) {
    if (s[i] != '"') {
      out += s[i];
    } else if (i + 1 < s.size() && s[i + 1] == '"') {
      out += '"';
      ++i;
    } else {
      s.remove_prefix(i + 1);
      return true;
    }
  }
  return false;
}

void skipBlanks(std::string_view& s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
}

std::string_view takeWord(std::string_view& s) {
  size_t end = s.find_first_of(" \t");
  std::string_view word = s.substr(0, end);
  s.remove_prefix(word.size());
  return word;
}

}  // namespace vlm::reg
