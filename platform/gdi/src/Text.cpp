// TextOut, ExtTextOut and the text metrics of the selected font.
#include <cairo.h>

#include <cmath>
#include <cstring>

#include "ImageImpl.h"
#include "Raster.h"
#include "TextDrawing.h"

namespace vlm::gdi {

// Text is drawn and measured with the context's font, which selectedFont realizes at device size
// for each request. ExtTextOutA and GetTextExtentPoint32A share layoutText, whose advances are in
// device units, and sizes returned to the program are mapped back to logical ones. ExtTextOutA
// settles position and background first, then drawRun puts the glyphs on top; TextOutA only
// forwards to it.
std::shared_ptr<const RealizedFont> selectedFont(const DeviceContext& dc) {
  const LOGFONTA& lf = dc.state.font->log;
  const Mapping& m = dc.state.map;
  // The magnitude is mapped on its own and the sign put back after, because a negative height
  // means character height and a positive one cell height.
  LONG height = lf.lfHeight < 0 ? -m.heightToDevice(-lf.lfHeight) : m.heightToDevice(lf.lfHeight);
  // A small font under a shrinking map can round to 0, which would ask for a default size, so it
  // is held at one pixel with its sign kept.
  if (lf.lfHeight != 0 && height == 0) height = lf.lfHeight < 0 ? -1 : 1;
  return realizeFont(lf, height);
}

void drawRun(Drawing& d, const RealizedFont& font, const TextRun& run, LONG x, LONG baseline, const RECT* clip) {
  Canvas& c = d.canvas();
  // Both early returns come before endDirect, so it is never left without the beginDirect at the
  // end.
  if (c.empty() || run.codePoints.empty()) return;
  Rgn area = c.allowed;
  if (clip) area.intersect(Rgn(*clip));
  if (area.empty()) return;
  uint32_t colour = pixelOf(d.dc().state.textColor);
  Image::Impl& pixels = pixelsOf(*c.image);
  pixels.endDirect();
  cairo_t* cr = cairo_create(pixels.surface);
  cairo_translate(cr, c.origin.x, c.origin.y);
  for (const RECT& r : area.rects()) cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  // cairo_clip also empties the path, so the rectangles for the lines below start a fresh one.
  cairo_clip(cr);
  cairo_set_source_rgb(cr, ((colour >> 16) & 255) / 255.0, ((colour >> 8) & 255) / 255.0, (colour & 255) / 255.0);
  std::vector<cairo_glyph_t> glyphs;
  glyphs.reserve(run.codePoints.size());
  LONG at = x;
  for (size_t i = 0; i < run.codePoints.size(); ++i) {
    if (run.codePoints[i] >= 32) glyphs.push_back({font.glyph(run.codePoints[i]), double(at), double(baseline)});
    at += run.advances[i];
  }
  if (font.scaled) {
    cairo_set_scaled_font(cr, font.scaled);
    cairo_show_glyphs(cr, glyphs.data(), int(glyphs.size()));
  }
  // Lines under and through the text, as wide as its advance.
  auto line = [&](LONG y) { cairo_rectangle(cr, x, y, at - x, font.lineThickness); };
  if (font.underline) line(baseline + font.underlinePosition - font.lineThickness / 2);
  if (font.strikeOut) line(baseline - font.strikePosition);
  cairo_fill(cr);
  cairo_destroy(cr);
  pixels.beginDirect();
}

}  // namespace vlm::gdi

using namespace vlm::gdi;

BOOL WINAPI ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCSTR lpString, UINT c,
                        const INT* lpDx) {
  auto dc = dcOf(hdc);
  // A null string is accepted with a count of 0, which lets a caller fill just the rectangle.
  if (!dc || (c > 0 && !lpString)) return FALSE;
  DcState& s = dc->state;
  auto font = selectedFont(*dc);
  TextRun run = layoutText(*font, std::string_view(lpString ? lpString : "", c));
  if (lpDx) {
    // The program's own advances, one per byte given, in logical units.
    run.width = 0;
    for (size_t i = 0; i < run.advances.size(); ++i) {
      run.advances[i] = s.map.widthToDevice(lpDx[run.offsets[i]]);
      run.width += run.advances[i];
    }
  }
  bool updateCp = s.textAlign & TA_UPDATECP;
  POINT p = s.map.toDevice(updateCp ? s.position : POINT{x, y});
  LONG left = p.x;
  // TA_CENTER holds both horizontal bits, so the mask leaves left, right or centre: with p.x 100
  // and a width of 30, left becomes 100, 70 or 85.
  switch (s.textAlign & TA_CENTER) {
    case TA_RIGHT: left = p.x - run.width; break;
    case TA_CENTER: left = p.x - run.width / 2; break;
    default: break;
  }
  LONG baseline = p.y + font->ascent;
  // TA_BASELINE contains the TA_BOTTOM bit, so it has to be tested whole and first. With p.y 50,
  // ascent 12 and descent 3 the baseline is 62 for top, 50 for baseline and 47 for bottom.
  if ((s.textAlign & TA_BASELINE) == TA_BASELINE) baseline = p.y;
  else if (s.textAlign & TA_BOTTOM) baseline = p.y - font->descent;
  if (updateCp) {
    // The current position moves past the text (left-aligned) or stays.
    if ((s.textAlign & TA_CENTER) == TA_LEFT) s.position = s.map.toLogical({left + run.width, p.y});
    else if ((s.textAlign & TA_CENTER) == TA_RIGHT) s.position = s.map.toLogical({left, p.y});
  }
  Drawing d(*dc);
  RECT box{};
  if (lprect) box = s.map.rectToDevice(*lprect);
  // The background goes down before the glyphs or it would cover them. An opaque rectangle
  // replaces the cell fill and applies whatever bkMode is.
  if ((options & ETO_OPAQUE) && lprect) fillRegion(d.canvas(), Rgn(box), pixelOf(s.bkColor), R2_COPYPEN);
  else if (s.bkMode == OPAQUE && run.width > 0) {
    Rgn cell(RECT{left, baseline - font->ascent, left + run.width, baseline + font->descent});
    if ((options & ETO_CLIPPED) && lprect) cell.intersect(Rgn(box));
    fillRegion(d.canvas(), cell, pixelOf(s.bkColor), R2_COPYPEN);
  }
  drawRun(d, *font, run, left, baseline, (options & ETO_CLIPPED) && lprect ? &box : nullptr);
  return TRUE;
}

BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c) {
  if (c < 0) return FALSE;
  return ExtTextOutA(hdc, x, y, 0, nullptr, lpString, UINT(c), nullptr);
}

BOOL WINAPI GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl) {
  auto dc = dcOf(hdc);
  if (!dc || !psizl || c < 0 || (c > 0 && !lpString)) return FALSE;
  auto font = selectedFont(*dc);
  TextRun run = layoutText(*font, std::string_view(lpString ? lpString : "", size_t(c)));
  psizl->cx = dc->state.map.widthToLogical(run.width);
  psizl->cy = dc->state.map.heightToLogical(font->height);
  return TRUE;
}

BOOL WINAPI GetTextMetricsA(HDC hdc, LPTEXTMETRICA lptm) {
  auto dc = dcOf(hdc);
  if (!dc || !lptm) return FALSE;
  selectedFont(*dc)->fill(*lptm);
  const Mapping& m = dc->state.map;
  for (LONG* v : {&lptm->tmHeight, &lptm->tmAscent, &lptm->tmDescent, &lptm->tmInternalLeading,
                  &lptm->tmExternalLeading})
    *v = m.heightToLogical(*v);
  for (LONG* v : {&lptm->tmAveCharWidth, &lptm->tmMaxCharWidth, &lptm->tmOverhang}) *v = m.widthToLogical(*v);
  return TRUE;
}

int WINAPI GetTextFaceA(HDC hdc, int c, LPSTR lpName) {
  auto dc = dcOf(hdc);
  if (!dc) return 0;
  std::string face = selectedFont(*dc)->family;
  // This comes before the test of c, so a size query may pass 0. For the family "System" it gives
  // 7, counting the NUL, while a buffer of 4 receives "Sys" and the result is 3.
  if (!lpName) return int(face.size()) + 1;
  if (c <= 0) return 0;
  size_t n = std::min(face.size(), size_t(c - 1));
  std::memcpy(lpName, face.data(), n);
  lpName[n] = '\0';
  return int(n);
}
