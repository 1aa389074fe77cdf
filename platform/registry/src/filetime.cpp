/*
 * Turns the system clock into a count of 100 ns steps since 1601 and splits such a count into the
 * two 32-bit halves of a FILETIME.
 */
#include "filetime.h"

#include <chrono>

namespace vlm::reg {

namespace {
// 100 ns steps from 1601-01-01 to 1970-01-01.
constexpr int64_t kUnixEpoch = 116444736000000000LL;
}  // namespace

int64_t fileTimeNow() {
  auto since1970 = std::chrono::system_clock::now().time_since_epoch();
  // One second after the start of 1970 adds 1000000000 / 100 = 10000000 steps.
  return kUnixEpoch + std::chrono::duration_cast<std::chrono::nanoseconds>(since1970).count() / 100;
}

FILETIME toFileTime(int64_t count) {
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(static_cast<uint64_t>(count) & 0xFFFFFFFFu);
  ft.dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(count) >> 32);
  return ft;
}

}  // namespace vlm::reg
