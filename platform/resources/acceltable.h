// Accelerator tables as stored in resource modules (RT_ACCELERATOR): entries
// of 8 bytes (flags, key, command, padding, each a WORD); the last entry's
// flags carry 0x80.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace vlm::res {

struct AccelEntry {
  uint8_t flags = 0;  // FVIRTKEY, FNOINVERT, FSHIFT, FCONTROL, FALT
  uint16_t key = 0;   // a virtual-key code with FVIRTKEY, else a character
  uint16_t cmd = 0;
  bool operator==(const AccelEntry&) const = default;
};

constexpr uint16_t kAccelLast = 0x80;

std::vector<uint8_t> encodeAccelerators(const std::vector<AccelEntry>& entries);

// The entries up to the one marked last (or the end of the data); nothing
// for data that holds no whole entry.
std::optional<std::vector<AccelEntry>> decodeAccelerators(const void* data, size_t size);

}  // namespace vlm::res
