// Splits one source file into tokens. Comments are dropped, a backslash at
// the end of a line joins it with the next.
#pragma once

#include <string>
#include <vector>

#include "Token.h"

namespace vlm::rc {

std::vector<Token> tokenize(const std::string& text, int file);

}  // namespace vlm::rc
