/*
 * Unites and intersects rectangles in one of two orientations: without m_logical the Windows
 * rectangle functions do the work; with it top is the larger y, so the maxima and minima taken for
 * top and bottom change places.
 */
#include "canvas/KvBoundsRect.h"

#include <algorithm>

BOOL KvBoundsRect::isEmptyRect(const RECT& rect, BOOL logical) {
  if (!logical) return ::IsRectEmpty(&rect);
  return !(rect.left < rect.right && rect.bottom < rect.top);
}

BOOL KvBoundsRect::unionOf(const RECT& a, const RECT& b) {
  if (!m_logical) return ::UnionRect(this, &a, &b);
  // A degenerate rectangle (no width or no height) takes no part.
  auto degenerate = [](const RECT& r) { return r.left == r.right || r.top == r.bottom; };
  bool useA = !degenerate(a), useB = !degenerate(b);
  // The rectangle keeps its former value here, whereas an empty logical intersection clears it.
  if (!useA && !useB) return FALSE;
  if (!useB) {
    CopyRect(&a);
  } else if (!useA) {
    CopyRect(&b);
  } else {
    RECT r{std::min(a.left, b.left), std::max(a.top, b.top), std::max(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    CopyRect(&r);
  }
  return TRUE;
}

BOOL KvBoundsRect::intersectionOf(const RECT& a, const RECT& b) {
  if (!m_logical) return ::IntersectRect(this, &a, &b);
  RECT r{std::max(a.left, b.left), std::min(a.top, b.top), std::min(a.right, b.right),
         std::max(a.bottom, b.bottom)};
  if (isEmptyRect(r, TRUE)) {
    SetRectEmpty();
    return FALSE;
  }
  CopyRect(&r);
  return TRUE;
}
