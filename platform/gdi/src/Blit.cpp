/*
 * Combines pixels on a canvas by raster operation, and turns pictures from one form into another
 * for the bitmap calls. A program's BITMAPINFO is measured by programInfoSize() and decoded by
 * programDib(); the result can become an image through imageOf(), and dibOf() goes the other way
 * by way of copyOf(). Pixels are 0x00RRGGBB with the top row first, and the unused top byte is
 * masked off in these conversions.
 */
#include "Blit.h"

#include <algorithm>
#include <cmath>

#include "ImageImpl.h"
#include "Raster.h"

namespace vlm::gdi {

bool usesSource(DWORD rop) {
  uint8_t t = uint8_t(rop >> 16);
  // Compares the operation's results for source bits 1 and 0. SRCCOPY (CC) gives 33 against 0 and
  // needs a source; PATCOPY (F0) gives 30 both times and does not.
  return ((t >> 2) & 0x33) != (t & 0x33);
}

void stretchPixels(const Canvas& dst, POINT d0, POINT d1, const SourcePixels* source, POINT s0, POINT s1,
                   DWORD rop, uint32_t pattern) {
  // Also keeps the divisions by dw and dh below from dividing by zero.
  if (dst.empty() || d0.x == d1.x || d0.y == d1.y) return;
  if (source && (s0.x == s1.x || s0.y == s1.y)) return;
  uint8_t table = uint8_t(rop >> 16);
  RECT area = normalized({d0.x, d0.y, d1.x, d1.y});
  Rgn visible(area);
  visible.intersect(dst.allowed);
  // These keep their sign, so a target given right to left mirrors the picture.
  double dw = d1.x - d0.x, dh = d1.y - d0.y;
  for (const RECT& r : visible.rects())
    for (LONG y = r.top; y < r.bottom; ++y) {
      uint32_t* row = dst.row(y);
      LONG sy = 0;
      if (source) {
        // Maps the pixel's centre back to the source: with 2 rows stretched to 4, y = 1 gives
        // 0.75, row 0, and y = 2 gives 1.25, row 1. floor() takes -0.3 to -1, which is then
        // skipped; a cast would make it row 0.
        sy = LONG(std::floor(s0.y + (y + 0.5 - d0.y) / dh * (s1.y - s0.y)));
        if (sy < 0 || sy >= source->height) continue;
      }
      for (LONG x = r.left; x < r.right; ++x) {
        uint32_t s = 0;
        if (source) {
          LONG sx = LONG(std::floor(s0.x + (x + 0.5 - d0.x) / dw * (s1.x - s0.x)));
          if (sx < 0 || sx >= source->width) continue;
          s = source->at(int(sx), int(sy));
        }
        row[x] = rop3(table, pattern, s, row[x]);
      }
    }
}

SourcePixels copyOf(const Image& image) {
  SourcePixels out;
  out.width = image.width();
  out.height = image.height();
  out.pixels.resize(size_t(out.width) * size_t(out.height));
  for (int y = 0; y < out.height; ++y) {
    const uint32_t* row = image.row(y);
    for (int x = 0; x < out.width; ++x) out.pixels[size_t(y) * size_t(out.width) + size_t(x)] = row[x] & 0xFFFFFF;
  }
  return out;
}

std::shared_ptr<Image> imageOf(const res::DibImage& dib) {
  auto image = Image::create(dib.width, dib.height);
  if (!image) return nullptr;
  Image::Impl& p = pixelsOf(*image);
  p.beginDirect();
  for (int y = 0; y < dib.height; ++y)
    for (int x = 0; x < dib.width; ++x) p.row(y)[x] = dib.pixels[size_t(y) * size_t(dib.width) + size_t(x)] & 0xFFFFFF;
  p.endDirect();
  return image;
}

res::DibImage dibOf(const Image& image) {
  SourcePixels s = copyOf(image);
  res::DibImage out;
  out.width = s.width;
  out.height = s.height;
  out.pixels = std::move(s.pixels);
  return out;
}

// The bytes of header, masks and colour table together, or 0 for a header that is not accepted. An
// 8-bit DIB with the plain header and a full table takes 40 + 4 * 256 = 1064.
size_t programInfoSize(const BITMAPINFO* info) {
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize == sizeof(BITMAPCOREHEADER)) {
    auto* core = reinterpret_cast<const BITMAPCOREHEADER*>(info);
    return h.biSize + (core->bcBitCount <= 8 ? 3 * (size_t(1) << core->bcBitCount) : 0);
  }
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > 1024 || h.biBitCount > 32) return 0;
  size_t size = h.biSize;
  // The three colour masks follow the plain header; longer headers have them inside.
  if (h.biCompression == BI_BITFIELDS && h.biSize == sizeof(BITMAPINFOHEADER)) size += 12;
  size_t colours = h.biClrUsed ? h.biClrUsed : h.biBitCount <= 8 ? size_t(1) << h.biBitCount : 0;
  if (colours > 256) return 0;
  return size + 4 * colours;
}

std::optional<res::DibImage> programDib(const BITMAPINFO* info, const void* bits, UINT usage) {
  if (!info || !bits || usage != DIB_RGB_COLORS) return std::nullopt;
  size_t infoSize = programInfoSize(info);
  if (!infoSize) return std::nullopt;
  // The program gives a pointer without a length, so the layout is read first to work out how many
  // bytes of bits there must be.
  auto layout = res::decodeDibLayout(info, infoSize);
  if (!layout) return std::nullopt;
  // Rows as many as the header says; compressed ones as long as it says.
  size_t bitsSize = layout->header.compression == BI_RLE8 || layout->header.compression == BI_RLE4
                        ? layout->header.sizeImage
                        : res::dibRowBytes(layout->width, layout->header.bitCount) * size_t(layout->height);
  return res::decodeDib(info, infoSize, bits, bitsSize);
}

}  // namespace vlm::gdi
