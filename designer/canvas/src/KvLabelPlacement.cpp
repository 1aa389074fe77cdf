/*
 * Works out where a node's label goes, from the node's rectangle and the text's extent, and how
 * large the rectangle for editing it is.
 */
#include "canvas/KvLabelPlacement.h"

#include "KvCoordinates.h"

CRect KvLabelPlacement::labelRect(int placement, const RECT& node, CSize extent) {
  int left, top;
  if (placement == RIGHT) {
    left = node.right + 12;
    top = kvCoord((static_cast<double>(node.top) + node.bottom) * 0.5 - extent.cy / 2);
  } else {
    left = kvCoord((static_cast<double>(node.left) + node.right) * 0.5 - extent.cx / 2);
    top = node.bottom + 8;
  }
  return CRect(left, top, left + extent.cx, top + extent.cy);
}

CRect KvLabelPlacement::editingRect(const RECT& label, CSize wExtent, BOOL textEmpty) {
  CRect r(label);
  r.InflateRect(wExtent.cx, 2);
  // Without text the height is wExtent.cy, measured from the top already raised by 2.
  if (textEmpty) r.bottom = r.top + wExtent.cy;
  return r;
}
