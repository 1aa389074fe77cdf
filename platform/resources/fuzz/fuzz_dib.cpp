// Reads arbitrary bytes as a .bmp file, as a packed DIB (a bitmap
// resource) and as a DIB whose header and bits lie apart. Whatever the
// bytes, a reader answers a picture or nothing; a picture it answers is
// written again at 32 bits and reads back to the same pixels.
#include <cstddef>
#include <cstdint>

#include "resources/dib.h"

namespace {

void checkRoundTrip(const vlm::res::DibImage& image) {
  if (int64_t(image.width) * image.height > 65536) return;
  vlm::res::DibFormat format;
  format.bitCount = 32;
  std::vector<uint8_t> packed = vlm::res::encodePackedDib(image, format);
  auto back = vlm::res::decodePackedDib(packed.data(), packed.size());
  if (!back || back->pixels != image.pixels || back->width != image.width) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (auto image = vlm::res::decodeBitmapFile(data, size)) checkRoundTrip(*image);
  if (auto image = vlm::res::decodePackedDib(data, size)) checkRoundTrip(*image);
  // The first byte splits the rest into the header and the bits.
  if (size > 1) {
    size_t split = 1 + data[0] % (size - 1);
    vlm::res::decodeDib(data + 1, split - 1, data + split, size - split);
  }
  return 0;
}
