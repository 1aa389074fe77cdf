// Tokens of resource scripts and the headers they include.
#pragma once

#include <string>

#include "Diagnostics.h"

namespace vlm::rc {

struct Token {
  enum Kind { Identifier, Number, String, Punct, End };
  Kind kind = End;
  // Identifiers, numbers and punctuation as written; for strings the text
  // between the quotes, escapes not yet decoded.
  std::string text;
  bool wide = false;         // L"..." strings
  bool startsLine = false;   // first token of a source line
  bool spaceBefore = false;  // blanks or a line break before it
  SourcePos pos;

  bool is(Kind k, const char* t) const { return kind == k && text == t; }
  bool isPunct(const char* t) const { return is(Punct, t); }
};

}  // namespace vlm::rc
