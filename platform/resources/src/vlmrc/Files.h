// Finding and reading the files a script names.
#pragma once

#include <string>
#include <vector>

#include "Diagnostics.h"

namespace vlm::rc {

// Scripts, headers, pictures and data files are small; a larger file is
// refused rather than read into memory.
constexpr size_t kMaxInputFile = 64 * 1024 * 1024;

// The whole file; a CompileError at `from` when it cannot be read or is too large.
std::string readInputFile(const std::string& path, SourcePos from);

// `name` (slashes or backslashes) looked up in `firstDir`, then in `dirs`;
// the absolute, normalised path, or empty when it is nowhere.
std::string locateFile(const std::string& name, const std::string& firstDir, const std::vector<std::string>& dirs);

std::string directoryOf(const std::string& path);

}  // namespace vlm::rc
