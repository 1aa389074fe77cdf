// Icon and cursor images, cursor groups and .cur files.
#include "resources/dib.h"

#include <algorithm>

#include "Bytes.h"
#include "DibRows.h"

namespace vlm::res {

std::optional<IconImage> decodeIconImage(const void* data, size_t size) {
  auto layout = decodeDibLayout(data, size);
  // The header counts the colour rows and the mask rows; both are stored
  // bottom-up and uncompressed.
  if (!layout || layout->topDown || layout->height % 2 || layout->header.compression == kBiRle8 ||
      layout->header.compression == kBiRle4)
    return std::nullopt;
  DibLayout colourLayout = *layout;
  // From here on the height is that of the picture alone. For a 32 x 32 icon at 32 bits the header
  // says 64, the colours take 128 * 32 = 4096 bytes and the mask takes 4 * 32 = 128.
  colourLayout.height = layout->height / 2;
  auto p = static_cast<const uint8_t*>(data);
  size_t rest = size - layout->infoSize;
  IconImage out;
  out.colour.width = colourLayout.width;
  out.colour.height = colourLayout.height;
  out.colour.pixels.assign(size_t(colourLayout.width) * size_t(colourLayout.height), 0);
  if (!decodeDibRows(colourLayout, p + layout->infoSize, rest, out.colour)) return std::nullopt;
  size_t colourBytes = dibRowBytes(colourLayout.width, layout->header.bitCount) * size_t(colourLayout.height);
  size_t maskStride = dibRowBytes(colourLayout.width, 1);
  out.mask.assign(out.colour.pixels.size(), 0);
  // A 32-bit image with alpha may leave its mask out.
  if (rest - colourBytes < maskStride * size_t(colourLayout.height)) {
    if (!out.colour.hasAlpha) return std::nullopt;
    return out;
  }
  const uint8_t* mask = p + layout->infoSize + colourBytes;
  for (int row = 0; row < colourLayout.height; ++row) {
    int y = colourLayout.height - 1 - row;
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
  // A cursor resource is an icon image with two 16-bit hotspot coordinates, 4 bytes, in front.
  auto image = decodeIconImage(static_cast<const uint8_t*>(data) + 4, size - 4);
  if (!image) return std::nullopt;
  // A hotspot outside the picture is pulled to the nearest edge. The width and height are at least
  // 1 here, so the limit is never negative.
  image->hotX = std::min<int>(hotX, image->colour.width - 1);
  image->hotY = std::min<int>(hotY, image->colour.height - 1);
  return image;
}

std::vector<uint8_t> encodeGroupCursor(const std::vector<GroupCursorEntry>& entries) {
  ByteWriter w;
  // The 6-byte header is a reserved zero, type 2 for cursors and the number of entries; each entry
  // then takes 14 bytes.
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
  for (uint16_t i = 0; i < count && r.ok(); ++i) {
    GroupCursorEntry e;
    e.width = r.u16(), e.height = r.u16(), e.planes = r.u16(), e.bitCount = r.u16();
    e.bytesInRes = r.u32(), e.id = r.u16();
    entries.push_back(e);
  }
  // The loop stops at the first short read, and the half-filled entry it pushed is thrown away
  // here with the rest. A count of 0 is accepted and gives an empty list.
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
    // The offset is tested first so that size - offset can't wrap; the length is then compared
    // with what is left.
    if (!r.ok() || offset > size || bytes > size - offset) return std::nullopt;
    auto layout = decodeDibLayout(static_cast<const uint8_t*>(data) + offset, bytes);
    if (!layout) return std::nullopt;
    CursorFileImage img;
    ByteWriter w;
    // The file keeps the hotspot in its directory, while the resource keeps it before the image.
    // It is moved here, into the form decodeCursorImage reads.
    w.u16(hotX), w.u16(hotY);
    w.raw(static_cast<const uint8_t*>(data) + offset, bytes);
    img.image = w.take();
    // A size byte of 0 stands for 256, and the height covers colours and mask, so 0 x 0 becomes
    // 256 x 512. The byte count includes the 4 hotspot bytes.
    img.entry = {uint16_t(width ? width : 256), uint16_t(2 * (height ? height : 256)), 1,
                 layout->header.bitCount, uint32_t(img.image.size()), 0};
    images.push_back(std::move(img));
  }
  return images;
}

}  // namespace vlm::res
