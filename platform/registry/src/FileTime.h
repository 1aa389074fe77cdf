// Key write times, kept in the database as FILETIME counts (100 ns steps
// since 1601-01-01 UTC) in one 64-bit integer.
#pragma once

#include <cstdint>

#include "kernel/windef.h"

namespace vlm::reg {

int64_t fileTimeNow();
FILETIME toFileTime(int64_t count);

}  // namespace vlm::reg
