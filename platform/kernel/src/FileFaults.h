// The file calls' side of fault injection (see kernel/faults.h).
#pragma once

#include <string>

namespace vlm {

enum class FileCall { Create, Write, Flush, Rename };

// Counts the call; when a rule strikes it either kills the process or sets
// the rule's error and answers true: the caller then fails without acting.
bool injectedFault(FileCall call, const std::string& host, const std::string& otherHost = "");

}  // namespace vlm
