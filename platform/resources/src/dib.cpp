/*
 * Decodes device-independent bitmaps, bare or wrapped as bitmap files, icons and cursors, into
 * top-down arrays of 0xAARRGGBB pixels, and encodes such arrays again. Decoding starts with
 * decodeDibLayout, which checks the header and finds the masks, the palette and the end of the
 * tables; the row decoders rely on its limits and do not repeat them. The container functions only
 * work out where the header and the bits lie. Encoding takes its palette from dibPalette
 * throughout, so the header's colour count, the table and the pixel indices agree.
 */
#include "resources/dib.h"

#include <algorithm>
#include <climits>

#include "bytes.h"
#include "dibrows.h"

namespace vlm::res {

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kCoreHeaderSize = 12;
constexpr size_t kInfoHeaderSize = 40;

bool validBitCount(uint16_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// The value of a colour channel under `mask`, scaled to 8 bits.
uint32_t channel(uint32_t pixel, uint32_t mask) {
  // A missing mask means a missing channel; it must be caught here because __builtin_ctz is
  // undefined for 0.
  if (!mask) return 0;
  int shift = __builtin_ctz(mask);
  uint32_t max = mask >> shift;
  uint32_t v = (pixel & mask) >> shift;
  // Adding max / 2 rounds to nearest. With mask 0x7C00 the maximum is 31, and a field of 16
  // becomes (4080 + 15) / 31 = 132.
  return max == 255 ? v : (v * 255 + max / 2) / max;
}

uint32_t paletteColour(const std::vector<uint32_t>& palette, uint32_t index) {
  // A table may hold fewer colours than the depth can address, so an index beyond it gives black.
  return index < palette.size() ? palette[index] : 0;
}

// Uncompressed rows into pixels.
bool decodeRows(const DibLayout& l, const uint8_t* bits, size_t size, DibImage& out) {
  int bpp = l.header.bitCount;
  size_t stride = dibRowBytes(l.width, bpp);
  // Dividing instead of multiplying stride by height keeps the test free of overflow. Past this
  // point every row lies within the buffer.
  if (stride != 0 && size / stride < size_t(l.height)) return false;
  bool alpha = false;
  for (int row = 0; row < l.height; ++row) {
    const uint8_t* p = bits + stride * size_t(row);
    // Rows are stored bottom-up unless the height was negative; the output always has its top row
    // first.
    int y = l.topDown ? row : l.height - 1 - row;
    uint32_t* dst = &out.pixels[size_t(y) * size_t(l.width)];
    for (int x = 0; x < l.width; ++x) {
      uint32_t v;
      switch (bpp) {
        // The leftmost pixel is in the highest bit: x = 10 reads byte 1, shifted right by 5.
        case 1: v = paletteColour(l.palette, (p[x / 8] >> (7 - x % 8)) & 1); break;
        case 4: v = paletteColour(l.palette, (p[x / 2] >> (x % 2 ? 0 : 4)) & 15); break;
        case 8: v = paletteColour(l.palette, p[x]); break;
        case 16: {
          uint32_t w = uint32_t(p[2 * x] | p[2 * x + 1] << 8);
          v = channel(w, l.masks[0]) << 16 | channel(w, l.masks[1]) << 8 | channel(w, l.masks[2]);
          break;
        }
        case 24: v = uint32_t(p[3 * x] | p[3 * x + 1] << 8 | p[3 * x + 2] << 16); break;
        default: {
          // The top byte is widened before its shift, since shifting it as an int would reach the
          // sign bit.
          uint32_t w = uint32_t(p[4 * x] | p[4 * x + 1] << 8 | p[4 * x + 2] << 16) | uint32_t(p[4 * x + 3]) << 24;
          if (l.header.compression == kBiBitfields) {
            v = channel(w, l.masks[0]) << 16 | channel(w, l.masks[1]) << 8 | channel(w, l.masks[2]);
            if (l.masks[3]) v |= channel(w, l.masks[3]) << 24;
          } else {
            v = w;
          }
          // Many 32-bit images leave the fourth byte zero. One nonzero value is enough to make the
          // image count as having alpha; otherwise it is treated as opaque, not as fully
          // transparent.
          alpha = alpha || (v >> 24) != 0;
        }
      }
      dst[x] = v;
    }
  }
  out.hasAlpha = alpha;
  if (!alpha)
    for (uint32_t& v : out.pixels) v &= 0xFFFFFF;
  return true;
}

// RLE8 and RLE4 rows, bottom-up. Pixels a delta or an early end skip keep
// colour 0; runs past the right edge are cut, rows past the top end it.
bool decodeRle(const DibLayout& l, const uint8_t* bits, size_t size, DibImage& out) {
  bool four = l.header.compression == kBiRle4;
  ByteReader r(bits, size);
  std::fill(out.pixels.begin(), out.pixels.end(), paletteColour(l.palette, 0));
  int x = 0, y = 0;  // y counts rows from the bottom
  auto put = [&](uint32_t index) {
    // Positions outside the image are dropped but x still advances, so a clipped run ends where
    // the data says it does.
    if (x < l.width && y < l.height)
      out.pixels[size_t(l.height - 1 - y) * size_t(l.width) + size_t(x)] = paletteColour(l.palette, index);
    ++x;
  };
  for (;;) {
    // The declarators are evaluated left to right, so count is read before value. Two reads as
    // arguments of one call would have no fixed order.
    uint8_t count = r.u8(), value = r.u8();
    if (!r.ok()) return false;
    if (count > 0) {
      // In RLE4 the value holds two alternating colours: count 5 with 0x3A gives 3, A, 3, A, 3.
      for (int i = 0; i < count; ++i) put(four ? (i % 2 ? value & 15 : value >> 4) : value);
      continue;
    }
    switch (value) {
      case 0: x = 0, ++y; break;  // end of line
      case 1: return true;        // end of bitmap
      case 2: {                   // delta
        uint8_t dx = r.u8(), dy = r.u8();
        if (!r.ok()) return false;
        // The offsets are unsigned, so a delta moves only right and up.
        x += dx, y += dy;
        break;
      }
      default: {  // a literal run, padded to a WORD
        // Codes 0 to 2 are taken above, so a literal run has at least 3 pixels. Five RLE4 pixels
        // take 3 bytes, and one padding byte follows.
        size_t bytes = four ? (value + 1) / 2 : value;
        std::vector<uint8_t> run = r.bytes(bytes);
        if (!r.ok()) return false;
        for (int i = 0; i < value; ++i) put(four ? (i % 2 ? run[i / 2] & 15 : run[i / 2] >> 4) : run[i]);
        if (bytes % 2) r.skip(1);
        if (!r.ok()) return false;
      }
    }
    // Data that fills the last row may omit the end-of-bitmap code.
    if (y >= l.height) return true;
    x = std::min(x, l.width);
  }
}

// The standard colours of a paletted format: black and white; the sixteen
// colours of the first displays; those and a 6 x 6 x 6 cube and 24 greys.
const std::vector<uint32_t>& standardPalette(int bits) {
  static const std::vector<uint32_t> mono = {0x000000, 0xFFFFFF};
  static const std::vector<uint32_t> sixteen = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                                0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                                0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  // 16 + 216 + 24 = 256 entries. The cube steps by 51 from 0 to 255, and the greys run from 10 to
  // 244, leaving black and white to the other parts.
  static const std::vector<uint32_t> full = [] {
    std::vector<uint32_t> p = sixteen;
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b) p.push_back(uint32_t(r * 51) << 16 | uint32_t(g * 51) << 8 | uint32_t(b * 51));
    for (int i = 1; i <= 24; ++i) {
      uint32_t v = uint32_t(i * 255 / 25);
      p.push_back(v << 16 | v << 8 | v);
    }
    return p;
  }();
  // The tables are static, so the returned reference stays valid.
  return bits == 1 ? mono : bits == 4 ? sixteen : full;
}

uint8_t nearest(const std::vector<uint32_t>& palette, uint32_t colour) {
  int best = 0;
  // Compares squared distances in RGB. The strict comparison below gives a tie to the lowest
  // index, and an empty palette yields 0.
  long bestDistance = LONG_MAX;
  for (size_t i = 0; i < palette.size(); ++i) {
    long dr = long((palette[i] >> 16) & 255) - long((colour >> 16) & 255);
    long dg = long((palette[i] >> 8) & 255) - long((colour >> 8) & 255);
    long db = long(palette[i] & 255) - long(colour & 255);
    long d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) bestDistance = d, best = int(i);
    if (d == 0) break;
  }
  return uint8_t(best);
}

// One row of palette indices as RLE8: runs of two or more equal bytes, other
// bytes as literal runs of three or more (shorter ones as runs of one), then
// the end of the line.
void encodeRle8Row(ByteWriter& w, const std::vector<uint8_t>& row) {
  size_t i = 0, n = row.size();
  // Length of the run of equal bytes starting at a position, at least 1 and capped at 255 because
  // the count is stored in one byte.
  auto runAt = [&](size_t at) {
    size_t k = at + 1;
    while (k < n && row[k] == row[at] && k - at < 255) ++k;
    return k - at;
  };
  while (i < n) {
    size_t run = runAt(i);
    if (run >= 2) {
      w.u8(uint8_t(run)), w.u8(row[i]);
      i += run;
      continue;
    }
    // A literal run stops where the next repeat begins. The byte at i starts no repeat, so end
    // moves by at least one and the outer loop makes progress.
    size_t end = i;
    while (end < n && end - i < 255 && runAt(end) < 2) ++end;
    size_t literal = end - i;
    // After a zero byte, 1 and 2 mean end of bitmap and delta, so such short literals cannot be
    // written as a literal run. The row 5 5 5 1 2 3 becomes 3 5, then 0 3 1 2 3 with a 0 for
    // padding, then 0 0.
    if (literal < 3) {
      for (size_t k = i; k < end; ++k) w.u8(1), w.u8(row[k]);
    } else {
      w.u8(0), w.u8(uint8_t(literal));
      w.raw(&row[i], literal);
      if (literal % 2) w.u8(0);
    }
    i = end;
  }
  w.u8(0), w.u8(0);
}

}  // namespace

// Rows are padded to 32 bits: 10 pixels of 24 bits are 240 bits, rounded up to 8 words or 32
// bytes. Multiplying as size_t avoids int overflow for wide rows.
size_t dibRowBytes(int width, int bits) { return (size_t(width) * size_t(bits) + 31) / 32 * 4; }

std::optional<DibLayout> decodeDibLayout(const void* info, size_t size) {
  ByteReader r(info, size);
  DibLayout l;
  BitmapInfoHeader& h = l.header;
  h.size = r.u32();
  if (!r.ok()) return std::nullopt;
  if (h.size == kCoreHeaderSize) {
    // The core header has unsigned 16-bit sizes, so it can't express a top-down image.
    h.width = r.u16(), h.height = r.u16(), h.planes = r.u16(), h.bitCount = r.u16();
  } else if (h.size >= kInfoHeaderSize) {
    auto full = decodeBitmapInfoHeader(info, size);
    if (!full || h.size > size) return std::nullopt;
    h = *full;
    r.seek(h.size);
  } else {
    return std::nullopt;
  }
  // INT32_MIN is refused because its negation below would overflow.
  if (!r.ok() || !validBitCount(h.bitCount) || h.width <= 0 || h.height == 0 || h.height == INT32_MIN)
    return std::nullopt;
  l.width = h.width;
  l.topDown = h.height < 0;
  l.height = l.topDown ? -h.height : h.height;
  // The product is taken in 64 bits, so the limit holds before anything is allocated from these
  // sizes.
  if (int64_t(l.width) * l.height > kMaxDibPixels) return std::nullopt;
  switch (h.compression) {
    case kBiRgb: break;
    case kBiRle8:
    case kBiRle4:
      // Run-length data is only accepted bottom-up and at the depth its compression implies.
      if (l.topDown || h.bitCount != (h.compression == kBiRle8 ? 8 : 4)) return std::nullopt;
      break;
    case kBiBitfields:
      if (h.bitCount != 16 && h.bitCount != 32) return std::nullopt;
      break;
    default: return std::nullopt;
  }
  // Masks: after a plain 40-byte header, inside the newer, longer ones.
  if (h.compression == kBiBitfields) {
    // A second reader fetches the masks at offset 40, leaving r at the end of the header. With a
    // 40-byte header the masks lie outside it, so r then has to step over their 12 bytes to reach
    // the colour table.
    ByteReader m(info, size);
    m.seek(kInfoHeaderSize);
    for (int i = 0; i < (h.size >= 56 ? 4 : 3); ++i) l.masks[i] = m.u32();
    if (!m.ok()) return std::nullopt;
    if (h.size == kInfoHeaderSize) r.skip(12);
  } else if (h.bitCount == 16) {
    // Without explicit masks, 16-bit pixels have five bits per channel and an unused top bit.
    l.masks[0] = 0x7C00, l.masks[1] = 0x03E0, l.masks[2] = 0x001F;
  }
  // The colour table: the colours used, or all of a paletted depth.
  bool core = h.size == kCoreHeaderSize;
  // An 8-bit image with clrUsed 0 has 256 entries, with clrUsed 16 only those 16. Deeper images
  // may carry a table too; it is read past but not kept, since it still shifts the start of the
  // bits.
  size_t colours = !core && h.clrUsed ? h.clrUsed : h.bitCount <= 8 ? size_t(1) << h.bitCount : 0;
  size_t entry = core ? 3 : 4;
  // Tested before the loop, so a huge count cannot grow the palette beyond what the data holds.
  if (colours > r.remaining() / entry) return std::nullopt;
  for (size_t i = 0; i < colours; ++i) {
    // Table entries are stored blue first, with a fourth byte except after a core header.
    uint8_t b = r.u8(), g = r.u8(), red = r.u8();
    if (!core) r.u8();
    if (h.bitCount <= 8) l.palette.push_back(uint32_t(red) << 16 | uint32_t(g) << 8 | b);
  }
  if (!r.ok()) return std::nullopt;
  // Header, masks and colour table together; in a packed bitmap the pixels start at this offset.
  l.infoSize = r.pos();
  return l;
}

std::optional<DibImage> decodeDib(const void* info, size_t infoSize, const void* bits, size_t bitsSize) {
  auto layout = decodeDibLayout(info, infoSize);
  if (!layout || !bits) return std::nullopt;
  DibImage out;
  out.width = layout->width;
  out.height = layout->height;
  // The decoders write by index and never resize, so the full array must exist first.
  out.pixels.assign(size_t(out.width) * size_t(out.height), 0);
  auto p = static_cast<const uint8_t*>(bits);
  uint32_t compression = layout->header.compression;
  bool ok = compression == kBiRle8 || compression == kBiRle4 ? decodeRle(*layout, p, bitsSize, out)
                                                             : decodeRows(*layout, p, bitsSize, out);
  if (!ok) return std::nullopt;
  return out;
}

std::optional<DibImage> decodePackedDib(const void* data, size_t size) {
  auto layout = decodeDibLayout(data, size);
  if (!layout) return std::nullopt;
  auto p = static_cast<const uint8_t*>(data);
  // The layout is needed here just to find the bits; decodeDib works it out again from the same
  // data.
  return decodeDib(data, size, p + layout->infoSize, size - layout->infoSize);
}

std::optional<DibImage> decodeBitmapFile(const void* data, size_t size) {
  ByteReader r(data, size);
  uint8_t b = r.u8(), m = r.u8();
  r.u32(), r.u32();
  uint32_t offBits = r.u32();
  // A successful read proves that 14 bytes were present, so subtracting the file header size below
  // cannot wrap.
  if (!r.ok() || b != 'B' || m != 'M') return std::nullopt;
  auto p = static_cast<const uint8_t*>(data);
  auto layout = decodeDibLayout(p + kFileHeaderSize, size - kFileHeaderSize);
  if (!layout) return std::nullopt;
  // The bits lie where the file header says, or right after the colours
  // when it says nothing.
  size_t start = offBits ? offBits : kFileHeaderSize + layout->infoSize;
  // A gap between the tables and the bits is allowed, an overlap is not.
  if (start < kFileHeaderSize + layout->infoSize || start > size) return std::nullopt;
  return decodeDib(p + kFileHeaderSize, size - kFileHeaderSize, p + start, size - start);
}

std::vector<uint32_t> dibPalette(const DibFormat& format) {
  // Deeper formats store colours directly and have no table. For the others the caller's palette
  // takes precedence over the standard one.
  if (format.bitCount > 8) return {};
  if (!format.palette.empty()) return format.palette;
  return standardPalette(format.bitCount);
}

BitmapInfoHeader dibHeader(int width, int height, const DibFormat& format) {
  BitmapInfoHeader h;
  h.width = width;
  h.height = format.topDown ? -height : height;
  h.bitCount = format.bitCount;
  h.compression = format.compression;
  // The size of compressed bits isn't known until they are encoded, so it stays 0 here;
  // encodePackedDib fills it in.
  h.sizeImage = format.compression == kBiRgb ? uint32_t(dibRowBytes(width, format.bitCount) * size_t(height)) : 0;
  h.clrUsed = format.bitCount <= 8 ? uint32_t(dibPalette(format).size()) : 0;
  return h;
}

std::vector<uint8_t> encodeDibBits(const DibImage& image, const DibFormat& format) {
  std::vector<uint32_t> palette = dibPalette(format);
  int bits = format.bitCount;
  ByteWriter w;
  size_t stride = dibRowBytes(image.width, bits);
  uint32_t lastColour = 0xFFFFFFFF;
  uint8_t lastIndex = 0;
  // Remembers the last match, because neighbouring pixels often share a colour and nearest scans
  // the palette. Callers pass 24-bit colours, so the initial 0xFFFFFFFF cannot match by accident.
  auto indexOf = [&](uint32_t colour) {
    if (colour != lastColour) lastColour = colour, lastIndex = nearest(palette, colour);
    return lastIndex;
  };
  for (int row = 0; row < image.height; ++row) {
    int y = format.topDown ? row : image.height - 1 - row;
    const uint32_t* src = &image.pixels[size_t(y) * size_t(image.width)];
    if (format.compression == kBiRle8) {
      std::vector<uint8_t> indices(size_t(image.width));
      for (int x = 0; x < image.width; ++x) indices[size_t(x)] = indexOf(src[x] & 0xFFFFFF);
      encodeRle8Row(w, indices);
      continue;
    }
    // Starting from zero matters twice: the 1-bit and 4-bit cases OR their indices in, and the
    // padding must have defined contents.
    std::vector<uint8_t> out(stride, 0);
    for (int x = 0; x < image.width; ++x) {
      uint32_t v = src[x];
      switch (bits) {
        case 1: out[size_t(x) / 8] |= uint8_t(indexOf(v & 0xFFFFFF) << (7 - x % 8)); break;
        case 4: out[size_t(x) / 2] |= uint8_t(indexOf(v & 0xFFFFFF) << (x % 2 ? 0 : 4)); break;
        case 8: out[size_t(x)] = indexOf(v & 0xFFFFFF); break;
        case 24: writePixel24(&out[size_t(x) * 3], v); break;
        default:
          writePixel24(&out[size_t(x) * 4], v);
          out[size_t(x) * 4 + 3] = image.hasAlpha ? uint8_t(v >> 24) : 0;
      }
    }
    w.raw(out.data(), out.size());
  }
  // Follows the last row's own end of line, so the data ends 0 0 0 1.
  if (format.compression == kBiRle8) w.u8(0), w.u8(1);
  return w.take();
}

std::vector<uint8_t> encodePackedDib(const DibImage& image, const DibFormat& format) {
  std::vector<uint8_t> bits = encodeDibBits(image, format);
  BitmapInfoHeader h = dibHeader(image.width, image.height, format);
  // Replaces the estimate from dibHeader with the actual length, which matters for compressed
  // bits.
  h.sizeImage = uint32_t(bits.size());
  ByteWriter w;
  writeBitmapInfoHeader(w, h);
  for (uint32_t c : dibPalette(format)) writeRgbQuad(w, c);
  w.raw(bits.data(), bits.size());
  return w.take();
}

std::vector<uint8_t> encodeBitmapFile(const DibImage& image, const DibFormat& format) {
  std::vector<uint8_t> dib = encodePackedDib(image, format);
  size_t colours = dibPalette(format).size();
  ByteWriter w;
  w.u8('B'), w.u8('M');
  w.u32(uint32_t(kFileHeaderSize + dib.size()));
  w.u32(0);
  // Offset of the bits from the start of the file: 14 + 40 + 4 * 256 = 1078 with a full 8-bit
  // palette, 54 without one.
  w.u32(uint32_t(kFileHeaderSize + kInfoHeaderSize + 4 * colours));
  w.raw(dib.data(), dib.size());
  return w.take();
}

std::optional<IconImage> decodeIconImage(const void* data, size_t size) {
  auto layout = decodeDibLayout(data, size);
  // The header counts the colour rows and the mask rows; both are stored
  // bottom-up and uncompressed.
  if (!layout || layout->topDown || layout->height % 2 || layout->header.compression == kBiRle8 ||
      layout->header.compression == kBiRle4)
    return std::nullopt;
  DibLayout colourLayout = *layout;
  // A header height of 64 describes a 32-row icon: 32 colour rows followed by 32 mask rows.
  colourLayout.height = layout->height / 2;
  auto p = static_cast<const uint8_t*>(data);
  size_t rest = size - layout->infoSize;
  IconImage out;
  out.colour.width = colourLayout.width;
  out.colour.height = colourLayout.height;
  out.colour.pixels.assign(size_t(colourLayout.width) * size_t(colourLayout.height), 0);
  if (!decodeRows(colourLayout, p + layout->infoSize, rest, out.colour)) return std::nullopt;
  // decodeRows has just verified that this many bytes are present, so rest - colourBytes cannot
  // wrap.
  size_t colourBytes = dibRowBytes(colourLayout.width, layout->header.bitCount) * size_t(colourLayout.height);
  size_t maskStride = dibRowBytes(colourLayout.width, 1);
  // Stays all zero when the mask is left out.
  out.mask.assign(out.colour.pixels.size(), 0);
  // A 32-bit image with alpha may leave its mask out.
  if (rest - colourBytes < maskStride * size_t(colourLayout.height)) {
    if (!out.colour.hasAlpha) return std::nullopt;
    return out;
  }
  const uint8_t* mask = p + layout->infoSize + colourBytes;
  for (int row = 0; row < colourLayout.height; ++row) {
    int y = colourLayout.height - 1 - row;
    // The packed mask bits are spread to one byte per pixel, 0 or 1, in the same top-down order as
    // the colours.
    for (int x = 0; x < colourLayout.width; ++x)
      out.mask[size_t(y) * size_t(colourLayout.width) + size_t(x)] =
          (mask[maskStride * size_t(row) + size_t(x) / 8] >> (7 - x % 8)) & 1;
  }
  return out;
}

std::optional<IconImage> decodeCursorImage(const void* data, size_t size) {
  ByteReader r(data, size);
  uint16_t hotX = r.u16(), hotY = r.u16();
  if (!r.ok()) return std::nullopt;
  auto image = decodeIconImage(static_cast<const uint8_t*>(data) + 4, size - 4);
  if (!image) return std::nullopt;
  // Keeps the hotspot inside the image: 40 on a 32-pixel-wide cursor becomes 31.
  image->hotX = std::min<int>(hotX, image->colour.width - 1);
  image->hotY = std::min<int>(hotY, image->colour.height - 1);
  return image;
}

std::vector<uint8_t> encodeGroupCursor(const std::vector<GroupCursorEntry>& entries) {
  ByteWriter w;
  // Type 2 marks cursors; decodeGroupCursor insists on it. Each entry then takes 14 bytes.
  w.u16(0), w.u16(2), w.u16(uint16_t(entries.size()));
  for (const GroupCursorEntry& e : entries)
    w.u16(e.width), w.u16(e.height), w.u16(e.planes), w.u16(e.bitCount), w.u32(e.bytesInRes), w.u16(e.id);
  return w.take();
}

std::optional<std::vector<GroupCursorEntry>> decodeGroupCursor(const void* data, size_t size) {
  ByteReader r(data, size);
  uint16_t reserved = r.u16(), type = r.u16(), count = r.u16();
  if (!r.ok() || reserved != 0 || type != 2) return std::nullopt;
  std::vector<GroupCursorEntry> entries;
  // Stops at the first failed read, so a large count in short data does not pile up entries. The
  // check after the loop discards the partial list.
  for (uint16_t i = 0; i < count && r.ok(); ++i) {
    GroupCursorEntry e;
    e.width = r.u16(), e.height = r.u16(), e.planes = r.u16(), e.bitCount = r.u16();
    e.bytesInRes = r.u32(), e.id = r.u16();
    entries.push_back(e);
  }
  if (!r.ok()) return std::nullopt;
  return entries;
}

std::optional<std::vector<CursorFileImage>> parseCursorFile(const void* data, size_t size) {
  ByteReader r(data, size);
  uint16_t reserved = r.u16(), type = r.u16(), count = r.u16();
  if (!r.ok() || reserved != 0 || type != 2 || count == 0) return std::nullopt;
  std::vector<CursorFileImage> images;
  for (uint16_t i = 0; i < count; ++i) {
    uint8_t width = r.u8(), height = r.u8();
    r.u8(), r.u8();
    uint16_t hotX = r.u16(), hotY = r.u16();
    uint32_t bytes = r.u32(), offset = r.u32();
    // The order matters: size - offset is meaningful only once offset is known not to exceed size.
    if (!r.ok() || offset > size || bytes > size - offset) return std::nullopt;
    // Needed for the bit count, which the directory entry doesn't give; it also rejects images
    // with an unusable header.
    auto layout = decodeDibLayout(static_cast<const uint8_t*>(data) + offset, bytes);
    if (!layout) return std::nullopt;
    CursorFileImage img;
    ByteWriter w;
    // A cursor resource begins with its hotspot, which the file keeps in the directory instead.
    // decodeCursorImage expects these 4 bytes, and the entry's size includes them.
    w.u16(hotX), w.u16(hotY);
    w.raw(static_cast<const uint8_t*>(data) + offset, bytes);
    img.image = w.take();
    // A stored 0 means 256, as the field has one byte. The height is doubled to count the mask
    // rows, so a 32-row cursor gets 64. The file has no resource ids, so the id is left 0.
    img.entry = {uint16_t(width ? width : 256), uint16_t(2 * (height ? height : 256)), 1,
                 layout->header.bitCount, uint32_t(img.image.size()), 0};
    images.push_back(std::move(img));
  }
  return images;
}

}  // namespace vlm::res
