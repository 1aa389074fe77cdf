// Copying blocks of pixels with a ternary raster operation, stretched or
// mirrored to the destination; used by BitBlt, StretchBlt, PatBlt,
// StretchDIBits and icons.
#pragma once

#include <optional>
#include <vector>

#include "DeviceContext.h"
#include "resources/dib.h"

namespace vlm::gdi {

// A copy of source pixels (0x00RRGGBB, top row first).
struct SourcePixels {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Whether a raster operation reads the source.
bool usesSource(DWORD rop);

// Fills the destination corners d0..d1 (device units, d1 exclusive; a corner
// may lie either side, which mirrors) from the source corners s0..s1 (in the
// source's pixels), nearest pixel, through `rop` with the pattern colour.
// `source` may be null when the operation does not read it.
void stretchPixels(const Canvas& dst, POINT d0, POINT d1, const SourcePixels* source, POINT s0, POINT s1,
                   DWORD rop, uint32_t pattern);

// The pixels of a bitmap; those of a device context's surface.
SourcePixels copyOf(const Image& image);

// Null when the image cannot be made (see Image::create).
std::shared_ptr<Image> imageOf(const res::DibImage& dib);
res::DibImage dibOf(const Image& image);

// The bytes of a program's BITMAPINFO: header, masks and colour table; 0
// when the header is not one of a DIB.
size_t programInfoSize(const BITMAPINFO* info);
// A DIB the program hands over: its header and colours at `info`, its rows
// at `bits`. Only DIB_RGB_COLORS is understood.
std::optional<res::DibImage> programDib(const BITMAPINFO* info, const void* bits, UINT usage);

}  // namespace vlm::gdi
