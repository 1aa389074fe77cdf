// Resource libraries that ship beside the library that uses them. A shared
// library linked into programs holds no resources of its own (only one
// linked module of a process may carry a resource table); its pictures live
// in a resource-only library in its directory, loaded on first use.
#pragma once

#include "kernel/windef.h"

namespace vlm::res {

// The library `fileName` in the directory of the module that holds
// `address`, loaded once and kept for the life of the process; null when it
// is not there.
HMODULE companionLibrary(const void* address, const char* fileName);

}  // namespace vlm::res
