/*
 * Turns a window placement into ten comma-separated numbers and back; both format strings must
 * list the same fields in the same order.
 */
#include "WindowPlacementText.h"

#include <cstdio>

CString formatPlacement(const WINDOWPLACEMENT& p) {
  CString text;
  text.Format("%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", p.flags, p.showCmd, p.ptMinPosition.x, p.ptMinPosition.y,
              p.ptMaxPosition.x, p.ptMaxPosition.y, p.rcNormalPosition.left, p.rcNormalPosition.top,
              p.rcNormalPosition.right, p.rcNormalPosition.bottom);
  return text;
}

BOOL parsePlacement(const char* text, WINDOWPLACEMENT& placement) {
  if (text == nullptr) return FALSE;
  // sscanf stores fields as it goes, so it fills a copy.
  WINDOWPLACEMENT p = placement;
  unsigned flags = 0, show = 0;
  int used = 0;
  int fields = std::sscanf(text, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d%n", &flags, &show, &p.ptMinPosition.x,
                           &p.ptMinPosition.y, &p.ptMaxPosition.x, &p.ptMaxPosition.y, &p.rcNormalPosition.left,
                           &p.rcNormalPosition.top, &p.rcNormalPosition.right, &p.rcNormalPosition.bottom, &used);
  // %n is not counted among the ten; it marks where reading stopped, so even a trailing blank is
  // refused.
  if (fields != 10 || text[used] != '\0') return FALSE;
  p.length = sizeof(WINDOWPLACEMENT);
  p.flags = flags;
  p.showCmd = show;
  placement = p;
  return TRUE;
}
