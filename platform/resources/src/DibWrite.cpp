// Writing pixels as DIBs and .bmp files.
#include "resources/dib.h"

#include <algorithm>
#include <climits>

#include "Bytes.h"
#include "DibRows.h"

namespace vlm::res {

namespace {

// The standard colours of a paletted format: black and white; the sixteen
// colours of the first displays; those and a 6 x 6 x 6 cube and 24 greys.
const std::vector<uint32_t>& standardPalette(int bits) {
  // The tables are built once, on first use, and handed out by reference. The full one copies the
  // sixteen colours, so it has to be initialised after them; its size is 16 + 216 + 24 = 256,
  // which just fills an 8-bit index.
  static const std::vector<uint32_t> mono = {0x000000, 0xFFFFFF};
  static const std::vector<uint32_t> sixteen = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                                0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                                0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  static const std::vector<uint32_t> full = [] {
    std::vector<uint32_t> p = sixteen;
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b) p.push_back(uint32_t(r * 51) << 16 | uint32_t(g * 51) << 8 | uint32_t(b * 51));
    for (int i = 1; i <= 24; ++i) {
      // The greys run from 10 (255 / 25) to 244 (24 * 255 / 25), leaving out black and white,
      // which the palette already has.
      uint32_t v = uint32_t(i * 255 / 25);
      p.push_back(v << 16 | v << 8 | v);
    }
    return p;
  }();
  return bits == 1 ? mono : bits == 4 ? sixteen : full;
}

// Searches linearly for the smallest squared RGB distance. On a tie the lowest index wins, and an
// exact match ends the search early. An empty palette gives 0.
uint8_t nearest(const std::vector<uint32_t>& palette, uint32_t colour) {
  int best = 0;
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
  // Length of the run of equal bytes starting at a position: at least 1, and capped at 255 because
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
    // The literal stretch grows until a run of two or more begins, the row ends or 255 bytes are
    // collected.
    size_t end = i;
    while (end < n && end - i < 255 && runAt(end) < 2) ++end;
    size_t literal = end - i;
    // A literal can't be shorter than three bytes, since a zero followed by 1 or 2 means end of
    // bitmap or delta to a reader. The row 7 7 7 1 2 3 becomes 03 07, then 00 03 01 02 03 00 with
    // its padding byte, then 00 00.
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

// The writers below take their palette from here, so the colour count in the header, the table
// that is written and the pixel indices agree. Above 8 bits it is empty.
std::vector<uint32_t> dibPalette(const DibFormat& format) {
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
  // The size of compressed rows isn't known before encoding, so it stays 0 here; encodePackedDib
  // puts in the real byte count afterwards.
  h.sizeImage = format.compression == kBiRgb ? uint32_t(dibRowBytes(width, format.bitCount) * size_t(height)) : 0;
  h.clrUsed = format.bitCount <= 8 ? uint32_t(dibPalette(format).size()) : 0;
  return h;
}

// Gives the pixel data alone, without header or palette. Rows are stored bottom-up unless the
// format is top-down, matching the sign of the height that dibHeader writes.
std::vector<uint8_t> encodeDibBits(const DibImage& image, const DibFormat& format) {
  std::vector<uint32_t> palette = dibPalette(format);
  int bits = format.bitCount;
  ByteWriter w;
  size_t stride = dibRowBytes(image.width, bits);
  // Neighbouring pixels often share a colour, so the last palette search is remembered. The
  // starting value can't match a lookup, because colours are masked to 24 bits before they are
  // passed in.
  uint32_t lastColour = 0xFFFFFFFF;
  uint8_t lastIndex = 0;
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
    // Starts as zeros, so the padding at the end of the row is zero and the sub-byte cases can OR
    // their bits in.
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
          // The fourth byte is written as 0 when the image has no alpha, which is how
          // decodeDibRows recognises a picture without it.
          out[size_t(x) * 4 + 3] = image.hasAlpha ? uint8_t(v >> 24) : 0;
      }
    }
    w.raw(out.data(), out.size());
  }
  // The end-of-bitmap code comes once, after the last row's end of line.
  if (format.compression == kBiRle8) w.u8(0), w.u8(1);
  return w.take();
}

std::vector<uint8_t> encodePackedDib(const DibImage& image, const DibFormat& format) {
  std::vector<uint8_t> bits = encodeDibBits(image, format);
  BitmapInfoHeader h = dibHeader(image.width, image.height, format);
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
  w.u32(uint32_t(kBitmapFileHeaderSize + dib.size()));
  w.u32(0);
  // Offset of the pixels from the start of the file: for 16 colours it is 14 + 40 + 4 * 16 = 118.
  w.u32(uint32_t(kBitmapFileHeaderSize + kInfoHeaderSize + 4 * colours));
  w.raw(dib.data(), dib.size());
  return w.take();
}

}  // namespace vlm::res
