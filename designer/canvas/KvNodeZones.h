// Where a press on a step node acts: its central half moves the node (with
// the label, which counts as move zone too), its outer quarter on each side
// starts a route. In status mode the whole node moves and no route starts.
// Points are in node client pixels; w and h are the node window's size.
#pragma once

#include "kernel/windef.h"

struct KvNodeZones {
  static BOOL inMoveZone(int x, int y, int w, int h, BOOL inLabel, BOOL statusMode);
  static BOOL inRouteZone(int x, int y, int w, int h, BOOL statusMode);
};
