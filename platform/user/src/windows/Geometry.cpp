/*
 * Works out where a window lies by climbing the tree through WindowTree::parentOf. screenOrigin
 * and clientScreenOrigin call each other, each pair going one parent up, until a window without a
 * parent ends the climb. The climb adds up the rect and client fields, so computeClientArea must
 * have set client before the results hold.
 */
#include "windows/Geometry.h"

namespace vlm::user {

POINT screenOrigin(const Window& w) {
  WindowPtr p = WindowTree::parentOf(w);
  if (!p) return POINT{w.rect.left, w.rect.top};
  POINT o = clientScreenOrigin(*p);
  // A child at (10, 20) in a parent whose client area starts at (104, 122) on the screen lies at
  // (114, 142).
  return POINT{o.x + w.rect.left, o.y + w.rect.top};
}

POINT clientScreenOrigin(const Window& w) {
  POINT o = screenOrigin(w);
  return POINT{o.x + w.client.left, o.y + w.client.top};
}

POINT originInTopLevel(const Window& w) {
  WindowPtr p = WindowTree::parentOf(w);
  if (!p) return POINT{0, 0};
  POINT o = originInTopLevel(*p);
  return POINT{o.x + p->client.left + w.rect.left, o.y + p->client.top + w.rect.top};
}

RECT windowRectOnScreen(const Window& w) {
  POINT o = screenOrigin(w);
  return RECT{o.x, o.y, o.x + w.width(), o.y + w.height()};
}

RECT clientRectOnScreen(const Window& w) {
  POINT o = screenOrigin(w);
  return offsetRect(w.client, o.x, o.y);
}

RECT clientArea(const Window& w) {
  return RECT{0, 0, w.client.right - w.client.left, w.client.bottom - w.client.top};
}

void computeClientArea(const WindowPtr& w) {
  // WM_NCCALCSIZE takes the window's rectangle in its parent's coordinates
  // and answers the client area in the same; the record keeps it in the
  // window's own.
  RECT r = w->rect;
  callWindowProc(w, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r));
  // Left and top are settled first, because right and bottom are then held at no less than them:
  // an answer that crosses over gives an empty client area, not a negative one.
  r.left = std::max(r.left, w->rect.left);
  r.top = std::max(r.top, w->rect.top);
  r.right = std::max(r.left, std::min(r.right, w->rect.right));
  r.bottom = std::max(r.top, std::min(r.bottom, w->rect.bottom));
  // For a window at (100, 50) an answer starting at (104, 72) is kept as (4, 22).
  w->client = offsetRect(r, -w->rect.left, -w->rect.top);
}

}  // namespace vlm::user
