// Pictures in resource modules: device-independent bitmaps (RT_BITMAP, a
// BITMAPINFOHEADER, the palette and the rows bottom-up), icon images (RT_ICON,
// the same with the height doubled and a 1-bit mask after the colours) and
// icon groups (RT_GROUP_ICON); and the icon and bitmap files they come from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace vlm::res {

struct BitmapInfoHeader {
  uint32_t size = 40;
  int32_t width = 0;
  int32_t height = 0;
  uint16_t planes = 1;
  uint16_t bitCount = 0;
  uint32_t compression = 0;
  uint32_t sizeImage = 0;
  int32_t xPelsPerMeter = 0;
  int32_t yPelsPerMeter = 0;
  uint32_t clrUsed = 0;
  uint32_t clrImportant = 0;
};
std::optional<BitmapInfoHeader> decodeBitmapInfoHeader(const void* data, size_t size);

// A small paletted picture as drawn in a resource script.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> palette;     // 0xRRGGBB, at most 256 colours
  std::vector<uint8_t> pixels;       // palette index per pixel, top row first
  std::vector<uint8_t> transparent;  // per pixel, 1 when see-through (icons); may be empty
};

// Bits per pixel the picture is stored with: 1, 4 or 8.
uint16_t pictureBitCount(const Picture& picture);
std::vector<uint8_t> encodeDib(const Picture& picture);
std::vector<uint8_t> encodeIconImage(const Picture& picture);

struct GroupIconEntry {
  uint8_t width = 0;  // 0 means 256
  uint8_t height = 0;
  uint8_t colorCount = 0;
  uint8_t reserved = 0;
  uint16_t planes = 1;
  uint16_t bitCount = 0;
  uint32_t bytesInRes = 0;
  uint16_t id = 0;  // the RT_ICON resource holding the image
  bool operator==(const GroupIconEntry&) const = default;
};
GroupIconEntry groupEntryFor(const Picture& picture, uint32_t bytes, uint16_t id);
std::vector<uint8_t> encodeGroupIcon(const std::vector<GroupIconEntry>& entries);
std::optional<std::vector<GroupIconEntry>> decodeGroupIcon(const void* data, size_t size);

// The images of an .ico file (entry ids are left 0); nothing when the file
// is not an icon file or an image lies outside it.
struct IconFileImage {
  GroupIconEntry entry;
  std::vector<uint8_t> image;
};
std::optional<std::vector<IconFileImage>> parseIconFile(const void* data, size_t size);

// The bitmap of a .bmp file without its 14-byte file header; nothing when the
// file is no bitmap file.
std::optional<std::vector<uint8_t>> dibFromBitmapFile(const void* data, size_t size);

}  // namespace vlm::res
