// A set of whole pixels made of rectangles, used for regions, for the clip
// of a device context, and by the window layer for update regions and the
// visible parts of windows. Copies are independent.
#pragma once

#include <cairo.h>

#include <vector>

#include "gdi/wingdi.h"

namespace vlm::gdi {

class Rgn {
 public:
  Rgn();  // empty
  explicit Rgn(const RECT& r);
  static Rgn ofRects(const std::vector<RECT>& rects);
  // The pixels whose centres lie inside the polygon (ALTERNATE: an odd
  // number of edges to the left; WINDING: a non-zero winding number).
  static Rgn polygon(const POINT* points, int count, int mode);
  // The pixels whose centres lie inside the ellipse the rectangle bounds.
  static Rgn ellipse(const RECT& r);
  Rgn(const Rgn& other);
  Rgn& operator=(const Rgn& other);
  ~Rgn();

  bool empty() const;
  RECT box() const;  // all zero when empty
  int kind() const;  // NULLREGION, SIMPLEREGION or COMPLEXREGION
  bool contains(int x, int y) const;
  bool overlaps(const RECT& r) const;
  bool operator==(const Rgn& other) const;
  std::vector<RECT> rects() const;

  Rgn& intersect(const Rgn& other);
  Rgn& unite(const Rgn& other);
  Rgn& subtract(const Rgn& other);
  Rgn& exclusiveOr(const Rgn& other);
  Rgn& translate(int dx, int dy);

 private:
  cairo_region_t* r_;
};

// A rectangle with left <= right and top <= bottom.
RECT normalized(const RECT& r);

// The pixels of a region object (HRGN), for the window layer's calls that
// take or fill one (InvalidateRgn, GetUpdateRgn); false for a handle that
// is no region.
bool regionOfHandle(HRGN hrgn, Rgn* out);
bool setRegionOfHandle(HRGN hrgn, const Rgn& rgn);

}  // namespace vlm::gdi
