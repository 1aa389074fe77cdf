// Reads arbitrary bytes as a menu template. Whatever the bytes, the reader
// answers the items or nothing, within its nesting limit; items it answers
// are written again and read back the same.
#include <cstddef>
#include <cstdint>

#include "resources/menutemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto items = vlm::res::decodeMenu(data, size);
  if (!items) return 0;
  std::vector<uint8_t> bytes = vlm::res::encodeMenu(*items);
  auto again = vlm::res::decodeMenu(bytes.data(), bytes.size());
  if (!again || !(*again == *items)) __builtin_trap();
  return 0;
}
