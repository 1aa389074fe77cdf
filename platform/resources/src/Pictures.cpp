/*
 * Turns palette pictures into bitmap and icon resources, and reads and writes icon groups and .ico
 * files. The encoders pick the smallest depth that fits the palette, and groupEntryFor uses the
 * same choice, so a group entry agrees with its image. The parsers check each offset and length
 * against the input before copying.
 */
#include "resources/pictures.h"

#include "Bytes.h"
#include "DibRows.h"
#include "resources/dib.h"

namespace vlm::res {

namespace {

// Rows bottom-up, `bits` per pixel, most significant bits first, each row
// padded to a DWORD; `value(x, y)` gives the pixel.
template <class F>
void writeRows(ByteWriter& w, int width, int height, int bits, F value) {
  size_t stride = dibRowBytes(width, bits);
  for (int y = height - 1; y >= 0; --y) {
    std::vector<uint8_t> row(stride, 0);
    for (int x = 0; x < width; ++x) {
      size_t bit = size_t(x) * bits;
      // With 4 bits, pixel 3 starts at bit 12: byte 1, shift 8 - 4 - 4 = 0, the low nibble. Depths
      // of 1, 4 and 8 never split a pixel across bytes, but the value must fit in its bits.
      row[bit / 8] |= uint8_t(value(x, y) << (8 - bits - bit % 8));
    }
    w.raw(row.data(), row.size());
  }
}

// The header, the full palette and the colour rows; icons double the height
// (colours and mask) and add the mask.
std::vector<uint8_t> encodePicture(const Picture& p, bool icon) {
  uint16_t bits = pictureBitCount(p);
  size_t colourBytes = dibRowBytes(p.width, bits) * size_t(p.height);
  size_t maskBytes = icon ? dibRowBytes(p.width, 1) * size_t(p.height) : 0;
  BitmapInfoHeader h;
  h.width = p.width;
  h.height = icon ? p.height * 2 : p.height;
  h.bitCount = bits;
  h.sizeImage = uint32_t(colourBytes + maskBytes);
  ByteWriter w;
  writeBitmapInfoHeader(w, h);
  // The table always has 2^bits entries, padded with black. Five colours are stored at 4 bits with
  // 16 entries, so a reader that assumes a full table finds the pixels in the right place.
  for (size_t i = 0; i < (size_t(1) << bits); ++i) writeRgbQuad(w, i < p.palette.size() ? p.palette[i] : 0);
  auto at = [&](int x, int y) { return size_t(y) * size_t(p.width) + size_t(x); };
  writeRows(w, p.width, p.height, bits, [&](int x, int y) { return p.pixels[at(x, y)]; });
  if (icon)
    writeRows(w, p.width, p.height, 1,
              [&](int x, int y) { return p.transparent.empty() ? 0 : p.transparent[at(x, y)] ? 1 : 0; });
  return w.take();
}

}  // namespace

std::optional<BitmapInfoHeader> decodeBitmapInfoHeader(const void* data, size_t size) {
  ByteReader r(data, size);
  BitmapInfoHeader h;
  h.size = r.u32(), h.width = int32_t(r.u32()), h.height = int32_t(r.u32());
  h.planes = r.u16(), h.bitCount = r.u16(), h.compression = r.u32(), h.sizeImage = r.u32();
  h.xPelsPerMeter = int32_t(r.u32()), h.yPelsPerMeter = int32_t(r.u32());
  h.clrUsed = r.u32(), h.clrImportant = r.u32();
  // Any header shorter than 40 bytes is refused, so decodeDibLayout handles the 12-byte one
  // itself. Longer headers pass, but only their first 40 bytes are read.
  if (!r.ok() || h.size < 40) return std::nullopt;
  return h;
}

// The depth follows the palette size, not the colours in use: 2 entries give 1 bit, 3 give 4 and
// 17 give 8.
uint16_t pictureBitCount(const Picture& p) {
  if (p.palette.size() <= 2) return 1;
  if (p.palette.size() <= 16) return 4;
  return 8;
}

std::vector<uint8_t> encodeDib(const Picture& picture) { return encodePicture(picture, false); }

std::vector<uint8_t> encodeIconImage(const Picture& picture) { return encodePicture(picture, true); }

GroupIconEntry groupEntryFor(const Picture& p, uint32_t bytes, uint16_t id) {
  GroupIconEntry e;
  uint16_t bits = pictureBitCount(p);
  // The size fields are single bytes, and 256 is written as 0.
  e.width = uint8_t(p.width >= 256 ? 0 : p.width);
  e.height = uint8_t(p.height >= 256 ? 0 : p.height);
  // 2 or 16 for the low depths; 256 colours don't fit in the byte and are given as 0.
  e.colorCount = uint8_t(bits < 8 ? 1u << bits : 0);
  e.bitCount = bits;
  e.bytesInRes = bytes;
  e.id = id;
  return e;
}

std::vector<uint8_t> encodeGroupIcon(const std::vector<GroupIconEntry>& entries) {
  ByteWriter w;
  w.u16(0), w.u16(1), w.u16(uint16_t(entries.size()));
  for (const GroupIconEntry& e : entries) {
    w.u8(e.width), w.u8(e.height), w.u8(e.colorCount), w.u8(e.reserved);
    w.u16(e.planes), w.u16(e.bitCount), w.u32(e.bytesInRes), w.u16(e.id);
  }
  return w.take();
}

std::optional<std::vector<GroupIconEntry>> decodeGroupIcon(const void* data, size_t size) {
  ByteReader r(data, size);
  uint16_t reserved = r.u16(), type = r.u16(), count = r.u16();
  if (!r.ok() || reserved != 0 || type != 1) return std::nullopt;
  std::vector<GroupIconEntry> entries;
  for (uint16_t i = 0; i < count && r.ok(); ++i) {
    GroupIconEntry e;
    e.width = r.u8(), e.height = r.u8(), e.colorCount = r.u8(), e.reserved = r.u8();
    e.planes = r.u16(), e.bitCount = r.u16(), e.bytesInRes = r.u32(), e.id = r.u16();
    entries.push_back(e);
  }
  // A list cut short is refused as a whole, not returned with the entries read so far.
  if (!r.ok()) return std::nullopt;
  return entries;
}

std::optional<std::vector<IconFileImage>> parseIconFile(const void* data, size_t size) {
  ByteReader r(data, size);
  uint16_t reserved = r.u16(), type = r.u16(), count = r.u16();
  if (!r.ok() || reserved != 0 || type != 1 || count == 0) return std::nullopt;
  std::vector<IconFileImage> images;
  for (uint16_t i = 0; i < count; ++i) {
    IconFileImage img;
    GroupIconEntry& e = img.entry;
    e.width = r.u8(), e.height = r.u8(), e.colorCount = r.u8(), e.reserved = r.u8();
    e.planes = r.u16(), e.bitCount = r.u16(), e.bytesInRes = r.u32();
    // A file entry ends in a 32-bit offset where a group entry has its id, so e.id isn't filled in
    // here.
    uint32_t offset = r.u32();
    // Testing the offset first keeps size - offset from wrapping.
    if (!r.ok() || offset > size || e.bytesInRes > size - offset) return std::nullopt;
    auto p = static_cast<const uint8_t*>(data) + offset;
    img.image.assign(p, p + e.bytesInRes);
    images.push_back(std::move(img));
  }
  return images;
}

std::optional<std::vector<uint8_t>> dibFromBitmapFile(const void* data, size_t size) {
  auto p = static_cast<const uint8_t*>(data);
  // Only a file whose pixels can be read becomes a bitmap resource.
  if (!decodeBitmapFile(data, size)) return std::nullopt;
  // A bitmap resource is the file without its 14-byte header. The successful decode above also
  // proves that the file is at least that long.
  return std::vector<uint8_t>(p + kBitmapFileHeaderSize, p + size);
}

}  // namespace vlm::res
