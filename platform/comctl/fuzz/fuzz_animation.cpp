// Reads arbitrary bytes as an animation file. Whatever the bytes, the reader
// answers an animation or nothing; an animation it answers is written again
// and reads back the same.
#include <cstddef>
#include <cstdint>

#include "AnimationFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto a = vlm::comctl::readAnimation(data, size);
  if (!a) return 0;
  std::vector<uint8_t> again = vlm::comctl::writeAnimation(*a);
  auto back = vlm::comctl::readAnimation(again.data(), again.size());
  if (!back || !(*back == *a)) __builtin_trap();
  return 0;
}
