/*
 * Walks the line once with a single index, past blanks, the option letter and, for a message, the
 * number; whatever remains becomes the operand unchanged.
 */
#include "GraphCommandLine.h"

#include <cctype>

namespace {

void skipBlanks(const std::string& line, size_t& at) {
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
}

}  // namespace

GraphCommandLine GraphCommandLine::parse(const std::string& line) {
  GraphCommandLine parsed;
  if (line.size() > kMaxLine) return parsed;
  size_t at = 0;
  skipBlanks(line, at);
  // A character must follow the dash, since the next line reads it.
  if (at + 1 >= line.size() || line[at] != '-') return parsed;
  char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(line[at + 1])));
  at += 2;
  skipBlanks(line, at);
  if (letter == 'c') {
    unsigned mode = 0;
    // Only the low 16 bits are kept after each digit, so 65537 becomes 1.
    while (at < line.size() && std::isdigit(static_cast<unsigned char>(line[at])))
      mode = (mode * 10 + static_cast<unsigned>(line[at++] - '0')) & 0xFFFF;
    skipBlanks(line, at);
    parsed.option = MESSAGE;
    parsed.mode = static_cast<WORD>(mode);
    parsed.messageId = line.substr(at);
  } else if (letter == 'f') {
    parsed.option = FILE;
    parsed.file = line.substr(at);
  }
  return parsed;
}
