// String tables as stored in resource modules: string `id` lives in block
// (id / 16) + 1 at position id % 16; a block is 16 counted UTF-16 strings
// (a WORD length, then the characters without terminator).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vlm::res {

using StringBlock = std::array<std::u16string, 16>;

inline uint16_t stringBlockId(uint32_t stringId) { return uint16_t(stringId / 16 + 1); }
inline unsigned stringBlockIndex(uint32_t stringId) { return stringId % 16; }

std::vector<uint8_t> encodeStringBlock(const StringBlock& block);

// The string at `index` of a stored block; nothing when the block is cut
// short before it.
std::optional<std::u16string> stringInBlock(const void* data, size_t size, unsigned index);

}  // namespace vlm::res
