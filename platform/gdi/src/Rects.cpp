// The rectangle helpers: plain arithmetic on RECTs, right and bottom
// outside the rectangle.
#include <algorithm>

#include "gdi/wingdi.h"

namespace {

// Edges that meet or cross in either direction make a rectangle empty: {5, 0, 5, 9} and {9, 0, 5,
// 9} both are.
bool empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

}  // namespace

BOOL WINAPI SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom) {
  if (!lprc) return FALSE;
  *lprc = {xLeft, yTop, xRight, yBottom};
  return TRUE;
}

BOOL WINAPI SetRectEmpty(LPRECT lprc) { return SetRect(lprc, 0, 0, 0, 0); }

BOOL WINAPI CopyRect(LPRECT lprcDst, const RECT* lprcSrc) {
  if (!lprcDst || !lprcSrc) return FALSE;
  *lprcDst = *lprcSrc;
  return TRUE;
}

BOOL WINAPI InflateRect(LPRECT lprc, int dx, int dy) {
  if (!lprc) return FALSE;
  // Negative amounts shrink, and the edges may cross: {0, 0, 10, 10} by -6 becomes {6, 6, 4, 4},
  // which empty() counts as empty.
  lprc->left -= dx, lprc->right += dx, lprc->top -= dy, lprc->bottom += dy;
  return TRUE;
}

BOOL WINAPI OffsetRect(LPRECT lprc, int dx, int dy) {
  if (!lprc) return FALSE;
  lprc->left += dx, lprc->right += dx, lprc->top += dy, lprc->bottom += dy;
  return TRUE;
}

BOOL WINAPI IntersectRect(LPRECT lprcDst, const RECT* a, const RECT* b) {
  if (!lprcDst || !a || !b) return FALSE;
  // Built in a local first, so the destination may be one of the two inputs.
  RECT r = {std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
            std::min(a->bottom, b->bottom)};
  // Rectangles that don't meet leave crossed edges here: {0, 0, 4, 4} and {6, 0, 9, 4} give left 6
  // and right 4.
  if (empty(r)) r = {0, 0, 0, 0};
  *lprcDst = r;
  return !empty(r);
}

BOOL WINAPI UnionRect(LPRECT lprcDst, const RECT* a, const RECT* b) {
  if (!lprcDst || !a || !b) return FALSE;
  // An empty rectangle is left out altogether; its coordinates would otherwise stretch the
  // bounding box.
  if (empty(*a)) *lprcDst = empty(*b) ? RECT{0, 0, 0, 0} : *b;
  else if (empty(*b)) *lprcDst = *a;
  else
    *lprcDst = {std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
  return !empty(*lprcDst);
}

BOOL WINAPI SubtractRect(LPRECT lprcDst, const RECT* a, const RECT* b) {
  if (!lprcDst || !a || !b) return FALSE;
  RECT r = *a, cut;
  // Only a cut across a whole side shortens the rectangle.
  if (IntersectRect(&cut, a, b)) {
    // {0, 0, 10, 10} less {6, -1, 20, 11} is cut by {6, 0, 10, 10}, so right becomes 6. A cut in
    // the middle changes nothing, and a full cover moves left onto right, which is zeroed below.
    if (cut.top == r.top && cut.bottom == r.bottom) {
      if (cut.left == r.left) r.left = cut.right;
      else if (cut.right == r.right) r.right = cut.left;
    } else if (cut.left == r.left && cut.right == r.right) {
      if (cut.top == r.top) r.top = cut.bottom;
      else if (cut.bottom == r.bottom) r.bottom = cut.top;
    }
  }
  if (empty(r)) r = {0, 0, 0, 0};
  *lprcDst = r;
  return !empty(r);
}

// A null pointer counts as empty.
BOOL WINAPI IsRectEmpty(const RECT* lprc) { return !lprc || empty(*lprc); }

BOOL WINAPI EqualRect(const RECT* a, const RECT* b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

BOOL WINAPI PtInRect(const RECT* lprc, POINT pt) {
  return lprc && pt.x >= lprc->left && pt.x < lprc->right && pt.y >= lprc->top && pt.y < lprc->bottom;
}
