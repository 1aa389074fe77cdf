// The values of string literals in resource scripts. Escapes: \n \t \r \a
// \f \v \\ \" \' \?, "" for a quote, \ooo octal (up to three digits), \xhh
// hexadecimal (two digits, four in L"..." strings); any other backslash is
// kept as written, so "\%s" stays "\%s".
#pragma once

#include <string>

#include "Token.h"

namespace vlm::rc {

// The bytes of a narrow literal: the script's UTF-8 text, escapes as bytes.
std::string narrowValue(const Token& literal);

// The UTF-16 text of a literal. Narrow literals are read as UTF-8; a byte
// that is not part of a UTF-8 character is the Latin-1 character of that
// number (so "\xe9" is é).
std::u16string textValue(const Token& literal);

}  // namespace vlm::rc
