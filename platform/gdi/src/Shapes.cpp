// Lines and shapes with the selected pen and brush, and the rectangle
// fills and frames that take a brush of their own.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Inks.h"
#include "StockObjects.h"

using namespace vlm::gdi;

namespace {

// A negative count gives an empty list, where the bare conversion to size_t would ask for a huge
// one.
std::vector<POINT> toDevice(const DeviceContext& dc, const POINT* points, int count) {
  std::vector<POINT> out(size_t(std::max(count, 0)));
  for (int i = 0; i < count; ++i) out[size_t(i)] = dc.state.map.toDevice(points[i]);
  return out;
}

// Reads pts[0], so the list mustn't be empty; strokeFigure turns away fewer than two points before
// calling. The extra 1 puts right and bottom outside the last pixel: (2, 3) and (6, 3) with margin
// 3 give {-1, 0, 10, 7}.
RECT boundsOf(const std::vector<POINT>& pts, int margin) {
  RECT r = {pts[0].x, pts[0].y, pts[0].x, pts[0].y};
  for (const POINT& p : pts)
    r.left = std::min(r.left, p.x), r.top = std::min(r.top, p.y), r.right = std::max(r.right, p.x),
    r.bottom = std::max(r.bottom, p.y);
  return {r.left - margin, r.top - margin, r.right + margin + 1, r.bottom + margin + 1};
}

// A figure's outline through device points: one-pixel lines pixel by pixel,
// wider ones stroked by Cairo with round ends and joins through the pixel
// centres.
void strokeFigure(Drawing& d, const PenUse& pen, const std::vector<POINT>& pts, bool closed) {
  if (!pen.visible || pts.size() < 2) return;
  if (pen.thin()) {
    // One counter for the whole figure, so a dash pattern runs on round the corners and doesn't
    // start afresh on each line.
    int step = 0;
    for (size_t i = 0; i + 1 < pts.size(); ++i) drawThinLine(d.canvas(), pts[i], pts[i + 1], pen.ink, step);
    // Each line leaves out its end point, which the next line plots as its start. A closed figure
    // thus plots its corners once, and an open one leaves its last point bare.
    if (closed) drawThinLine(d.canvas(), pts.back(), pts.front(), pen.ink, step);
    return;
  }
  // The stroke reaches half the pen's width beyond the points, so a margin of the full width keeps
  // it inside the mask.
  drawThroughMask(d.canvas(), boundsOf(pts, pen.width), pen.ink.colour, pen.ink.rop, [&](cairo_t* cr) {
    cairo_set_line_width(cr, pen.width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Pixel (x, y) covers x to x + 1 in Cairo's space, so its centre is half a unit in.
    cairo_move_to(cr, pts[0].x + 0.5, pts[0].y + 0.5);
    for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].x + 0.5, pts[i].y + 0.5);
    if (closed) cairo_close_path(cr);
    cairo_stroke(cr);
  });
}

void fillWithBrush(Drawing& d, const Rgn& area) {
  // When the selected brush yields no colour the area is left as it is.
  if (auto colour = selectedBrushColour(d.dc())) fillRegion(d.canvas(), area, *colour, d.dc().state.rop2);
}

// Rectangle and Ellipse: the device rectangle, the right and bottom edges
// outside; the interior is filled first, then the pen drawn over its edge.
template <class Outline, class Interior>
BOOL drawBoxShape(HDC hdc, int left, int top, int right, int bottom, Interior interior, Outline outline) {
  auto dc = dcOf(hdc);
  if (!dc) return FALSE;
  RECT r = dc->state.map.rectToDevice({left, top, right, bottom});
  Drawing d(*dc);
  PenUse pen = selectedPen(*dc);
  if (!pen.visible) {
    // Without a pen the shape is one pixel smaller each way.
    fillWithBrush(d, interior({r.left, r.top, r.right - 1, r.bottom - 1}));
    return TRUE;
  }
  // The interior stays clear of the outline: a thin pen takes one pixel inside the edge, and a
  // wide one reaches about half its width in, so a width of 5 insets by 2.
  int inset = pen.thin() ? 1 : pen.width / 2;
  fillWithBrush(d, interior({r.left + inset, r.top + inset, r.right - inset, r.bottom - inset}));
  // Comes after the fill, so where a wide pen's inner half overlaps the interior the pen's ink
  // goes on last.
  outline(d, pen, r);
  return TRUE;
}

void frameRect(const Canvas& canvas, const RECT& r, uint32_t colour, int rop, int thickness) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  Rgn frame(r);
  frame.subtract(Rgn(RECT{r.left + thickness, r.top + thickness, r.right - thickness, r.bottom - thickness}));
  fillRegion(canvas, frame, colour, rop);
}

}  // namespace

BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt) {
  auto dc = dcOf(hdc);
  if (!dc) return FALSE;
  // The old position is handed out before it is replaced. It is kept in logical units, so a change
  // of mapping before the next LineTo moves the line's start on the device.
  if (lppt) *lppt = dc->state.position;
  dc->state.position = {x, y};
  return TRUE;
}

BOOL WINAPI GetCurrentPositionEx(HDC hdc, LPPOINT lppt) {
  auto dc = dcOf(hdc);
  if (!dc || !lppt) return FALSE;
  *lppt = dc->state.position;
  return TRUE;
}

BOOL WINAPI LineTo(HDC hdc, int x, int y) {
  auto dc = dcOf(hdc);
  if (!dc) return FALSE;
  // Both ends are mapped together here, with the mapping in force now. The end pixel isn't plotted
  // by a thin pen, so a following LineTo begins with it.
  POINT pts[2] = {dc->state.position, {x, y}};
  Drawing d(*dc);
  strokeFigure(d, selectedPen(*dc), toDevice(*dc, pts, 2), false);
  dc->state.position = {x, y};
  return TRUE;
}

BOOL WINAPI Polyline(HDC hdc, const POINT* apt, int cpt) {
  auto dc = dcOf(hdc);
  if (!dc || !apt || cpt < 2) return FALSE;
  Drawing d(*dc);
  // The current position is neither read nor moved, unlike in LineTo.
  strokeFigure(d, selectedPen(*dc), toDevice(*dc, apt, cpt), false);
  return TRUE;
}

BOOL WINAPI Polygon(HDC hdc, const POINT* apt, int cpt) {
  auto dc = dcOf(hdc);
  if (!dc || !apt || cpt < 2) return FALSE;
  std::vector<POINT> pts = toDevice(*dc, apt, cpt);
  Drawing d(*dc);
  // Two points are accepted: they enclose nothing, so this fills no pixels, and the closed outline
  // below runs there and back.
  fillWithBrush(d, Rgn::polygon(pts.data(), int(pts.size()), dc->state.polyFill));
  strokeFigure(d, selectedPen(*dc), pts, true);
  return TRUE;
}

BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  return drawBoxShape(
      hdc, left, top, right, bottom, [](const RECT& r) { return Rgn(r); },
      [](Drawing& d, const PenUse& pen, const RECT& r) {
        // Right and bottom lie outside the shape, so the outline runs one pixel short of them: {0,
        // 0, 10, 10} has corners (0, 0) and (9, 9). With a thin pen the interior is {1, 1, 9, 9},
        // which meets the line without overlapping it.
        std::vector<POINT> corners = {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1},
                                      {r.left, r.bottom - 1}};
        strokeFigure(d, pen, corners, true);
      });
}

BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  return drawBoxShape(
      hdc, left, top, right, bottom, [](const RECT& r) { return Rgn::ellipse(r); },
      [](Drawing& d, const PenUse& pen, const RECT& r) {
        // The inner ellipse is the same one drawBoxShape fills for a thin pen, so ring and
        // interior share no pixel, which matters when the raster operation mixes with the
        // destination. The ring takes the pen's colour without its dash pattern.
        if (pen.thin()) {
          // The ring of pixels between the ellipse and the one a pixel inside.
          Rgn ring = Rgn::ellipse(r);
          ring.subtract(Rgn::ellipse({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}));
          fillRegion(d.canvas(), ring, pen.ink.colour, pen.ink.rop);
          return;
        }
        drawThroughMask(d.canvas(), {r.left - pen.width, r.top - pen.width, r.right + pen.width, r.bottom + pen.width},
                        pen.ink.colour, pen.ink.rop, [&](cairo_t* cr) {
                          // The scale may differ in x and y, so it applies only while the path is
                          // built. Restoring before the stroke leaves the path in place and keeps
                          // the line equally wide all round.
                          cairo_save(cr);
                          cairo_translate(cr, (r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0);
                          // {0, 0, 11, 11} has centre 5.5 and radius 5, so the path runs from 0.5
                          // to 10.5, through the centres of the outermost pixels. The minimum of 1
                          // prevents a zero scale, which Cairo treats as an error.
                          cairo_scale(cr, std::max(1L, long(r.right - r.left - 1)) / 2.0,
                                      std::max(1L, long(r.bottom - r.top - 1)) / 2.0);
                          cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
                          cairo_restore(cr);
                          cairo_set_line_width(cr, pen.width);
                          cairo_stroke(cr);
                        });
      });
}

COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color) {
  auto dc = dcOf(hdc);
  if (!dc) return CLR_INVALID;
  POINT p = dc->state.map.toDevice({x, y});
  Drawing d(*dc);
  // A pixel outside the allowed area is refused, not quietly skipped, so CLR_INVALID also tells
  // the caller that nothing was drawn. The row is only addressed after this test.
  if (d.canvas().empty() || !d.canvas().allowed.contains(p.x, p.y)) return CLR_INVALID;
  d.canvas().row(p.y)[p.x] = pixelOf(color);
  // The colour asked for, without its high byte; the pixel isn't read back.
  return color & 0xFFFFFF;
}

COLORREF WINAPI GetPixel(HDC hdc, int x, int y) {
  auto dc = dcOf(hdc);
  if (!dc) return CLR_INVALID;
  POINT p = dc->state.map.toDevice({x, y});
  Drawing d(*dc);
  // The clip governs reading as well: a pixel outside the allowed area gives CLR_INVALID whatever
  // it holds.
  if (d.canvas().empty() || !d.canvas().allowed.contains(p.x, p.y)) return CLR_INVALID;
  return colorRefOf(d.canvas().row(p.y)[p.x]);
}

int WINAPI FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
  auto dc = dcOf(hDC);
  auto colour = brushColour(hbr);
  if (!dc || !lprc || !colour) return FALSE;
  Drawing d(*dc);
  // Right and bottom edges stay unpainted, so rectangles that share an edge don't overlap. The
  // context's own raster operation plays no part.
  fillRegion(d.canvas(), Rgn(dc->state.map.rectToDevice(*lprc)), *colour, R2_COPYPEN);
  return TRUE;
}

int WINAPI FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
  auto dc = dcOf(hDC);
  auto colour = brushColour(hbr);
  if (!dc || !lprc || !colour) return FALSE;
  Drawing d(*dc);
  // A frame one device pixel thick, whatever the mapping mode, drawn with the given brush and not
  // the pen.
  frameRect(d.canvas(), dc->state.map.rectToDevice(*lprc), *colour, R2_COPYPEN, 1);
  return TRUE;
}

BOOL WINAPI InvertRect(HDC hDC, const RECT* lprc) {
  auto dc = dcOf(hDC);
  if (!dc || !lprc) return FALSE;
  Drawing d(*dc);
  // R2_NOT less one is 5, a truth table with bits 0 and 2 set, so the result depends on the
  // destination alone and the colour 0 is ignored. A second call restores the pixels.
  fillRegion(d.canvas(), Rgn(dc->state.map.rectToDevice(*lprc)), 0, R2_NOT);
  return TRUE;
}

BOOL WINAPI DrawFocusRect(HDC hDC, const RECT* lprc) {
  auto dc = dcOf(hDC);
  if (!dc || !lprc) return FALSE;
  RECT r = dc->state.map.rectToDevice(*lprc);
  // Nothing to draw is still a success.
  if (r.right <= r.left || r.bottom <= r.top) return TRUE;
  Drawing d(*dc);
  const Canvas& c = d.canvas();
  if (c.empty()) return TRUE;
  // Every other pixel of the frame, counted from the top-left corner, is
  // inverted; each pixel once, so a second call puts everything back.
  auto invert = [&](LONG x, LONG y) {
    // With the corner at (3, 5), the pixel (3, 5) gives 0 and is inverted, (4, 5) gives 1 and is
    // skipped. Counting from the corner makes the pattern move with the rectangle.
    if ((x + y - r.left - r.top) % 2 || !c.allowed.contains(x, y)) return;
    uint32_t& p = c.row(y)[x];
    // The mask keeps the unused top byte zero.
    p = ~p & 0xFFFFFF;
  };
  for (LONG x = r.left; x < r.right; ++x) {
    invert(x, r.top);
    // In a rectangle one pixel high the top and bottom rows are the same, and inverting twice
    // would cancel out.
    if (r.bottom - 1 > r.top) invert(x, r.bottom - 1);
  }
  // Starts and ends one row in, as the corners were done with the top and bottom rows.
  for (LONG y = r.top + 1; y < r.bottom - 1; ++y) {
    invert(r.left, y);
    if (r.right - 1 > r.left) invert(r.right - 1, y);
  }
  return TRUE;
}

BOOL WINAPI DrawEdge(HDC hdc, LPRECT qrc, UINT edge, UINT grfFlags) {
  auto dc = dcOf(hdc);
  if (!dc || !qrc) return FALSE;
  RECT r = dc->state.map.rectToDevice(*qrc);
  Drawing d(*dc);
  // Each border of the edge: the top and left colour, then the bottom and
  // right one, which also takes the two far corners.
  struct Border {
    // The first two are the flags that pick this border, the other four are system colour numbers
    // for the sides.
    UINT raised, sunken;
    int raisedTopLeft, raisedBottomRight, sunkenTopLeft, sunkenBottomRight;
  };
  const Border borders[] = {
      {BDR_RAISEDOUTER, BDR_SUNKENOUTER, COLOR_3DLIGHT, COLOR_3DDKSHADOW, COLOR_3DSHADOW, COLOR_3DHILIGHT},
      {BDR_RAISEDINNER, BDR_SUNKENINNER, COLOR_3DHILIGHT, COLOR_3DSHADOW, COLOR_3DDKSHADOW, COLOR_3DLIGHT},
  };
  // The outer border comes first; r shrinks after it, so the inner one lands just inside.
  for (const Border& b : borders) {
    int topLeft, bottomRight;
    // Raised wins if both flags of a border are set. With neither, the border is skipped and r
    // isn't shrunk, so an inner border alone sits on the rectangle's edge.
    if (edge & b.raised) topLeft = b.raisedTopLeft, bottomRight = b.raisedBottomRight;
    else if (edge & b.sunken) topLeft = b.sunkenTopLeft, bottomRight = b.sunkenBottomRight;
    else continue;
    // BF_MONO takes precedence when BF_FLAT is given too.
    if (grfFlags & BF_MONO) topLeft = bottomRight = COLOR_WINDOWFRAME;
    else if (grfFlags & BF_FLAT) topLeft = bottomRight = COLOR_3DSHADOW;
    // The outer border may have used up a small rectangle, leaving no room for the inner one.
    if (r.right <= r.left || r.bottom <= r.top) break;
    uint32_t tl = pixelOf(systemColour(topLeft)), br = pixelOf(systemColour(bottomRight));
    // Stops a pixel short of the right edge: in {0, 0, 10, 10} the top line covers columns 0 to 8,
    // and column 9 belongs to the right line.
    if (grfFlags & BF_TOP) fillRegion(d.canvas(), Rgn(RECT{r.left, r.top, r.right - 1, r.top + 1}), tl, R2_COPYPEN);
    if (grfFlags & BF_LEFT) fillRegion(d.canvas(), Rgn(RECT{r.left, r.top, r.left + 1, r.bottom - 1}), tl, R2_COPYPEN);
    if (grfFlags & BF_BOTTOM) fillRegion(d.canvas(), Rgn(RECT{r.left, r.bottom - 1, r.right, r.bottom}), br, R2_COPYPEN);
    if (grfFlags & BF_RIGHT) fillRegion(d.canvas(), Rgn(RECT{r.right - 1, r.top, r.right, r.bottom}), br, R2_COPYPEN);
    // Only sides that were drawn move in. This has to wait until the four lines are done, since
    // they are all placed from the same r.
    if (grfFlags & BF_LEFT) ++r.left;
    if (grfFlags & BF_TOP) ++r.top;
    if (grfFlags & BF_RIGHT) --r.right;
    if (grfFlags & BF_BOTTOM) --r.bottom;
  }
  // Fills what the borders left, so it can't paint over them.
  if ((grfFlags & BF_MIDDLE) && r.right > r.left && r.bottom > r.top)
    fillRegion(d.canvas(), Rgn(r), pixelOf(systemColour(grfFlags & BF_MONO ? COLOR_WINDOW : COLOR_3DFACE)), R2_COPYPEN);
  // Without this flag the caller's rectangle stays unchanged.
  if (grfFlags & BF_ADJUST) {
    // The rectangle left inside the edge, back in logical units.
    POINT a = dc->state.map.toLogical({r.left, r.top}), b = dc->state.map.toLogical({r.right, r.bottom});
    *qrc = {a.x, a.y, b.x, b.y};
  }
  return TRUE;
}
