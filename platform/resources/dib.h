// Device-independent bitmaps: the pixels of a DIB (bitmap resources, .bmp
// files, the colour part of icon and cursor images, the DIBs programs hand to
// the drawing functions) read into plain 32-bit pixels, and pixels written
// back as a DIB or a .bmp file.
//
// Every reader is bounded: the header, colour table, masks and rows must lie
// within the bytes given, a compressed image never writes outside its rows,
// and a picture has at most kMaxDibPixels pixels. What does not fit is
// refused (nothing).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "resources/pictures.h"

namespace vlm::res {

enum : uint32_t { kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3 };

// The largest picture read: 16M pixels (4096 x 4096), far above anything the
// system draws, so a header cannot make a reader allocate without bound.
constexpr int64_t kMaxDibPixels = int64_t(1) << 24;

// Pixels top row first, 0xAARRGGBB; the alpha byte counts only when
// hasAlpha (32-bit images whose alpha bytes are not all zero).
struct DibImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  bool hasAlpha = false;
  bool operator==(const DibImage&) const = default;
};

// The layout a DIB header announces: what the reader needs to find and
// decode the rows. `palette` holds 0xRRGGBB entries.
struct DibLayout {
  BitmapInfoHeader header;  // a core header is widened to this form
  int width = 0;
  int height = 0;  // always positive
  bool topDown = false;
  size_t infoSize = 0;  // header, masks and colour table: where packed bits start
  std::vector<uint32_t> palette;
  uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha of 16- and 32-bit images
};

// Bytes of one uncompressed row of `width` pixels at `bits` per pixel,
// padded to a DWORD.
size_t dibRowBytes(int width, int bits);

// The header (BITMAPCOREHEADER of 12 bytes or BITMAPINFOHEADER of 40 and
// more) with its masks and colour table, within `size` bytes.
std::optional<DibLayout> decodeDibLayout(const void* info, size_t size);
// The rows of a DIB whose header and colours are `info` and whose bits lie
// apart (as CreateDIBitmap and StretchDIBits get them).
std::optional<DibImage> decodeDib(const void* info, size_t infoSize, const void* bits, size_t bitsSize);
// A packed DIB: header, colours and bits one after the other (bitmap
// resources, a .bmp file without its file header).
std::optional<DibImage> decodePackedDib(const void* data, size_t size);
// A .bmp file: the 14-byte file header ("BM", size, offset of the bits) and
// a packed DIB.
std::optional<DibImage> decodeBitmapFile(const void* data, size_t size);

// How pixels are written: 1, 4, 8, 24 or 32 bits; RLE8 for 8 bits only. For
// 1, 4 and 8 bits each pixel takes the nearest colour of `palette` (black
// and white, or the standard 16 or 256 colours, when it is empty).
struct DibFormat {
  uint16_t bitCount = 24;
  uint32_t compression = kBiRgb;
  bool topDown = false;
  std::vector<uint32_t> palette;
};

// The palette a paletted format uses for `bitCount`.
std::vector<uint32_t> dibPalette(const DibFormat& format);
// The header for an image of that size and format; sizeImage is left for
// the caller when compressed.
BitmapInfoHeader dibHeader(int width, int height, const DibFormat& format);
// The rows alone (bottom row first unless topDown).
std::vector<uint8_t> encodeDibBits(const DibImage& image, const DibFormat& format);
// Header, colour table and rows.
std::vector<uint8_t> encodePackedDib(const DibImage& image, const DibFormat& format);
// A whole .bmp file.
std::vector<uint8_t> encodeBitmapFile(const DibImage& image, const DibFormat& format);

// An icon or cursor image: the colour DIB and the AND mask (1 = the screen
// shows through), both width x height; a cursor's image starts with its hot
// spot.
struct IconImage {
  DibImage colour;
  std::vector<uint8_t> mask;  // one byte per pixel, top row first
  int hotX = 0;
  int hotY = 0;
  bool operator==(const IconImage&) const = default;
};
std::optional<IconImage> decodeIconImage(const void* data, size_t size);
std::optional<IconImage> decodeCursorImage(const void* data, size_t size);

// RT_GROUP_CURSOR: like an icon group, but each entry gives the image's
// width, its doubled height, planes and bit count as WORDs.
struct GroupCursorEntry {
  uint16_t width = 0;
  uint16_t height = 0;  // colour and mask: twice the cursor's height
  uint16_t planes = 1;
  uint16_t bitCount = 0;
  uint32_t bytesInRes = 0;
  uint16_t id = 0;
  bool operator==(const GroupCursorEntry&) const = default;
};
std::vector<uint8_t> encodeGroupCursor(const std::vector<GroupCursorEntry>& entries);
std::optional<std::vector<GroupCursorEntry>> decodeGroupCursor(const void* data, size_t size);

// The images of a .cur file, each with its hot spot put in front as RT_CURSOR
// stores it.
struct CursorFileImage {
  GroupCursorEntry entry;
  std::vector<uint8_t> image;
};
std::optional<std::vector<CursorFileImage>> parseCursorFile(const void* data, size_t size);

}  // namespace vlm::res
