// Reading DIBs and .bmp files into pixels.
#include "resources/dib.h"

#include <algorithm>
#include <climits>

#include "Bytes.h"
#include "DibRows.h"

namespace vlm::res {

namespace {

bool validBitCount(uint16_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// The value of a colour channel under `mask`, scaled to 8 bits.
uint32_t channel(uint32_t pixel, uint32_t mask) {
  if (!mask) return 0;
  int shift = __builtin_ctz(mask);
  uint32_t max = mask >> shift;
  uint32_t v = (pixel & mask) >> shift;
  // Rescales to 0..255 with rounding. For mask 0x03E0 the shift is 5 and max is 31, so a field
  // value of 16 gives (16 * 255 + 15) / 31 = 132. An 8-bit field needs no scaling.
  return max == 255 ? v : (v * 255 + max / 2) / max;
}

// An index past the end of a short palette reads as black instead of failing the whole image.
uint32_t paletteColour(const std::vector<uint32_t>& palette, uint32_t index) {
  return index < palette.size() ? palette[index] : 0;
}

// RLE8 and RLE4 rows, bottom-up. Pixels a delta or an early end skip keep
// colour 0; runs past the right edge are cut, rows past the top end it.
bool decodeRle(const DibLayout& l, const uint8_t* bits, size_t size, DibImage& out) {
  bool four = l.header.compression == kBiRle4;
  ByteReader r(bits, size);
  std::fill(out.pixels.begin(), out.pixels.end(), paletteColour(l.palette, 0));
  int x = 0, y = 0;  // y counts rows from the bottom
  // x advances even when the pixel is cut, so the position stays right for the codes that follow.
  // Stream rows count from the bottom while out.pixels starts at the top, hence the flip.
  auto put = [&](uint32_t index) {
    if (x < l.width && y < l.height)
      out.pixels[size_t(l.height - 1 - y) * size_t(l.width) + size_t(x)] = paletteColour(l.palette, index);
    ++x;
  };
  for (;;) {
    // The stream is made of byte pairs: a non-zero count repeats a value, and a zero count makes
    // the value an escape code.
    uint8_t count = r.u8(), value = r.u8();
    if (!r.ok()) return false;
    if (count > 0) {
      // An RLE4 run alternates the two nibbles, high one first: count 5 with value 0x3A gives 3,
      // A, 3, A, 3.
      for (int i = 0; i < count; ++i) put(four ? (i % 2 ? value & 15 : value >> 4) : value);
      continue;
    }
    switch (value) {
      case 0: x = 0, ++y; break;  // end of line
      case 1: return true;        // end of bitmap
      case 2: {                   // delta
        uint8_t dx = r.u8(), dy = r.u8();
        if (!r.ok()) return false;
        x += dx, y += dy;
        break;
      }
      default: {  // a literal run, padded to a WORD
        // RLE4 packs two pixels to a byte, rounded up: 5 pixels take 3 bytes, and the odd byte
        // count then means one padding byte to skip.
        size_t bytes = four ? (value + 1) / 2 : value;
        std::vector<uint8_t> run = r.bytes(bytes);
        if (!r.ok()) return false;
        for (int i = 0; i < value; ++i) put(four ? (i % 2 ? run[i / 2] & 15 : run[i / 2] >> 4) : run[i]);
        if (bytes % 2) r.skip(1);
        if (!r.ok()) return false;
      }
    }
    // Going past the top row finishes the image, so a stream without an end-of-bitmap code still
    // succeeds if it fills the rows and ends the last one.
    if (y >= l.height) return true;
    // Holding x at the right edge keeps it from growing without limit when a stream sends run
    // after run with no end of line.
    x = std::min(x, l.width);
  }
}

}  // namespace

// Rounds a row up to whole 32-bit units: 3 pixels of 24 bits are 72 bits, so (72 + 31) / 32 * 4 =
// 12 bytes. The sum is done in size_t, so wide rows don't overflow an int.
size_t dibRowBytes(int width, int bits) { return (size_t(width) * size_t(bits) + 31) / 32 * 4; }

// Uncompressed rows into pixels.
bool decodeDibRows(const DibLayout& l, const uint8_t* bits, size_t size, DibImage& out) {
  int bpp = l.header.bitCount;
  size_t stride = dibRowBytes(l.width, bpp);
  // Dividing instead of multiplying stride by height avoids overflow. Once this passes, every row
  // read below lies within size, and decodeIconImage relies on that for its own subtraction.
  if (stride != 0 && size / stride < size_t(l.height)) return false;
  bool alpha = false;
  for (int row = 0; row < l.height; ++row) {
    const uint8_t* p = bits + stride * size_t(row);
    int y = l.topDown ? row : l.height - 1 - row;
    uint32_t* dst = &out.pixels[size_t(y) * size_t(l.width)];
    for (int x = 0; x < l.width; ++x) {
      uint32_t v;
      switch (bpp) {
        // The leftmost pixel sits in the highest bit of its byte, so x = 0 shifts by 7 and x = 7
        // by 0.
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
          // The top byte is widened to unsigned before the shift; as an int, a value of 128 or
          // more would be shifted into the sign bit.
          uint32_t w = uint32_t(p[4 * x] | p[4 * x + 1] << 8 | p[4 * x + 2] << 16) | uint32_t(p[4 * x + 3]) << 24;
          if (l.header.compression == kBiBitfields) {
            v = channel(w, l.masks[0]) << 16 | channel(w, l.masks[1]) << 8 | channel(w, l.masks[2]);
            if (l.masks[3]) v |= channel(w, l.masks[3]) << 24;
          } else {
            v = w;
          }
          // One non-zero top byte anywhere marks the whole image as having alpha. With none, the
          // byte is taken as unused and cleared below.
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

// Reads header, masks and colour table in that order with one cursor, so that its final position
// is where the pixel data of a packed DIB begins. Anything the row decoders could not handle is
// refused here, and they don't check it again.
std::optional<DibLayout> decodeDibLayout(const void* info, size_t size) {
  ByteReader r(info, size);
  DibLayout l;
  BitmapInfoHeader& h = l.header;
  h.size = r.u32();
  if (!r.ok()) return std::nullopt;
  // The 12-byte header has unsigned 16-bit sizes, so it can't describe a top-down image, and it
  // holds no compression or colour count.
  if (h.size == kCoreHeaderSize) {
    h.width = r.u16(), h.height = r.u16(), h.planes = r.u16(), h.bitCount = r.u16();
  } else if (h.size >= kInfoHeaderSize) {
    auto full = decodeBitmapInfoHeader(info, size);
    if (!full || h.size > size) return std::nullopt;
    h = *full;
    // Longer headers are skipped by their own stated size, which was checked against the input
    // just above.
    r.seek(h.size);
  } else {
    return std::nullopt;
  }
  // INT32_MIN is refused because negating it for a top-down image would overflow.
  if (!r.ok() || !validBitCount(h.bitCount) || h.width <= 0 || h.height == 0 || h.height == INT32_MIN)
    return std::nullopt;
  l.width = h.width;
  l.topDown = h.height < 0;
  l.height = l.topDown ? -h.height : h.height;
  // The product is taken in 64 bits, before the callers allocate pixels from these dimensions.
  if (int64_t(l.width) * l.height > kMaxDibPixels) return std::nullopt;
  switch (h.compression) {
    case kBiRgb: break;
    case kBiRle8:
    case kBiRle4:
      if (l.topDown || h.bitCount != (h.compression == kBiRle8 ? 8 : 4)) return std::nullopt;
      break;
    case kBiBitfields:
      if (h.bitCount != 16 && h.bitCount != 32) return std::nullopt;
      break;
    default: return std::nullopt;
  }
  // Masks: after a plain 40-byte header, inside the newer, longer ones.
  if (h.compression == kBiBitfields) {
    ByteReader m(info, size);
    m.seek(kInfoHeaderSize);
    // The fourth mask, for alpha, is read only when the header is long enough to hold it: 40 + 4 *
    // 4 = 56 bytes.
    for (int i = 0; i < (h.size >= 56 ? 4 : 3); ++i) l.masks[i] = m.u32();
    if (!m.ok()) return std::nullopt;
    if (h.size == kInfoHeaderSize) r.skip(12);
  } else if (h.bitCount == 16) {
    l.masks[0] = 0x7C00, l.masks[1] = 0x03E0, l.masks[2] = 0x001F;
  }
  // The colour table: the colours used, or all of a paletted depth.
  bool core = h.size == kCoreHeaderSize;
  // Above 8 bits a table may still be present when clrUsed says so. Its entries are read to move
  // past them but not kept.
  size_t colours = !core && h.clrUsed ? h.clrUsed : h.bitCount <= 8 ? size_t(1) << h.bitCount : 0;
  size_t entry = core ? 3 : 4;
  // Checked before the loop so that a huge clrUsed can't make it grow the palette beyond what the
  // input holds.
  if (colours > r.remaining() / entry) return std::nullopt;
  for (size_t i = 0; i < colours; ++i) {
    uint8_t b = r.u8(), g = r.u8(), red = r.u8();
    if (!core) r.u8();
    if (h.bitCount <= 8) l.palette.push_back(uint32_t(red) << 16 | uint32_t(g) << 8 | b);
  }
  if (!r.ok()) return std::nullopt;
  l.infoSize = r.pos();
  return l;
}

std::optional<DibImage> decodeDib(const void* info, size_t infoSize, const void* bits, size_t bitsSize) {
  auto layout = decodeDibLayout(info, infoSize);
  if (!layout || !bits) return std::nullopt;
  DibImage out;
  out.width = layout->width;
  out.height = layout->height;
  out.pixels.assign(size_t(out.width) * size_t(out.height), 0);
  auto p = static_cast<const uint8_t*>(bits);
  uint32_t compression = layout->header.compression;
  bool ok = compression == kBiRle8 || compression == kBiRle4 ? decodeRle(*layout, p, bitsSize, out)
                                                             : decodeDibRows(*layout, p, bitsSize, out);
  if (!ok) return std::nullopt;
  return out;
}

// The subtraction can't wrap, because a layout is returned only when infoSize bytes were really
// read from the data.
std::optional<DibImage> decodePackedDib(const void* data, size_t size) {
  auto layout = decodeDibLayout(data, size);
  if (!layout) return std::nullopt;
  auto p = static_cast<const uint8_t*>(data);
  return decodeDib(data, size, p + layout->infoSize, size - layout->infoSize);
}

std::optional<DibImage> decodeBitmapFile(const void* data, size_t size) {
  ByteReader r(data, size);
  uint8_t b = r.u8(), m = r.u8();
  r.u32(), r.u32();
  uint32_t offBits = r.u32();
  if (!r.ok() || b != 'B' || m != 'M') return std::nullopt;
  auto p = static_cast<const uint8_t*>(data);
  auto layout = decodeDibLayout(p + kBitmapFileHeaderSize, size - kBitmapFileHeaderSize);
  if (!layout) return std::nullopt;
  // The bits lie where the file header says, or right after the colours
  // when it says nothing.
  size_t start = offBits ? offBits : kBitmapFileHeaderSize + layout->infoSize;
  // Pixel data may start later than the end of the colours but not inside the headers. With a
  // 40-byte header and 256 colours the earliest start is 14 + 40 + 1024 = 1078.
  if (start < kBitmapFileHeaderSize + layout->infoSize || start > size) return std::nullopt;
  return decodeDib(p + kBitmapFileHeaderSize, size - kBitmapFileHeaderSize, p + start, size - start);
}

}  // namespace vlm::res
