/*
 * Splits a node window into an inner zone for moving and the rim around it for routes; status mode
 * leaves no rim.
 */
#include "canvas/KvNodeZones.h"

namespace {

bool inWindow(int x, int y, int w, int h) { return x >= 0 && y >= 0 && x < w && y < h; }

}  // namespace

BOOL KvNodeZones::inMoveZone(int x, int y, int w, int h, BOOL inLabel, BOOL statusMode) {
  if (inLabel) return TRUE;
  if (!inWindow(x, y, w, h)) return FALSE;
  if (statusMode) return TRUE;
  // For w = 50, x from 13 to 37 is inside.
  return w / 4 < x && x < w - w / 4 && h / 4 < y && y < h - h / 4;
}

BOOL KvNodeZones::inRouteZone(int x, int y, int w, int h, BOOL statusMode) {
  if (!inWindow(x, y, w, h) || statusMode) return FALSE;
  return x <= w / 4 || x >= w - w / 4 || y <= h / 4 || y >= h - h / 4;
}
