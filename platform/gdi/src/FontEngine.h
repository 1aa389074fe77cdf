// Fonts as the device sees them: a logical font realised at a pixel size
// from the font files the system ships (Liberation Sans, Serif and Mono), its
// metrics and its glyphs. Text is UTF-8; a byte that is no UTF-8 is the
// Latin-1 character of that number. Glyphs are placed at whole pixels,
// without kerning, so a text's width is the sum of its characters' widths.
#pragma once

#include <cairo.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gdi/wingdi.h"

namespace vlm::gdi {

struct RealizedFont {
  cairo_scaled_font_t* scaled = nullptr;
  std::string family;  // "Liberation Sans", ...
  int ppem = 0;        // pixels to the em
  int ascent = 0, descent = 0, height = 0;
  int internalLeading = 0, externalLeading = 0;
  int aveWidth = 0, maxWidth = 0;
  int weight = FW_NORMAL;
  bool italic = false, underline = false, strikeOut = false, fixedPitch = false;
  int underlinePosition = 0;  // below the baseline
  int strikePosition = 0;     // above the baseline
  int lineThickness = 1;

  ~RealizedFont();
  unsigned long glyph(uint32_t codePoint) const;
  int advance(uint32_t codePoint) const;
  void fill(TEXTMETRICA& tm) const;  // in device units

  struct Faces;
  Faces* faces = nullptr;
};

// The font for a logical font whose height is already in device units (the
// sign as lfHeight's).
std::shared_ptr<const RealizedFont> realizeFont(const LOGFONTA& lf, LONG deviceHeight);

// A text's characters with the byte each starts at and its pixel advance.
struct TextRun {
  std::vector<uint32_t> codePoints;
  std::vector<size_t> offsets;
  std::vector<int> advances;
  int width = 0;
};
std::vector<uint32_t> decodeText(std::string_view text, std::vector<size_t>* offsets = nullptr);
TextRun layoutText(const RealizedFont& font, std::string_view text);

}  // namespace vlm::gdi
