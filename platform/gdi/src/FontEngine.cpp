/*
 * Turns a logical font and a device height into a RealizedFont, and measures text with it.
 * realizeFont picks one of the Liberation files, loads it through FreeType, scales its metrics to
 * whole pixels and builds a cairo font at that size. Faces and finished fonts are cached in one
 * process-wide Engine, whose mutex realizeFont holds throughout. layoutText then decodes a string
 * to code points and adds up their advances from the realized font.
 */
#include "FontEngine.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>

#include <cctype>

namespace vlm::gdi {

namespace {

constexpr const char* kFontDirectory = "/usr/share/fonts/truetype/liberation2/";
// The height of a font asked for with height 0, in pixels of the cell.
constexpr LONG kDefaultCellHeight = 16;

enum Family { Sans, Serif, Mono };

// Which shipped family stands in for a face: typewriter faces and fixed
// pitch become Mono, roman faces Serif, the rest (the dialog faces, "System",
// "Arial", an empty name) Sans.
Family familyFor(const LOGFONTA& lf) {
  // Names are compared in lower case and must match in full, so "Courier New" is found but
  // "Courier New Bold" is not.
  std::string face = lf.lfFaceName;
  for (char& c : face) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (const char* mono : {"courier", "courier new", "fixedsys", "terminal", "lucida console", "consolas",
                           "liberation mono"})
    if (face == mono) return Mono;
  for (const char* serif : {"times", "times new roman", "ms serif", "roman", "liberation serif"})
    if (face == serif) return Serif;
  // Pitch and family bits count only for an empty name or "System". Any other unlisted face is
  // Sans, even when fixed pitch is asked for.
  if (face.empty() || face == "system") {
    if ((lf.lfPitchAndFamily & 3) == FIXED_PITCH || (lf.lfPitchAndFamily & 0xF0) == FF_MODERN) return Mono;
    if ((lf.lfPitchAndFamily & 0xF0) == FF_ROMAN) return Serif;
  }
  return Sans;
}

const char* familyName(Family f) {
  return f == Mono ? "Liberation Mono" : f == Serif ? "Liberation Serif" : "Liberation Sans";
}

std::string fileFor(Family f, bool bold, bool italic) {
  std::string name = f == Mono ? "LiberationMono" : f == Serif ? "LiberationSerif" : "LiberationSans";
  name += bold && italic ? "-BoldItalic" : bold ? "-Bold" : italic ? "-Italic" : "-Regular";
  return kFontDirectory + name + ".ttf";
}

// One face per font file, kept for the life of the process.
struct LoadedFace {
  // The metrics below are in font units and are turned into pixels by scaled(). The underline
  // position is positive below the baseline.
  FT_Face ft = nullptr;
  cairo_font_face_t* cairo = nullptr;
  int unitsPerEm = 2048;
  int winAscent = 0, winDescent = 0, lineGap = 0, avgWidth = 0, maxAdvance = 0;
  int underlinePosition = 0, underlineThickness = 0, strikePosition = 0;
};

// `mu` guards the FreeType library handle and both maps. A null entry in `faces` records a file
// that could not be opened.
struct Engine {
  std::mutex mu;
  FT_Library library = nullptr;
  std::map<std::string, LoadedFace*> faces;
  std::map<std::tuple<std::string, LONG, bool, bool>, std::shared_ptr<const RealizedFont>> fonts;
};

// Made on first use and never deleted, so the cached faces stay valid for fonts still held while
// the process exits.
Engine& engine() {
  static auto* e = [] {
    auto* en = new Engine;
    FT_Init_FreeType(&en->library);
    return en;
  }();
  return *e;
}

const LoadedFace* loadFace(Engine& e, const std::string& path) {
  auto it = e.faces.find(path);
  if (it != e.faces.end()) return it->second;
  auto* face = new LoadedFace;
  if (FT_New_Face(e.library, path.c_str(), 0, &face->ft) != 0) {
    delete face;
    // The failure is remembered, so a missing file is not tried again for each size asked for.
    e.faces[path] = nullptr;
    return nullptr;
  }
  // A face that reports 0 units per em is given 2048, because the value is used as a divisor.
  face->unitsPerEm = face->ft->units_per_EM ? face->ft->units_per_EM : 2048;
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face->ft, FT_SFNT_OS2));
  auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face->ft, FT_SFNT_HHEA));
  auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face->ft, FT_SFNT_POST));
  // Each metric falls back to a figure from the face or the em when its table is absent.
  // FreeType's descender is negative below the baseline, hence the change of sign; the `post`
  // underline position is turned round likewise.
  face->winAscent = os2 ? os2->usWinAscent : face->ft->ascender;
  face->winDescent = os2 ? os2->usWinDescent : -face->ft->descender;
  face->avgWidth = os2 ? os2->xAvgCharWidth : face->unitsPerEm / 2;
  face->strikePosition = os2 ? os2->yStrikeoutPosition : face->unitsPerEm / 4;
  face->lineGap = hhea ? hhea->Line_Gap : 0;
  face->maxAdvance = hhea ? hhea->advance_Width_Max : face->unitsPerEm;
  face->underlinePosition = post ? -post->underlinePosition : face->unitsPerEm / 10;
  face->underlineThickness = post ? post->underlineThickness : face->unitsPerEm / 20;
  face->cairo = cairo_ft_font_face_create_for_ft_face(face->ft, 0);
  e.faces[path] = face;
  return face;
}

// Rounds to the nearest pixel: 1854 units at 14 pixels per em of 2048 units is 12.67, so 13.
int scaled(int units, int ppem, int unitsPerEm) {
  return int(std::lround(double(units) * ppem / unitsPerEm));
}

}  // namespace

// Tables for the first 256 code points, filled once by realizeFont, so that ordinary text is
// measured without calling FreeType or cairo.
struct RealizedFont::Faces {
  std::array<unsigned long, 256> glyphs{};
  std::array<int, 256> advances{};
  FT_Face ft = nullptr;
};

// `scaled` is null for the plain font made when no file could be loaded. `faces` belongs to this
// object, but the FT_Face inside it belongs to the engine and must not be freed here.
RealizedFont::~RealizedFont() {
  if (scaled) cairo_scaled_font_destroy(scaled);
  delete faces;
}

unsigned long RealizedFont::glyph(uint32_t cp) const {
  if (cp < 256) return faces->glyphs[cp];
  return FT_Get_Char_Index(faces->ft, cp);
}

// Higher code points are measured anew on each call, with the same rounding as the table, so
// widths stay in whole pixels.
int RealizedFont::advance(uint32_t cp) const {
  if (cp < 256) return faces->advances[cp];
  cairo_glyph_t g = {glyph(cp), 0, 0};
  cairo_text_extents_t ext;
  cairo_scaled_font_glyph_extents(scaled, &g, 1, &ext);
  return int(std::lround(ext.x_advance));
}

void RealizedFont::fill(TEXTMETRICA& tm) const {
  tm = {};
  tm.tmHeight = height;
  tm.tmAscent = ascent;
  tm.tmDescent = descent;
  tm.tmInternalLeading = internalLeading;
  tm.tmExternalLeading = externalLeading;
  tm.tmAveCharWidth = aveWidth;
  tm.tmMaxCharWidth = maxWidth;
  tm.tmWeight = weight;
  tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  tm.tmItalic = italic;
  tm.tmUnderlined = underline;
  tm.tmStruckOut = strikeOut;
  // TMPF_FIXED_PITCH works the opposite way to its name: when set, it says that the pitch varies.
  // It is therefore left out for fixed-pitch fonts.
  tm.tmPitchAndFamily = BYTE((fixedPitch ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE |
                             (fixedPitch ? FF_MODERN : FF_SWISS));
  tm.tmCharSet = ANSI_CHARSET;
}

std::shared_ptr<const RealizedFont> realizeFont(const LOGFONTA& lf, LONG deviceHeight) {
  Family family = familyFor(lf);
  // Only two weights exist: 600 and up uses the bold file and reports FW_BOLD, anything lighter
  // reports FW_NORMAL.
  bool bold = lf.lfWeight >= FW_SEMIBOLD;
  bool italic = lf.lfItalic != 0;
  std::string path = fileFor(family, bold, italic);
  Engine& e = engine();
  // Held until return, so two threads asking for the same font cannot both build it.
  std::lock_guard lock(e.mu);
  // Face name, weight and slant are already folded into the path, so different requests that lead
  // to the same file share one font. Underline and strike-out are in the key because the font
  // carries those flags.
  auto key = std::make_tuple(path, deviceHeight, lf.lfUnderline != 0, lf.lfStrikeOut != 0);
  if (auto it = e.fonts.find(key); it != e.fonts.end()) return it->second;
  const LoadedFace* face = loadFace(e, path);
  auto font = std::make_shared<RealizedFont>();
  font->family = familyName(family);
  font->weight = bold ? FW_BOLD : FW_NORMAL;
  font->italic = italic;
  font->underline = lf.lfUnderline;
  font->strikeOut = lf.lfStrikeOut;
  font->fixedPitch = family == Mono;
  font->faces = new RealizedFont::Faces;
  if (!face) {
    // No font file: metrics of a plain 16-pixel font, and no glyphs.
    font->ppem = 13, font->ascent = 13, font->descent = 3, font->height = 16;
    font->aveWidth = 7, font->maxWidth = 14;
    font->faces->advances.fill(7);
    // The substitute is cached as well, so later requests end at the lookup above.
    e.fonts[key] = font;
    return font;
  }
  // A negative height is the em, a positive one the cell (ascent + descent).
  int cell = face->winAscent + face->winDescent;
  LONG h = deviceHeight == 0 ? kDefaultCellHeight : deviceHeight;
  // With 2048 units per em and a cell of 2288, height 16 gives 14.32, so 14 pixels per em, while
  // height -16 gives 16.
  int ppem = h < 0 ? int(-h) : int(std::lround(double(h) * face->unitsPerEm / cell));
  ppem = std::max(ppem, 1);
  font->ppem = ppem;
  int upem = face->unitsPerEm;
  font->ascent = scaled(face->winAscent, ppem, upem);
  font->descent = scaled(face->winDescent, ppem, upem);
  font->height = font->ascent + font->descent;
  // What the cell has beyond the em: a 16-pixel cell at 14 pixels per em leaves 2. It is held at 0
  // when rounding or the face makes the cell smaller.
  font->internalLeading = std::max(0, font->height - ppem);
  font->externalLeading = std::max(0, scaled(face->lineGap, ppem, upem));
  font->aveWidth = std::max(1, scaled(face->avgWidth, ppem, upem));
  font->maxWidth = std::max(1, scaled(face->maxAdvance, ppem, upem));
  // At small sizes these could round to 0; the minimum of 1 keeps the line visible and its
  // position off the baseline.
  font->underlinePosition = std::max(1, scaled(face->underlinePosition, ppem, upem));
  font->lineThickness = std::max(1, scaled(face->underlineThickness, ppem, upem));
  font->strikePosition = std::max(1, scaled(face->strikePosition, ppem, upem));

  // Glyph outlines hinted fully, edges without antialiasing, advances in
  // whole pixels: the same pixels and widths on every machine.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
  cairo_matrix_t size, identity;
  // The size is carried by the font matrix and the other matrix is the identity, so extents come
  // back in pixels.
  cairo_matrix_init_scale(&size, ppem, ppem);
  cairo_matrix_init_identity(&identity);
  font->scaled = cairo_scaled_font_create(face->cairo, &size, &identity, options);
  cairo_font_options_destroy(options);
  font->faces->ft = face->ft;
  for (uint32_t c = 0; c < 256; ++c) {
    font->faces->glyphs[c] = FT_Get_Char_Index(face->ft, c);
    cairo_glyph_t g = {font->faces->glyphs[c], 0, 0};
    cairo_text_extents_t ext;
    cairo_scaled_font_glyph_extents(font->scaled, &g, 1, &ext);
    font->faces->advances[c] = int(std::lround(ext.x_advance));
  }
  // Control characters take no room.
  for (uint32_t c = 0; c < 32; ++c) font->faces->advances[c] = 0;
  e.fonts[key] = font;
  return font;
}

// Reads UTF-8 but accepts stray Latin-1 bytes, so no input is refused. `offsets`, when given,
// receives the byte position at which each code point starts.
std::vector<uint32_t> decodeText(std::string_view text, std::vector<size_t>* offsets) {
  std::vector<uint32_t> out;
  size_t i = 0;
  while (i < text.size()) {
    auto b = static_cast<unsigned char>(text[i]);
    if (offsets) offsets->push_back(i);
    // A lead byte and its continuation bytes, or else one Latin-1 byte.
    size_t extra = b >= 0xF0 && b < 0xF5 ? 3 : b >= 0xE0 && b < 0xF0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : 0;
    // Keeps the lead byte's payload bits, and each continuation byte then adds six: C3 A9 gives 3
    // << 6 | 0x29 = 0xE9.
    uint32_t cp = extra == 3 ? b & 7u : extra == 2 ? b & 15u : b & 31u;
    bool whole = extra > 0;
    for (size_t k = 1; whole && k <= extra; ++k) {
      // A sequence cut off by the end of the text is not whole, so its lead byte is taken as a
      // single character.
      if (i + k >= text.size()) whole = false;
      else {
        auto c = static_cast<unsigned char>(text[i + k]);
        if ((c & 0xC0) != 0x80) whole = false;
        else cp = cp << 6 | (c & 0x3Fu);
      }
    }
    if (whole) {
      out.push_back(cp);
      i += extra + 1;
    } else {
      // Only the lead byte is consumed and decoding resumes at the next one: E9 followed by a
      // space yields 0xE9 and then the space.
      out.push_back(b);
      ++i;
    }
  }
  return out;
}

// Code points, offsets and advances run in parallel, one entry for each character, and the width
// is the sum of the advances. Code that changes an advance must bring the width up to date.
TextRun layoutText(const RealizedFont& font, std::string_view text) {
  TextRun run;
  run.codePoints = decodeText(text, &run.offsets);
  run.advances.reserve(run.codePoints.size());
  for (uint32_t cp : run.codePoints) {
    int a = font.advance(cp);
    run.advances.push_back(a);
    run.width += a;
  }
  return run;
}

}  // namespace vlm::gdi
