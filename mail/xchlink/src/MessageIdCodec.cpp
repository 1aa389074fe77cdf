/*
 * Decodes id text into bytes pair by pair; an odd last character is dropped.
 */
#include "MessageIdCodec.h"

namespace xch {

std::string entryIdOfText(const std::string& text) {
  std::string bytes;
  for (size_t i = 0; i + 1 < text.size(); i += 2)
    bytes += char((16 * static_cast<unsigned char>(text[i]) + static_cast<unsigned char>(text[i + 1]) - 0x30) & 0xFF);
  return bytes;
}

}  // namespace xch
