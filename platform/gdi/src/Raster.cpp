/*
 * Draws straight into a canvas's 32-bit pixel rows: region fills, one pixel wide lines and
 * glyph-like masks. All three clip to the canvas's allowed region before touching a row and
 * combine colours through rop2, though a plain copying fill skips it. rop3 is the separate
 * three-operand form, with a pattern, a source and a destination. Dash state lives with the caller
 * as a step counter, so a pattern can run on from one line to the next.
 */
#include "Raster.h"

#include <cstdlib>

namespace vlm::gdi {

namespace {

// The on and off lengths of each dash pattern, in pixels.
struct Pattern {
  // On and off lengths alternate, starting with on; only the first count entries are used.
  int lengths[6];
  int count;
};
// Indexed by the pen style's value, so the rows must stay in the order of the PS_ constants.
const Pattern kPatterns[] = {
    {{1}, 0},                  // PS_SOLID
    {{18, 6}, 2},              // PS_DASH
    {{3, 3}, 2},               // PS_DOT
    {{9, 6, 3, 6}, 4},         // PS_DASHDOT
    {{9, 3, 3, 3, 3, 3}, 6},   // PS_DASHDOTDOT
};

// Whether the pattern draws at `step` (an even segment is on).
bool patternOn(int style, int step) {
  // Other styles draw solid. This also keeps out the empty solid row, whose period of 0 would be a
  // division by zero.
  if (style < PS_DASH || style > PS_DASHDOTDOT) return true;
  const Pattern& p = kPatterns[style];
  int period = 0;
  for (int i = 0; i < p.count; ++i) period += p.lengths[i];
  // For PS_DASHDOT the period is 24: step 40 falls at 16, passes the 9 and the 6, and lands at 1
  // in the second dash, so it draws.
  int at = step % period;
  for (int i = 0; i < p.count; ++i) {
    if (at < p.lengths[i]) return i % 2 == 0;
    at -= p.lengths[i];
  }
  return true;
}

}  // namespace

uint32_t rop2(int code, uint32_t pen, uint32_t dst) {
  // The code less one is a truth table with a bit for each pen and destination pair. R2_COPYPEN is
  // 13, so 12 sets the two terms with the pen on, which together are the pen.
  unsigned table = unsigned(code - 1) & 15;
  uint32_t out = 0;
  if (table & 1) out |= ~pen & ~dst;
  if (table & 2) out |= ~pen & dst;
  if (table & 4) out |= pen & ~dst;
  if (table & 8) out |= pen & dst;
  return out & 0xFFFFFF;
}

uint32_t rop3(uint8_t table, uint32_t p, uint32_t s, uint32_t d) {
  // Tables that reduce to one operand or a constant skip the loop; s and p come back as given, top
  // byte included.
  switch (table) {
    case 0xCC: return s;
    case 0xF0: return p;
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFF;
    case 0x55: return ~d & 0xFFFFFF;
    default: break;
  }
  uint32_t out = 0;
  for (int i = 0; i < 8; ++i) {
    if (!(table >> i & 1)) continue;
    // Bit i answers for p, s and d equal to bits 2, 1 and 0 of i. Table 0x88 has bits 3 and 7,
    // which join to s & d.
    uint32_t term = (i & 4 ? p : ~p) & (i & 2 ? s : ~s) & (i & 1 ? d : ~d);
    out |= term;
  }
  return out & 0xFFFFFF;
}

void fillRegion(const Canvas& canvas, const Rgn& region, uint32_t colour, int rop) {
  if (canvas.empty() || rop == R2_NOP) return;
  // Intersecting changes the region in place, so a copy is clipped; afterwards each rectangle lies
  // in the allowed area and needs no test per pixel.
  Rgn area = region;
  area.intersect(canvas.allowed);
  for (const RECT& r : area.rects())
    for (LONG y = r.top; y < r.bottom; ++y) {
      uint32_t* row = canvas.row(y);
      if (rop == R2_COPYPEN)
        for (LONG x = r.left; x < r.right; ++x) row[x] = colour;
      else
        for (LONG x = r.left; x < r.right; ++x) row[x] = rop2(rop, colour, row[x]);
    }
}

void drawThinLine(const Canvas& canvas, POINT a, POINT b, const LineInk& ink, int& step) {
  if (canvas.empty()) {
    // Nothing is drawn, but the counter advances by as many pixels as the line has, so the dashes
    // of a following line keep their place.
    step += std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
    return;
  }
  RECT box = canvas.allowed.box();
  // A simple region is exactly its box, so four comparisons replace the region lookup.
  bool simple = canvas.allowed.kind() == SIMPLEREGION;
  auto plot = [&](LONG x, LONG y, bool on) {
    if (!on && !ink.opaqueGaps) return;
    if (simple ? (x < box.left || x >= box.right || y < box.top || y >= box.bottom) : !canvas.allowed.contains(x, y))
      return;
    uint32_t& px = canvas.row(y)[x];
    px = rop2(ink.rop, on ? ink.colour : ink.gapColour, px);
  };
  // Bresenham: every pixel from a on, one a step along the longer axis.
  LONG dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
  LONG sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  LONG x = a.x, y = a.y;
  if (dx >= dy) {
    // Starting at half the length centres the steps: from (0,0) to (4,2) the rows are 0, 0, 1, 1.
    // The end point is left out, so joined lines do not draw their shared point twice, which would
    // undo an XOR.
    LONG err = dx / 2;
    for (LONG i = 0; i < dx; ++i) {
      // The counter moves on for clipped pixels too, so clipping does not shift the dashes.
      plot(x, y, patternOn(ink.style, step++));
      x += sx;
      err -= dy;
      if (err < 0) y += sy, err += dx;
    }
  } else {
    LONG err = dy / 2;
    for (LONG i = 0; i < dy; ++i) {
      plot(x, y, patternOn(ink.style, step++));
      y += sy;
      err -= dx;
      if (err < 0) x += sx, err += dy;
    }
  }
}

void applyMask(const Canvas& canvas, cairo_surface_t* mask, POINT at, uint32_t colour, int rop) {
  // Cairo requires a flush before the surface's memory is read directly.
  cairo_surface_flush(mask);
  int w = cairo_image_surface_get_width(mask), h = cairo_image_surface_get_height(mask);
  int stride = cairo_image_surface_get_stride(mask);
  const unsigned char* data = cairo_image_surface_get_data(mask);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The mask holds one byte of coverage a pixel; 128 and up draws in full and 127 and below
      // not at all, with no blending.
      if (data[size_t(y) * size_t(stride) + size_t(x)] < 128) continue;
      LONG px = at.x + x, py = at.y + y;
      // The mask may hang over the canvas's edge, so this test must come before the row is
      // addressed.
      if (!canvas.allowed.contains(px, py)) continue;
      uint32_t& p = canvas.row(py)[px];
      p = rop2(rop, colour, p);
    }
}

}  // namespace vlm::gdi
