// Icons and cursors drawn through their masks, or laid over by their alpha.
#include <algorithm>

#include "Blit.h"
#include "IconObjects.h"
#include "ImageImpl.h"
#include "Inks.h"

using namespace vlm::gdi;

BOOL WINAPI DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth, UINT, HBRUSH brush,
                       UINT diFlags) {
  auto dc = dcOf(hdc);
  auto icon = ObjectTable::get<Icon>(hIcon);
  if (!dc || !icon) return FALSE;
  // A width of 0 means kIconSize under DI_DEFAULTSIZE and otherwise the icon's own width; the
  // height is settled separately in the same way.
  int cx = cxWidth ? cxWidth : diFlags & DI_DEFAULTSIZE ? kIconSize : icon->width;
  int cy = cyWidth ? cyWidth : diFlags & DI_DEFAULTSIZE ? kIconSize : icon->height;
  const Mapping& m = dc->state.map;
  POINT d0 = m.toDevice({xLeft, yTop});
  POINT d1 = {d0.x + m.widthToDevice(cx), d0.y + m.heightToDevice(cy)};
  // The background is painted before `d` opens, so the alpha blend below reads the brush's colour
  // as what is already there.
  if (brush) {
    RECT r = {xLeft, yTop, xLeft + cx, yTop + cy};
    FillRect(hdc, &r, brush);
  }
  SourcePixels mask, colour;
  mask.width = colour.width = icon->width;
  mask.height = colour.height = icon->height;
  for (size_t i = 0; i < icon->colour.size(); ++i) {
    mask.pixels.push_back(icon->mask[i] ? 0xFFFFFF : 0);
    colour.pixels.push_back(icon->colour[i] & 0xFFFFFF);
  }
  Drawing d(*dc);
  POINT s0 = {0, 0}, s1 = {icon->width, icon->height};
  // DI_NORMAL is DI_MASK and DI_IMAGE together, so a request for just one of them takes the raster
  // operations below even when the icon has alpha.
  if (icon->hasAlpha && (diFlags & DI_NORMAL) == DI_NORMAL) {
    // Colours laid over what is there by their alpha.
    const Canvas& c = d.canvas();
    if (c.empty()) return TRUE;
    Rgn area(normalized({d0.x, d0.y, d1.x, d1.y}));
    area.intersect(c.allowed);
    for (const RECT& r : area.rects())
      for (LONG y = r.top; y < r.bottom; ++y)
        for (LONG x = r.left; x < r.right; ++x) {
          // Picks the nearest source pixel: a 32-pixel icon drawn 64 wide takes column 5 for
          // offset 10. The divisor is kept at 1 or more to avoid dividing by zero.
          size_t sx = size_t((x - d0.x) * icon->width / std::max<LONG>(1, d1.x - d0.x));
          size_t sy = size_t((y - d0.y) * icon->height / std::max<LONG>(1, d1.y - d0.y));
          uint32_t s = icon->colour[sy * size_t(icon->width) + sx];
          uint32_t a = s >> 24, dst = c.row(y)[x], out = 0;
          for (int shift = 0; shift < 24; shift += 8) {
            uint32_t sc = (s >> shift) & 255, dcv = (dst >> shift) & 255;
            // Adding 127 rounds the division. Alpha 255 gives exactly the icon's channel, alpha 0
            // leaves the old one, and 128 lays 255 over 0 as 128.
            out |= ((sc * a + dcv * (255 - a) + 127) / 255) << shift;
          }
          c.row(y)[x] = out;
        }
    return TRUE;
  }
  if (diFlags & DI_MASK) stretchPixels(d.canvas(), d0, d1, &mask, s0, s1, SRCAND, 0);
  // After the AND, white mask pixels have kept the destination and black ones have cleared it, so
  // XOR sets the colour in the cleared places. Without the mask step the image is copied outright.
  if (diFlags & DI_IMAGE) stretchPixels(d.canvas(), d0, d1, &colour, s0, s1, diFlags & DI_MASK ? SRCINVERT : SRCCOPY, 0);
  return TRUE;
}

BOOL WINAPI DrawIcon(HDC hDC, int X, int Y, HICON hIcon) { return DrawIconEx(hDC, X, Y, hIcon, 0, 0, 0, nullptr, DI_NORMAL); }
