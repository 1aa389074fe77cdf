// ICON, CURSOR and BITMAP statements. A picture comes from an .ico, .cur or
// .bmp file, or is drawn in the script itself:
//
//   IDI_DOCUMENT ICON
//   BEGIN
//       COLOR ".", TRANSPARENT
//       COLOR "#", 0x000000
//       COLOR "r", 0xC00000
//       "..####.."
//       ".#rrrr#."
//       ...
//   END
//
// Each COLOR gives one character a colour (0xRRGGBB; TRANSPARENT in icons
// only), each string is a row of pixels, top row first, all rows as wide as
// the first. A drawn cursor names its hot spot with HOTSPOT x, y (default
// 0, 0).
#include <map>

#include "resources/dib.h"

#include "ResourceTypes.h"
#include "ScriptContext.h"
#include "StringLiteral.h"

namespace vlm::rc {

namespace {

// A toolbar's strip of pictures is wider than any single picture is tall.
constexpr size_t kMaxWidth = 1024;
constexpr size_t kMaxSide = 256;
constexpr uint32_t kBlack = 0x000000;

// Files the images under fresh ids, then adds the group under the resource's name. An entry needs
// its id before it is copied into entries, since the group is encoded from those copies.
void addIconGroup(ScriptContext& ctx, const ResourceKey& name, uint16_t language,
                  std::vector<std::pair<res::GroupIconEntry, std::vector<uint8_t>>> images, SourcePos pos) {
  std::vector<res::GroupIconEntry> entries;
  for (auto& [entry, image] : images) {
    entry.id = ctx.out.nextIconId();
    entries.push_back(entry);
    ctx.out.add(ResourceKey::of(kIconType), ResourceKey::of(entry.id), language, std::move(image), pos);
  }
  ctx.out.add(ResourceKey::of(kGroupIconType), name, language, res::encodeGroupIcon(entries), pos);
}

}  // namespace

// Works in two steps: the loop collects and checks colours and rows, then the rows are turned into
// palette indices. COLOR lines and rows may be mixed, but a character has to be defined before the
// first row that uses it. The transparent list is filled only when icon is set. A null hotSpot
// turns the HOTSPOT keyword off; otherwise the pair keeps the caller's values if the statement is
// missing.
res::Picture parsePicture(ScriptContext& ctx, bool icon, std::pair<int, int>* hotSpot) {
  TokenStream& in = ctx.in;
  res::Picture p;
  std::map<char, int> index;  // character -> palette index, -1 transparent
  std::vector<std::string> rows;
  SourcePos start = in.peek().pos;
  in.expectBegin();
  // Returns the index of a colour, adding it on first use, so two characters with the same colour
  // share an entry. The limit of 256 keeps an index within the uint8_t of a pixel.
  auto paletteIndex = [&](uint32_t colour) {
    for (size_t i = 0; i < p.palette.size(); ++i)
      if (p.palette[i] == colour) return int(i);
    if (p.palette.size() == 256) in.fail("a picture has at most 256 colours");
    p.palette.push_back(colour);
    return int(p.palette.size() - 1);
  };
  while (!in.acceptEnd()) {
    if (hotSpot && in.acceptKeyword("HOTSPOT")) {
      hotSpot->first = int(in.word("the hot spot's x"));
      in.expectPunct(",");
      hotSpot->second = int(in.word("the hot spot's y"));
      continue;
    }
    if (in.acceptKeyword("COLOR")) {
      const Token& key = in.string("a character in quotes");
      std::string k = narrowValue(key);
      if (k.size() != 1) throw CompileError(key.pos, "a colour is named by exactly one character");
      if (index.count(k[0])) throw CompileError(key.pos, "colour '" + k + "' is already defined");
      in.expectPunct(",");
      if (in.isKeyword("TRANSPARENT")) {
        if (!icon) in.fail("only icons have transparent pixels");
        in.next();
        index[k[0]] = -1;
      } else {
        SourcePos at = in.peek().pos;
        uint32_t colour = in.number("a colour 0xRRGGBB or TRANSPARENT");
        if (colour > 0xFFFFFF) throw CompileError(at, "a colour is 0xRRGGBB");
        index[k[0]] = paletteIndex(colour);
      }
      continue;
    }
    const Token& row = in.string("COLOR, a row of pixels in quotes or END");
    std::string r = narrowValue(row);
    if (r.empty() || r.size() > kMaxWidth) throw CompileError(row.pos, "a row has 1 to 1024 pixels");
    if (!rows.empty() && r.size() != rows[0].size())
      throw CompileError(row.pos, "this row has " + std::to_string(r.size()) + " pixels, the first has " +
                                      std::to_string(rows[0].size()));
    // After this check index[c] below always finds an entry; without it, operator[] would add
    // unknown characters with index 0.
    for (char c : r)
      if (!index.count(c)) throw CompileError(row.pos, std::string("no COLOR for '") + c + "'");
    // Tested before the row is stored, so row 256 is accepted and row 257 refused.
    if (rows.size() == kMaxSide) throw CompileError(row.pos, "a picture has at most 256 rows");
    rows.push_back(r);
  }
  if (rows.empty()) throw CompileError(start, "a picture needs at least one row");
  // Positions count from 0, so a cursor 32 wide takes an x of 0 to 31. The check waits for the end
  // because HOTSPOT may come before the rows.
  if (hotSpot && (hotSpot->first >= int(rows[0].size()) || hotSpot->second >= int(rows.size())))
    throw CompileError(start, "the hot spot lies outside the cursor");
  p.width = int(rows[0].size());
  p.height = int(rows.size());
  // See-through pixels are black in the colour part, so the mask alone decides.
  bool anyTransparent = false;
  for (auto& [c, i] : index) anyTransparent = anyTransparent || i < 0;
  // Black is looked up or added, so a picture with transparency and 256 other colours fails here.
  // With '.' transparent, '#' black and 'r' 0xC00000, defined in that order, black is index 0 and
  // ".#r" becomes the pixels 0, 0, 1 with transparent 1, 0, 0.
  int black = anyTransparent ? paletteIndex(kBlack) : 0;
  for (const std::string& r : rows)
    for (char c : r) {
      int i = index[c];
      p.pixels.push_back(uint8_t(i < 0 ? black : i));
      if (icon) p.transparent.push_back(i < 0 ? 1 : 0);
    }
  return p;
}

// A string after the options names a file, which may hold several images; anything else is read as
// a drawing and gives one.
void parseIcon(ScriptContext& ctx, const ResourceKey& name, SourcePos pos) {
  TokenStream& in = ctx.in;
  uint16_t language = parseResourceOptions(ctx);
  std::vector<std::pair<res::GroupIconEntry, std::vector<uint8_t>>> images;
  if (in.isString()) {
    const Token& file = in.next();
    std::vector<uint8_t> data = ctx.readNamedFile(file);
    auto parsed = res::parseIconFile(data.data(), data.size());
    if (!parsed) throw CompileError(file.pos, "'" + narrowValue(file) + "' is not an icon file");
    for (auto& image : *parsed) images.emplace_back(image.entry, std::move(image.image));
  } else {
    res::Picture picture = parsePicture(ctx, true);
    std::vector<uint8_t> image = res::encodeIconImage(picture);
    // The id 0 is replaced in addIconGroup(). The size is read before emplace_back() runs, so
    // moving image in the same call does not affect it.
    images.emplace_back(res::groupEntryFor(picture, uint32_t(image.size()), 0), std::move(image));
  }
  addIconGroup(ctx, name, language, std::move(images), pos);
}

// Adds a single resource, without the group and ids of icons and cursors. A drawing is parsed with
// icon false, so TRANSPARENT is refused.
void parseBitmap(ScriptContext& ctx, const ResourceKey& name, SourcePos pos) {
  TokenStream& in = ctx.in;
  uint16_t language = parseResourceOptions(ctx);
  std::vector<uint8_t> dib;
  if (in.isString()) {
    const Token& file = in.next();
    std::vector<uint8_t> data = ctx.readNamedFile(file);
    auto parsed = res::dibFromBitmapFile(data.data(), data.size());
    if (!parsed) throw CompileError(file.pos, "'" + narrowValue(file) + "' is not a bitmap file");
    dib = std::move(*parsed);
  } else {
    dib = res::encodeDib(parsePicture(ctx, false));
  }
  ctx.out.add(ResourceKey::of(kBitmapType), name, language, std::move(dib), pos);
}

// Both sources fill entries and images in step, so entries[i] describes images[i] when the loop at
// the end numbers and adds them.
void parseCursor(ScriptContext& ctx, const ResourceKey& name, SourcePos pos) {
  TokenStream& in = ctx.in;
  uint16_t language = parseResourceOptions(ctx);
  std::vector<res::GroupCursorEntry> entries;
  std::vector<std::vector<uint8_t>> images;
  if (in.isString()) {
    const Token& file = in.next();
    std::vector<uint8_t> data = ctx.readNamedFile(file);
    auto parsed = res::parseCursorFile(data.data(), data.size());
    if (!parsed) throw CompileError(file.pos, "'" + narrowValue(file) + "' is not a cursor file");
    for (auto& image : *parsed) entries.push_back(image.entry), images.push_back(std::move(image.image));
  } else {
    // RT_CURSOR holds the hot spot, then the image as an icon stores it.
    std::pair<int, int> hot{0, 0};
    res::Picture picture = parsePicture(ctx, true, &hot);
    // Two 16-bit values, low byte first: a hot spot of 300, 5 gives the bytes 44, 1, 5, 0.
    std::vector<uint8_t> image = {uint8_t(hot.first), uint8_t(hot.first >> 8), uint8_t(hot.second),
                                  uint8_t(hot.second >> 8)};
    std::vector<uint8_t> dib = res::encodeIconImage(picture);
    image.insert(image.end(), dib.begin(), dib.end());
    // The height is doubled because colour rows and mask rows are counted together, so 32 rows are
    // entered as 64. The size includes the four hot spot bytes, and the id 0 is replaced below.
    entries.push_back({uint16_t(picture.width), uint16_t(2 * picture.height), 1, res::pictureBitCount(picture),
                       uint32_t(image.size()), 0});
    images.push_back(std::move(image));
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    // Cursor images take their numbers from the same counter as icon images.
    entries[i].id = ctx.out.nextIconId();
    ctx.out.add(ResourceKey::of(kCursorType), ResourceKey::of(entries[i].id), language, std::move(images[i]), pos);
  }
  ctx.out.add(ResourceKey::of(kGroupCursorType), name, language, res::encodeGroupCursor(entries), pos);
}

}  // namespace vlm::rc
