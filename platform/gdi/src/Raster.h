// Pixel work on a canvas: the binary raster operations of pens, the ternary
// ones of blits, filling regions, plotting one-pixel lines with their dash
// patterns, and putting down shapes Cairo rasterised into a mask.
#pragma once

#include <cairo.h>

#include "DeviceContext.h"

namespace vlm::gdi {

// R2_BLACK .. R2_WHITE on 24-bit pixels: the code less one is the truth
// table over pen (bit 1) and destination (bit 0).
uint32_t rop2(int code, uint32_t pen, uint32_t dst);
// A ternary operation's truth table (the low byte of the high word) over
// pattern (bit 2), source (bit 1) and destination (bit 0).
uint32_t rop3(uint8_t table, uint32_t pattern, uint32_t source, uint32_t dst);

// Fills the region (device units) through the canvas's allowed area.
void fillRegion(const Canvas& canvas, const Rgn& region, uint32_t colour, int rop);

// What a pen puts down: a colour, the gaps of its pattern in the background
// colour when opaque, and the raster operation.
struct LineInk {
  uint32_t colour = 0;
  int style = PS_SOLID;
  bool opaqueGaps = false;
  uint32_t gapColour = 0;
  int rop = R2_COPYPEN;
};

// A one-pixel line from a up to, not including, b. `step` carries the
// pattern's place from one line of a figure to the next.
void drawThinLine(const Canvas& canvas, POINT a, POINT b, const LineInk& ink, int& step);

// Shapes Cairo draws into an 8-bit mask (no antialiasing) at device units:
// `draw` gets a context whose user space is device space and fills or
// strokes there; every pixel the mask covers takes the ink.
template <class Draw>
void drawThroughMask(const Canvas& canvas, const RECT& bounds, uint32_t colour, int rop, Draw draw);
void applyMask(const Canvas& canvas, cairo_surface_t* mask, POINT at, uint32_t colour, int rop);

template <class Draw>
void drawThroughMask(const Canvas& canvas, const RECT& bounds, uint32_t colour, int rop, Draw draw) {
  RECT box = canvas.allowed.box();
  RECT r = {std::max(bounds.left, box.left), std::max(bounds.top, box.top), std::min(bounds.right, box.right),
            std::min(bounds.bottom, box.bottom)};
  if (r.right <= r.left || r.bottom <= r.top) return;
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, r.right - r.left, r.bottom - r.top);
  if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(mask);
    return;
  }
  cairo_t* cr = cairo_create(mask);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_translate(cr, -r.left, -r.top);
  draw(cr);
  cairo_destroy(cr);
  applyMask(canvas, mask, {r.left, r.top}, colour, rop);
  cairo_surface_destroy(mask);
}

}  // namespace vlm::gdi
