// The resource compiler as a library: a script in, the resources and the
// files they were made from out. vlmrc's main writes them as a C++ source
// (cppwriter.h); tests call it directly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Diagnostics.h"
#include "ResourceSet.h"

namespace vlm::rc {

struct CompileOptions {
  std::string script;
  std::vector<std::string> includeDirs;
  std::vector<std::string> defines;  // "NAME" or "NAME=value"
  uint16_t language = 0x0409;        // until the script says LANGUAGE
};

struct CompileResult {
  std::vector<Resource> resources;
  std::vector<std::string> dependencies;  // every file read, the script first
};

// Throws CompileError; `files` names the files its position refers to.
CompileResult compileScript(const CompileOptions& options, SourceFiles& files);

}  // namespace vlm::rc
