// The small pieces of the registry's text form that names and data share:
// quoted strings with doubled quotes, and blanks between words.
#pragma once

#include <string>
#include <string_view>

namespace vlm::reg {

// "text" with each quote inside doubled.
std::string quoted(std::string_view text);
// Takes one quoted string from the front of s (after its closing quote).
bool takeQuoted(std::string_view& s, std::string& out);
// Takes blanks (spaces and tabs) from the front of s.
void skipBlanks(std::string_view& s);
// Takes the word up to the next blank from the front of s.
std::string_view takeWord(std::string_view& s);

}  // namespace vlm::reg
