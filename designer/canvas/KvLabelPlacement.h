// Where a node's label goes, in the parent's client pixels: below the node
// (placement 0), centred, 8 pixels down; or right of it (placement 1), 12
// pixels across, centred vertically. `node` is the node window's rectangle
// and `extent` the text's size in the label font (for placement 1 with an
// empty text, the size of "W").
#pragma once

#include "afx/afx.h"

struct KvLabelPlacement {
  enum { BELOW = 0, RIGHT = 1 };

  static CRect labelRect(int placement, const RECT& node, CSize extent);
  // The box while the label is edited: widened by the width of "W" on each
  // side and 2 pixels at top and bottom; an empty text keeps the height of
  // "W".
  static CRect editingRect(const RECT& label, CSize wExtent, BOOL textEmpty);
};
