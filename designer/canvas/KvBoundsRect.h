// One rectangle whose operations work either in device coordinates (y
// downwards) or in the canvas's logical coordinates (y upwards, so top is the
// larger y), chosen when it is made. The canvas's drag outlines, the
// designer's copy and its report join and clip rectangles with it.
#pragma once

#include "afx/afx.h"

class KvBoundsRect : public CRect {
 public:
  explicit KvBoundsRect(BOOL logical = TRUE) : m_logical(logical) {}
  KvBoundsRect(const RECT& rect, BOOL logical) : CRect(rect), m_logical(logical) {}

  BOOL isLogical() const { return m_logical; }

  // This becomes the union of a and b. Logical: the smaller left, larger
  // right, larger top and smaller bottom; a rectangle with left = right or
  // top = bottom is ignored; 0 when both are, and this stays as it was.
  BOOL unionOf(const RECT& a, const RECT& b);
  // Joins r into this (unionOf(*this, r)).
  BOOL add(const RECT& r) { return unionOf(*this, r); }
  // This becomes the intersection of a and b; an empty result is set empty
  // and answers 0.
  BOOL intersectionOf(const RECT& a, const RECT& b);
  // Logical: empty unless left < right and bottom < top.
  BOOL isEmpty() const { return isEmptyRect(*this, m_logical); }
  void copyFrom(const KvBoundsRect& other) {
    CopyRect(&other);
    m_logical = other.m_logical;
  }
  void setCorners(const RECT& rect) { CopyRect(&rect); }

  static BOOL isEmptyRect(const RECT& rect, BOOL logical);

 private:
  BOOL m_logical;
};
