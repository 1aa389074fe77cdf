// The kinds of objects in the handle table, other than device contexts.
#pragma once

#include <memory>
#include <vector>

#include "ObjectTable.h"
#include "gdi/region.h"
#include "gdi/devicetarget.h"

namespace vlm::gdi {

struct Pen : GdiObject {
  LOGPEN log{};
  DWORD type() const override { return OBJ_PEN; }
};

struct Brush : GdiObject {
  LOGBRUSH log{};
  DWORD type() const override { return OBJ_BRUSH; }
};

struct Font : GdiObject {
  LOGFONTA log{};
  DWORD type() const override { return OBJ_FONT; }
};

struct Region : GdiObject {
  Rgn rgn;
  DWORD type() const override { return OBJ_REGION; }
};

// A bitmap: a device-dependent one keeps its pixels in `image` (32 bits, or
// 1 bit kept as black and white); a DIB section keeps them in the program's
// view, `dib`, and `image` is refreshed from it before drawing and written
// back after.
struct Bitmap : GdiObject {
  std::shared_ptr<Image> image;
  int bitsPixel = 32;
  bool selected = false;  // into a memory device context
  struct DibSection {
    BITMAPINFOHEADER header{};
    std::vector<uint32_t> palette;
    std::vector<uint8_t> bits;
  };
  std::unique_ptr<DibSection> dib;

  bool monochrome() const { return bitsPixel == 1; }
  void loadFromDib();
  void storeToDib();
  DWORD type() const override { return OBJ_BITMAP; }
};

// An icon or a cursor: colour pixels (0xAARRGGBB, alpha counting when
// hasAlpha) and the AND mask, one byte a pixel (1 = see-through).
struct Icon : GdiObject {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> colour;
  std::vector<uint8_t> mask;
  bool hasAlpha = false;
  bool isIcon = true;
  int hotX = 0;
  int hotY = 0;
  bool shared = false;  // loaded from resources: destroying it leaves it alive
  DWORD type() const override { return 0; }
};

// A solid colour as stored in pixels (0x00RRGGBB) from a COLORREF.
inline uint32_t pixelOf(COLORREF c) { return (c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF); }
inline COLORREF colorRefOf(uint32_t p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }

}  // namespace vlm::gdi
