/*
 * Holds sets of pixels as Cairo regions and does set arithmetic on them. Each Rgn owns one
 * cairo_region_t in r_, made by a constructor, deep-copied on copying and released by the
 * destructor. Rectangles pass through toCairo, which sorts their corners and turns edges into a
 * size, and come back through fromCairo. Polygons and ellipses are cut into one-row spans of the
 * pixels whose centres lie inside, and Cairo joins the spans into a region. The set operations
 * change the object in place and return it, so calls can be chained.
 */
#include "gdi/region.h"

#include <algorithm>
#include <cmath>

namespace vlm::gdi {

namespace {

// Corners in the wrong order are swapped first, as a negative width would make no sense to Cairo:
// {10, 0, 4, 5} becomes x 4, y 0, width 6, height 5.
cairo_rectangle_int_t toCairo(const RECT& r) {
  RECT n = normalized(r);
  return {n.left, n.top, n.right - n.left, n.bottom - n.top};
}

RECT fromCairo(const cairo_rectangle_int_t& c) { return {c.x, c.y, c.x + c.width, c.y + c.height}; }

}  // namespace

RECT normalized(const RECT& r) {
  return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
          std::max(r.top, r.bottom)};
}

Rgn::Rgn() : r_(cairo_region_create()) {}

Rgn::Rgn(const RECT& r) {
  cairo_rectangle_int_t c = toCairo(r);
  r_ = cairo_region_create_rectangle(&c);
}

Rgn Rgn::ofRects(const std::vector<RECT>& rects) {
  Rgn out;
  for (const RECT& r : rects) out.unite(Rgn(r));
  return out;
}

Rgn Rgn::polygon(const POINT* points, int count, int mode) {
  Rgn out;
  if (!points || count < 3) return out;
  LONG top = points[0].y, bottom = points[0].y;
  for (int i = 1; i < count; ++i) top = std::min(top, points[i].y), bottom = std::max(bottom, points[i].y);
  std::vector<cairo_rectangle_int_t> spans;
  std::vector<std::pair<double, int>> crossings;  // x, direction
  for (LONG y = top; y < bottom; ++y) {
    // Rows are sampled at their middle. Vertices have whole coordinates, so the sampling line
    // can't pass through one.
    double cy = y + 0.5;
    crossings.clear();
    for (int i = 0; i < count; ++i) {
      POINT a = points[i], b = points[(i + 1) % count];
      // A level edge is never crossed by a row's middle, and its zero height would be the divisor
      // below.
      if (a.y == b.y) continue;
      bool down = b.y > a.y;
      POINT lo = down ? a : b, hi = down ? b : a;
      if (cy < lo.y || cy >= hi.y) continue;
      // The edge from (0, 0) to (4, 8) is met by row 2 at cy 2.5, so x = 2.5 * 4 / 8 = 1.25.
      double x = lo.x + (cy - lo.y) * double(hi.x - lo.x) / double(hi.y - lo.y);
      crossings.emplace_back(x, down ? 1 : -1);
    }
    std::sort(crossings.begin(), crossings.end());
    int winding = 0;
    for (size_t i = 0; i + 1 < crossings.size(); ++i) {
      // WINDING adds up directions, ALTERNATE flips between 0 and 1. Where two loops run the same
      // way and overlap, the first reaches 2 and fills, the second returns to 0 and leaves a hole.
      winding = mode == WINDING ? winding + crossings[i].second : (winding + 1) % 2;
      if (winding == 0) continue;
      // Pixels whose centres lie between the two crossings.
      int from = int(std::ceil(crossings[i].first - 0.5));
      // Crossings at 1.25 and 4.0 give from 1 and to 4, that is pixels 1 to 3, with centres 1.5 to
      // 3.5. Rounding both ends alike keeps neighbouring spans from overlapping or leaving a gap.
      int to = int(std::ceil(crossings[i + 1].first - 0.5));
      if (to > from) spans.push_back({from, int(y), to - from, 1});
    }
  }
  // The empty region from the default constructor must be released before r_ is overwritten, or it
  // would leak.
  cairo_region_destroy(out.r_);
  out.r_ = cairo_region_create_rectangles(spans.data(), int(spans.size()));
  return out;
}

Rgn Rgn::ellipse(const RECT& r) {
  RECT n = normalized(r);
  Rgn out;
  double cx = (n.left + n.right) / 2.0, cy = (n.top + n.bottom) / 2.0;
  double rx = (n.right - n.left) / 2.0, ry = (n.bottom - n.top) / 2.0;
  // A box without width or height has no area, and its radius would be a zero divisor below.
  if (rx <= 0 || ry <= 0) return out;
  std::vector<cairo_rectangle_int_t> spans;
  for (LONG y = n.top; y < n.bottom; ++y) {
    double dy = (y + 0.5 - cy) / ry;
    double half = 1 - dy * dy;
    if (half < 0) continue;
    // Half the ellipse's width at this row. In {0, 0, 4, 4}, row 0 has dy -0.75 and w about 1.32,
    // which gives from 1 and to 3: pixels 1 and 2.
    double w = rx * std::sqrt(half);
    int from = int(std::ceil(cx - w - 0.5));
    int to = int(std::ceil(cx + w - 0.5));
    if (to > from) spans.push_back({from, int(y), to - from, 1});
  }
  cairo_region_destroy(out.r_);
  out.r_ = cairo_region_create_rectangles(spans.data(), int(spans.size()));
  return out;
}

Rgn::Rgn(const Rgn& other) : r_(cairo_region_copy(other.r_)) {}

Rgn& Rgn::operator=(const Rgn& other) {
  if (this != &other) {
    // Copied before the old region is released; the test above spares an object assigned to itself
    // the round trip.
    cairo_region_t* copy = cairo_region_copy(other.r_);
    cairo_region_destroy(r_);
    r_ = copy;
  }
  return *this;
}

Rgn::~Rgn() { cairo_region_destroy(r_); }

bool Rgn::empty() const { return cairo_region_is_empty(r_); }

RECT Rgn::box() const {
  if (empty()) return {0, 0, 0, 0};
  cairo_rectangle_int_t c;
  cairo_region_get_extents(r_, &c);
  return fromCairo(c);
}

int Rgn::kind() const {
  // Cairo's count of rectangles decides: none is empty, one is simple, and an L shape, which needs
  // two, is complex.
  int n = cairo_region_num_rectangles(r_);
  return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool Rgn::contains(int x, int y) const { return cairo_region_contains_point(r_, x, y); }

bool Rgn::overlaps(const RECT& r) const {
  cairo_rectangle_int_t c = toCairo(r);
  // Both a full and a partial overlap count.
  return cairo_region_contains_rectangle(r_, &c) != CAIRO_REGION_OVERLAP_OUT;
}

bool Rgn::operator==(const Rgn& other) const { return cairo_region_equal(r_, other.r_); }

std::vector<RECT> Rgn::rects() const {
  int n = cairo_region_num_rectangles(r_);
  std::vector<RECT> out;
  out.reserve(size_t(n));
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t c;
    cairo_region_get_rectangle(r_, i, &c);
    out.push_back(fromCairo(c));
  }
  return out;
}

Rgn& Rgn::intersect(const Rgn& other) {
  cairo_region_intersect(r_, other.r_);
  return *this;
}

Rgn& Rgn::unite(const Rgn& other) {
  cairo_region_union(r_, other.r_);
  return *this;
}

Rgn& Rgn::subtract(const Rgn& other) {
  cairo_region_subtract(r_, other.r_);
  return *this;
}

Rgn& Rgn::exclusiveOr(const Rgn& other) {
  cairo_region_xor(r_, other.r_);
  return *this;
}

Rgn& Rgn::translate(int dx, int dy) {
  cairo_region_translate(r_, dx, dy);
  return *this;
}

}  // namespace vlm::gdi
