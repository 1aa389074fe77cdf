/*
 * Forwards both lookups to the kernel module and caches neither path.
 */
#include "link/DesktopDir.h"

#include "kernel/desktop.h"

namespace vlm::user {

std::string desktopDir() { return vlm::desktopDirectory(); }

std::string runDir() { return vlm::desktopSubdirectory("run"); }

}  // namespace vlm::user
