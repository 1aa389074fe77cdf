/*
 * Turns host seconds and nanoseconds into one 64-bit tick count and back, with FILETIME only
 * holding that count as two 32-bit halves. Both time conversions go through the same pair of split
 * and join helpers.
 */
#include "FileTime.h"

#include "kernel/winbase.h"

namespace vlm {
namespace {
constexpr uint64_t kEpochDelta = 11644473600ULL;  // seconds from 1601 to 1970
}

FILETIME fileTimeFromTimespec(const struct timespec& ts) {
  int64_t secs = int64_t(ts.tv_sec) + int64_t(kEpochDelta);
  // A time before 1601 becomes 0 rather than wrapping. Second 0 of 1970 gives 116444736000000000,
  // and nanoseconds below a full 100 are dropped.
  uint64_t v = secs < 0 ? 0 : uint64_t(secs) * 10000000ULL + uint64_t(ts.tv_nsec) / 100;
  return fileTimeFromValue(v);
}

struct timespec timespecFromFileTime(const FILETIME& ft) {
  uint64_t v = fileTimeValue(ft);
  struct timespec ts;
  // The subtraction is signed so that times before 1970 come out negative: a count of 0 gives
  // -11644473600.
  ts.tv_sec = time_t(int64_t(v / 10000000ULL) - int64_t(kEpochDelta));
  ts.tv_nsec = long((v % 10000000ULL) * 100);
  return ts;
}

uint64_t fileTimeValue(const FILETIME& ft) {
  return (uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

FILETIME fileTimeFromValue(uint64_t v) {
  FILETIME ft;
  ft.dwLowDateTime = DWORD(v);
  ft.dwHighDateTime = DWORD(v >> 32);
  return ft;
}

bool readOnlyMode(mode_t mode) { return (mode & 0222) == 0; }

DWORD attributesFromStat(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  DWORD a = FILE_ATTRIBUTE_ARCHIVE;
  if (readOnlyMode(st.st_mode)) a |= FILE_ATTRIBUTE_READONLY;
  return a;
}

}  // namespace vlm
