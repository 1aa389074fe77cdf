// Conversions between host times and FILETIME (100 ns units since 1601),
// and the attributes of a host file.
#pragma once

#include <sys/stat.h>
#include <time.h>

#include <string>

#include "kernel/windef.h"

namespace vlm {

FILETIME fileTimeFromTimespec(const struct timespec& ts);
struct timespec timespecFromFileTime(const FILETIME& ft);
uint64_t fileTimeValue(const FILETIME& ft);
FILETIME fileTimeFromValue(uint64_t v);
// FILE_ATTRIBUTE_* of a stat result: DIRECTORY, READONLY (no write bits),
// ARCHIVE for files.
DWORD attributesFromStat(const struct stat& st);
// True when the file has no write bits: the read-only attribute.
bool readOnlyMode(mode_t mode);

}  // namespace vlm
