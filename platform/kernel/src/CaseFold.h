// Case-insensitive look-ups in host directories.
#pragma once

#include <string>

#include "kernel/asciicase.h"

namespace vlm {

// The entry of host directory `dir` whose name equals `name` ignoring case
// (the exact name first); "" if none.
std::string findNoCase(const std::string& dir, const std::string& name);

}  // namespace vlm
