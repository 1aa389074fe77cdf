// The parts of DIBs that the picture readers and writers share.
#pragma once

#include "Bytes.h"
#include "resources/dib.h"
#include "resources/pictures.h"

namespace vlm::res {

constexpr size_t kBitmapFileHeaderSize = 14;
constexpr size_t kCoreHeaderSize = 12;
constexpr size_t kInfoHeaderSize = 40;

// Uncompressed rows of the layout into `out` (sized already); false when
// the rows do not fit in `size` bytes.
bool decodeDibRows(const DibLayout& l, const uint8_t* bits, size_t size, DibImage& out);

inline void writeBitmapInfoHeader(ByteWriter& w, const BitmapInfoHeader& h) {
  w.u32(h.size), w.u32(uint32_t(h.width)), w.u32(uint32_t(h.height)), w.u16(h.planes), w.u16(h.bitCount);
  w.u32(h.compression), w.u32(h.sizeImage), w.u32(uint32_t(h.xPelsPerMeter)), w.u32(uint32_t(h.yPelsPerMeter));
  w.u32(h.clrUsed), w.u32(h.clrImportant);
}

// A colour table entry: blue, green, red and a zero byte.
inline void writeRgbQuad(ByteWriter& w, uint32_t rgb) {
  w.u8(uint8_t(rgb)), w.u8(uint8_t(rgb >> 8)), w.u8(uint8_t(rgb >> 16)), w.u8(0);
}

inline void writePixel24(uint8_t* at, uint32_t rgb) {
  at[0] = uint8_t(rgb), at[1] = uint8_t(rgb >> 8), at[2] = uint8_t(rgb >> 16);
}

}  // namespace vlm::res
