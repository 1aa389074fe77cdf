// Reads arbitrary bytes as an icon image, a cursor image, an icon and a
// cursor group, and .ico and .cur files, then each image a file holds.
// Whatever the bytes, a reader answers or refuses; an image it answers has
// a mask for every pixel.
#include <cstddef>
#include <cstdint>

#include "resources/dib.h"

namespace {

void checkImage(const std::vector<uint8_t>& bytes, bool cursor) {
  auto image = cursor ? vlm::res::decodeCursorImage(bytes.data(), bytes.size())
                      : vlm::res::decodeIconImage(bytes.data(), bytes.size());
  if (image && image->mask.size() != image->colour.pixels.size()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> whole(data, data + size);
  checkImage(whole, false);
  checkImage(whole, true);
  if (auto group = vlm::res::decodeGroupIcon(data, size)) {
    std::vector<uint8_t> bytes = vlm::res::encodeGroupIcon(*group);
    auto again = vlm::res::decodeGroupIcon(bytes.data(), bytes.size());
    if (!again || *again != *group) __builtin_trap();
  }
  if (auto group = vlm::res::decodeGroupCursor(data, size)) {
    std::vector<uint8_t> bytes = vlm::res::encodeGroupCursor(*group);
    auto again = vlm::res::decodeGroupCursor(bytes.data(), bytes.size());
    if (!again || *again != *group) __builtin_trap();
  }
  if (auto icons = vlm::res::parseIconFile(data, size))
    for (auto& i : *icons) checkImage(i.image, false);
  if (auto cursors = vlm::res::parseCursorFile(data, size))
    for (auto& c : *cursors) checkImage(c.image, true);
  return 0;
}
