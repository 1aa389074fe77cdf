// The C++ source that embeds compiled resources in a module, and the
// dependency file that tells the build which files it was made from.
#pragma once

#include <string>
#include <vector>

#include "ResourceSet.h"

namespace vlm::rc {

std::string generateSource(const std::vector<Resource>& resources, const std::string& scriptName);

// Make syntax: "<output>: <dependency> ...".
std::string generateDepfile(const std::string& output, const std::vector<std::string>& dependencies);

}  // namespace vlm::rc
