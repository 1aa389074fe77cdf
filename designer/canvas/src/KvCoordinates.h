// Canvas arithmetic in double, truncated towards zero as the layout rules
// say, and held inside the int range so that no outside value overflows.
#pragma once

#include <climits>
#include <cmath>

#include "kernel/windef.h"

inline LONG kvCoord(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<LONG>(value);
}
