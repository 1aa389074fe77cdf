// The outline rectangles of one dragged node, in logical units (y up): the
// node's outline first, then its label's when it has one. Kept in the
// copied-steps format as a 32-bit count and four 32-bit ints per rectangle.
#pragma once

#include "afx/afx.h"

class CDC;

class KvDragRects : public CPtrArray {
  DECLARE_SERIAL(KvDragRects)

 public:
  // Coordinates a loaded rectangle may hold: 10,000 inches either way, far
  // beyond any canvas, so that no arithmetic on outlines overflows.
  static constexpr LONG MAX_COORDINATE = 1000000;

  KvDragRects();
  // Deletes the rectangles.
  ~KvDragRects() override;

  // Appends an owned copy.
  void addRect(const RECT& rect);
  RECT& rectAt(int index) const { return *static_cast<RECT*>(GetAt(index)); }
  void removeAllRects();

  void offset(int dx, int dy);
  // The union of every non-empty rectangle, y up; empty when there is none.
  CRect getBounds() const;
  // Each non-empty rectangle, in device coordinates, as a focus rectangle.
  void drawFocusRects(CDC* dc) const;
  // From outlines taken at icon size oldScale to newScale (logical units):
  // the node outline keeps its place in proportion and grows by the change;
  // each further outline keeps its distance above or below the node and is
  // centred on it again. Nothing when the scales are equal or not positive.
  void rescale(int oldScale, int newScale);

  void Serialize(CArchive& ar) override;
};
