#include "canvas/KvRouteGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "KvCoordinates.h"

namespace {

// The line through the two centres, as y of x and x of y.
struct CentreLine {
  bool vertical;
  double m = 0, b = 0;
  LONG sx, dxST;

  CentreLine(POINT s, POINT t) : vertical(s.x == t.x), sx(s.x), dxST(s.x - t.x) {
    if (!vertical) {
      m = static_cast<double>(s.y - t.y) / static_cast<double>(s.x - t.x);
      b = s.y - s.x * m;
    } else {
      b = s.y;
    }
  }
  LONG yOf(LONG x) const { return kvCoord(x * m + b); }
  LONG xOf(LONG y) const {
    if (vertical) return sx;
    if (m == 0) return dxST;  // a level line: decided by the left and right candidates
    return kvCoord((y - b) / m);
  }
};

// The four border candidates of a node window, in the order they are tried:
// left, right, top, bottom (the last pixel inside for right and bottom).
enum Side { LEFT, RIGHT, TOP, BOTTOM };

CPoint candidate(const CentreLine& line, const RECT& node, Side side) {
  switch (side) {
    case LEFT: return CPoint(node.left, line.yOf(node.left));
    case RIGHT: return CPoint(node.right - 1, line.yOf(node.right - 1));
    case TOP: return CPoint(line.xOf(node.top), node.top);
    case BOTTOM: break;
  }
  return CPoint(line.xOf(node.bottom - 1), node.bottom - 1);
}

CPoint centreOf(const RECT& node) {
  return CPoint((node.left + node.right - 1) / 2, (node.top + node.bottom - 1) / 2);
}

// The first candidate inside both the box of the two centres and the node;
// the last one when none is.
Side borderSide(const CentreLine& line, const RECT& node, const RECT& box) {
  for (Side side : {LEFT, RIGHT, TOP, BOTTOM}) {
    CPoint p = candidate(line, node, side);
    if (::PtInRect(&box, p) && ::PtInRect(&node, p)) return side;
  }
  return BOTTOM;
}

}  // namespace

KvRouteGeometry::Line KvRouteGeometry::layout(const RECT& source, const RECT& target) {
  CPoint s = centreOf(source), t = centreOf(target);
  RECT box{std::min(s.x, t.x), std::min(s.y, t.y), std::max(s.x, t.x) + 1, std::max(s.y, t.y) + 1};
  CentreLine line(s, t);
  Line result;
  result.start = candidate(line, source, borderSide(line, source, box));
  Side endSide = borderSide(line, target, box);
  // The line ends one pixel outside a left or top border, so the arrow's
  // tip touches the node without covering it.
  if (endSide == LEFT) {
    result.end = CPoint(target.left - 1, line.yOf(target.left - 1));
  } else if (endSide == TOP) {
    result.end = CPoint(line.xOf(target.top - 1), target.top - 1);
  } else {
    result.end = candidate(line, target, endSide);
  }
  return result;
}

BOOL KvRouteGeometry::arrowHead(POINT p, POINT q, int length, int width, POINT points[4]) {
  points[0] = q;
  points[1] = POINT{q.x - length, q.y - width / 2};
  points[2] = POINT{q.x - length, q.y};
  points[3] = POINT{q.x - length, q.y + width / 2};
  if (p.x == q.x && p.y == q.y) return FALSE;
  double dx = static_cast<double>(q.x) - p.x, dy = static_cast<double>(q.y) - p.y;
  double len = std::trunc(std::sqrt(dx * dx + dy * dy));
  double angle = std::asin(std::clamp(dy / len, -1.0, 1.0));
  if (dx < 0) angle = std::acos(-1.0) - angle;
  double c = std::cos(angle), s = std::sin(angle);
  for (int i = 0; i < 4; ++i) {
    double u = static_cast<double>(points[i].x) - q.x, v = static_cast<double>(points[i].y) - q.y;
    points[i] = POINT{q.x + kvCoord(u * c - v * s), q.y + kvCoord(u * s + v * c)};
  }
  return TRUE;
}

BOOL KvRouteGeometry::hitsLine(POINT s, POINT e, POINT p) {
  double ddx = static_cast<double>(e.x) - s.x, ddy = static_cast<double>(e.y) - s.y;
  double px = static_cast<double>(p.x) - s.x, py = static_cast<double>(p.y) - s.y;
  if (std::fabs(ddx) <= 10)
    return std::fabs(px) <= 10 && std::min(ddy, 0.0) <= py && py <= std::max(ddy, 0.0);
  if (std::fabs(ddy) <= 10)
    return std::fabs(py) <= 10 && std::min(ddx, 0.0) <= px && px <= std::max(ddx, 0.0);
  // Neither steep nor flat: both differences exceed 10, so m is finite and
  // not zero.
  double m = ddy / ddx;
  double xo = std::trunc(py / m) - px;
  double yo = std::trunc(px * m) - py;
  double d = std::sqrt(xo * xo + yo * yo);
  double theta = std::fabs(std::atan(m));
  if (d * std::sin(theta) * std::cos(theta) > 10) return FALSE;
  RECT box{std::min(s.x, e.x), std::min(s.y, e.y), std::max(s.x, e.x), std::max(s.y, e.y)};
  return ::PtInRect(&box, p);
}
