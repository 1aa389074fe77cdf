/*
 * Packs and reads blocks of UTF-16 strings, each stored as a 16-bit length and its code units with
 * no terminator.
 */
#include "resources/stringblock.h"

#include "Bytes.h"

namespace vlm::res {

std::vector<uint8_t> encodeStringBlock(const StringBlock& block) {
  ByteWriter w;
  for (const std::u16string& s : block) {
    w.u16(uint16_t(s.size()));
    for (char16_t c : s) w.u16(uint16_t(c));
  }
  return w.take();
}

std::optional<std::u16string> stringInBlock(const void* data, size_t size, unsigned index) {
  if (index >= 16) return std::nullopt;
  ByteReader r(data, size);
  // There is no index table, so earlier strings are skipped by their lengths, two bytes per unit.
  for (unsigned i = 0; i < index; ++i) r.skip(size_t(r.u16()) * 2);
  uint16_t length = r.u16();
  std::u16string s;
  s.reserve(length);
  for (uint16_t i = 0; i < length && r.ok(); ++i) s.push_back(char16_t(r.u16()));
  if (!r.ok()) return std::nullopt;
  return s;
}

}  // namespace vlm::res
