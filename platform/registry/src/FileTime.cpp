/*
 * Converts between the two 32-bit halves of a FILETIME and the single integer kept in the
 * database.
 */
#include "FileTime.h"

#include "kernel/winbase.h"

namespace vlm::reg {

int64_t fileTimeNow() {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  return static_cast<int64_t>((static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
}

FILETIME toFileTime(int64_t count) {
  FILETIME ft;
  // The count 0x100000002 splits into low 2 and high 1.
  ft.dwLowDateTime = static_cast<DWORD>(static_cast<uint64_t>(count) & 0xFFFFFFFFu);
  ft.dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(count) >> 32);
  return ft;
}

}  // namespace vlm::reg
