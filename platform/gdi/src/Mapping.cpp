/*
 * Converts between logical and device coordinates by moving a point to the source origin, scaling
 * it by the ratio of the two extents and adding the target origin. Each conversion goes through
 * scaleRounded, so rounding is the same in both directions. The mode fixes the extents in setMode;
 * fitIsotropic then evens them out, and has to run again after either extent changes.
 */
#include "Mapping.h"

#include <cstdlib>

#include "gdi/region.h"

namespace vlm::gdi {

LONG scaleRounded(LONG value, LONG numerator, LONG denominator) {
  // With a zero extent as divisor a conversion gives just the target origin instead of trapping.
  if (denominator == 0) return 0;
  int64_t product = int64_t(value) * numerator;
  int64_t d = denominator;
  // The sign moves to the product so that the half below is added on the right side of zero.
  if (d < 0) product = -product, d = -d;
  // Division truncates, hence the half: 7 * 1 / 2 gives (7 + 1) / 2 = 4, and -7 gives (-7 - 1) / 2
  // = -4.
  int64_t q = (product >= 0 ? product + d / 2 : product - d / 2) / d;
  // An odd denominator has no exact half; an even one rounds the half away.
  return LONG(q);
}

void Mapping::setMode(int newMode, int dpi) {
  mode = newMode;
  // Logical units to the inch of each fixed mode.
  LONG perInch = 0;
  switch (newMode) {
    case MM_LOMETRIC: perInch = 254; break;
    case MM_HIMETRIC: perInch = 2540; break;
    case MM_LOENGLISH: perInch = 100; break;
    case MM_HIENGLISH: perInch = 1000; break;
    case MM_TWIPS: perInch = 1440; break;
    case MM_ISOTROPIC:
    case MM_ANISOTROPIC: return;  // keep the extents they had
    default:
      windowExt = viewportExt = {1, 1};
      return;
  }
  // The negative y extent makes logical y grow upwards: in MM_LOENGLISH at 96 dpi, y = 100 becomes
  // -96.
  windowExt = {perInch, perInch};
  viewportExt = {dpi, -dpi};
}

void Mapping::fitIsotropic() {
  if (mode != MM_ISOTROPIC || !windowExt.cx || !windowExt.cy) return;
  // Device units per logical unit on each axis, compared without division.
  int64_t sx = int64_t(std::labs(viewportExt.cx)) * std::labs(windowExt.cy);
  // Window 100 x 100 with viewport 200 x 100 gives 20000 against 10000, so the viewport's width is
  // cut to 100.
  int64_t sy = int64_t(std::labs(viewportExt.cy)) * std::labs(windowExt.cx);
  if (sx > sy) {
    LONG cx = scaleRounded(std::labs(viewportExt.cy), std::labs(windowExt.cx), std::labs(windowExt.cy));
    viewportExt.cx = (viewportExt.cx < 0) != (windowExt.cx < 0) ? -cx : cx;
  } else if (sy > sx) {
    LONG cy = scaleRounded(std::labs(viewportExt.cx), std::labs(windowExt.cy), std::labs(windowExt.cx));
    viewportExt.cy = (viewportExt.cy < 0) != (windowExt.cy < 0) ? -cy : cy;
  }
}

POINT Mapping::toDevice(POINT p) const {
  return {scaleRounded(p.x - windowOrg.x, viewportExt.cx, windowExt.cx) + viewportOrg.x,
          scaleRounded(p.y - windowOrg.y, viewportExt.cy, windowExt.cy) + viewportOrg.y};
}

POINT Mapping::toLogical(POINT p) const {
  // The inverse of toDevice with extents and origins swapped; because both round, a round trip may
  // miss the starting point by some units.
  return {scaleRounded(p.x - viewportOrg.x, windowExt.cx, viewportExt.cx) + windowOrg.x,
          scaleRounded(p.y - viewportOrg.y, windowExt.cy, viewportExt.cy) + windowOrg.y};
}

// Lengths leave the origins out and drop the sign that a flipped axis would give.
LONG Mapping::widthToDevice(LONG w) const { return std::labs(scaleRounded(w, viewportExt.cx, windowExt.cx)); }
LONG Mapping::heightToDevice(LONG h) const { return std::labs(scaleRounded(h, viewportExt.cy, windowExt.cy)); }
LONG Mapping::widthToLogical(LONG w) const { return std::labs(scaleRounded(w, windowExt.cx, viewportExt.cx)); }
LONG Mapping::heightToLogical(LONG h) const { return std::labs(scaleRounded(h, windowExt.cy, viewportExt.cy)); }

RECT Mapping::rectToDevice(const RECT& r) const {
  POINT a = toDevice({r.left, r.top}), b = toDevice({r.right, r.bottom});
  // A flipped axis swaps the corners, so they are put in order again.
  return normalized({a.x, a.y, b.x, b.y});
}

}  // namespace vlm::gdi
