// Where a route's line runs between two step nodes, its arrowhead, and
// whether a point hits the line. Everything is in the view's client pixels
// (y down); halving truncates towards zero and every floating-point value
// becomes an integer by truncation towards zero.
#pragma once

#include "afx/afx.h"

struct KvRouteGeometry {
  struct Line {
    CPoint start;
    CPoint end;
  };

  // The line between the node windows `source` and `target`: from the
  // point where the line through their centres leaves the source to one
  // pixel outside the target's left or top border (or on its right or
  // bottom border).
  static Line layout(const RECT& source, const RECT& target);

  // The arrowhead at q of the line from p: its tip q, then the left, middle
  // and right points of its base, `length` back along the line and `width`
  // across. When p = q the points keep their unrotated shape and the answer
  // is FALSE.
  static BOOL arrowHead(POINT p, POINT q, int length, int width, POINT points[4]);

  // Whether p lies within 10 pixels of the line from s to e: along a steep
  // or a flat line a band 10 pixels wide on each side; otherwise the
  // perpendicular distance inside the rectangle spanned by s and e (right
  // and bottom edges excluded). Computed in double; no line divides by zero.
  static BOOL hitsLine(POINT s, POINT e, POINT p);

  // Arrow length and width for the icon width in pixels.
  static int arrowLength(int iconWidth) { return iconWidth == 32 ? 12 : 8; }
  static int arrowWidth(int iconWidth) { return iconWidth == 32 ? 14 : 10; }
};
