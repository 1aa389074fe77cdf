// Logical and device coordinates of a device context: the mapping mode, the
// window and viewport origins and extents, and the one rounding rule every
// conversion follows (see wingdi.h).
#pragma once

#include "gdi/wingdi.h"

namespace vlm::gdi {

// value * numerator / denominator, exact in 64 bits, rounded to the nearest
// integer with halves away from zero.
LONG scaleRounded(LONG value, LONG numerator, LONG denominator);

struct Mapping {
  int mode = MM_TEXT;
  POINT windowOrg = {0, 0};
  POINT viewportOrg = {0, 0};
  SIZE windowExt = {1, 1};
  SIZE viewportExt = {1, 1};

  // The extents of a fixed mode on a device of `dpi` pixels to the inch;
  // MM_ISOTROPIC and MM_ANISOTROPIC start as MM_TEXT does.
  void setMode(int mode, int dpi);
  // MM_ISOTROPIC keeps one unit the same length both ways: the viewport
  // extent shrinks on the side that would stretch more.
  void fitIsotropic();

  POINT toDevice(POINT p) const;
  POINT toLogical(POINT p) const;
  // Lengths along each axis, without sign.
  LONG widthToDevice(LONG w) const;
  LONG heightToDevice(LONG h) const;
  LONG widthToLogical(LONG w) const;
  LONG heightToLogical(LONG h) const;
  // A logical rectangle as device pixels, left <= right and top <= bottom.
  RECT rectToDevice(const RECT& r) const;
  bool yUp() const { return (windowExt.cy < 0) != (viewportExt.cy < 0); }
};

}  // namespace vlm::gdi
