/*
 * Turns accelerator entries into 8-byte records and back, trading the end mark in the last
 * record's flags for the length of the list.
 */
#include "resources/acceltable.h"

#include "Bytes.h"

namespace vlm::res {

std::vector<uint8_t> encodeAccelerators(const std::vector<AccelEntry>& entries) {
  ByteWriter w;
  for (size_t i = 0; i < entries.size(); ++i) {
    uint16_t flags = entries[i].flags & 0x7F;
    if (i + 1 == entries.size()) flags |= kAccelLast;
    w.u16(flags);
    w.u16(entries[i].key);
    w.u16(entries[i].cmd);
    w.u16(0);
  }
  return w.take();
}

std::optional<std::vector<AccelEntry>> decodeAccelerators(const void* data, size_t size) {
  ByteReader r(data, size);
  std::vector<AccelEntry> out;
  // A tail shorter than 8 bytes is ignored, so 20 bytes without an end mark give two entries.
  while (r.remaining() >= 8) {
    uint16_t flags = r.u16();
    AccelEntry e;
    e.flags = uint8_t(flags & 0x7F);
    e.key = r.u16();
    e.cmd = r.u16();
    r.u16();
    out.push_back(e);
    if (flags & kAccelLast) break;
  }
  if (out.empty()) return std::nullopt;
  return out;
}

}  // namespace vlm::res
