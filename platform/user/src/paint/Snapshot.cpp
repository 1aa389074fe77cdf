/*
 * Paints a window's whole top-level window into its image, then crops the window's rectangle out
 * of it; a new image is first invalidated whole so that everything gets drawn.
 */
#include "paint/Snapshot.h"

#include "display/Display.h"
#include "paint/Paint.h"
#include "windows/Geometry.h"

namespace vlm::user {

std::shared_ptr<gdi::Image> pictureOf(HWND hwnd) {
  WindowPtr w = WindowTree::own(hwnd);
  if (!w) return nullptr;
  WindowPtr top = WindowTree::topLevelOf(w);
  bool fresh = !top->top;
  auto image = imageOf(top)->image;
  if (fresh) invalidateWhole(top);
  paintNow(top, true);
  POINT o = originInTopLevel(*w);
  return image->crop(RECT{o.x, o.y, o.x + w->width(), o.y + w->height()});
}

}  // namespace vlm::user
