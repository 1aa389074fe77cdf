// Reads arbitrary bytes as a dialog template, plain or extended. Whatever
// the bytes, the reader answers a template or nothing; a template it
// answers is written again and reads back the same.
#include <cstddef>
#include <cstdint>

#include "resources/dialogtemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto dialog = vlm::res::decodeDialog(data, size);
  if (!dialog) return 0;
  std::vector<uint8_t> bytes = vlm::res::encodeDialog(*dialog);
  auto again = vlm::res::decodeDialog(bytes.data(), bytes.size());
  if (!again || !(*again == *dialog)) __builtin_trap();
  return 0;
}
