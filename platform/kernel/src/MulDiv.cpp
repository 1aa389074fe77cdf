// MulDiv: scaling with a 64-bit intermediate, as sizes in points, pixels and
// tenths are converted.
#include <cstdint>

#include "kernel/winbase.h"

extern "C" int MulDiv(int nNumber, int nNumerator, int nDenominator) {
  if (nDenominator == 0) return -1;
  int64_t product = static_cast<int64_t>(nNumber) * nNumerator;
  int64_t divisor = nDenominator;
  bool negative = (product < 0) != (divisor < 0);
  uint64_t magnitude = product < 0 ? static_cast<uint64_t>(-product) : static_cast<uint64_t>(product);
  uint64_t by = divisor < 0 ? static_cast<uint64_t>(-divisor) : static_cast<uint64_t>(divisor);
  uint64_t quotient = (magnitude + by / 2) / by;
  if (quotient > (negative ? 0x80000000ULL : 0x7FFFFFFFULL)) return -1;
  return negative ? static_cast<int>(-static_cast<int64_t>(quotient)) : static_cast<int>(quotient);
}
