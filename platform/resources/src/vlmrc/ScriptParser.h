// The top level of a resource script: LANGUAGE, STRINGTABLE and the
// "name TYPE ..." resource statements. The files that statements name are
// added to `dependencies`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ResourceSet.h"
#include "Token.h"

namespace vlm::rc {

std::vector<Resource> parseScript(std::vector<Token> tokens, const SourceFiles& files,
                                  const std::vector<std::string>& includeDirs, uint16_t language,
                                  std::vector<std::string>& dependencies);

}  // namespace vlm::rc
