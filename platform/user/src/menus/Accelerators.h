// Accelerator tables: objects of the process (HACCEL) holding their entries.
#pragma once

#include <vector>

#include "resources/acceltable.h"
#include "user/winuser.h"

namespace vlm::user {

HACCEL newAcceleratorTable(const std::vector<res::AccelEntry>& entries);

}  // namespace vlm::user
