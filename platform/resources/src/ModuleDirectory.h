// Finding the resource directory of a module.
#pragma once

#include "kernel/windef.h"
#include "resources/resourcedirectory.h"

namespace vlm::res {

// The directory defined in `module`'s own image (NULL: the main program);
// NULL when the module has no resources. A directory that only a library the
// module depends on defines is not the module's and is not answered.
const VlmResourceDirectoryData* moduleDirectory(HMODULE module);

}  // namespace vlm::res
