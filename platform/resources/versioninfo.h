// Version blocks (the VS_VERSIONINFO tree): each node is a WORD length, a
// WORD value length, a WORD type (1 text, 0 binary), a UTF-16 key, the value
// and the child nodes, each part on a DWORD boundary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vlm::res {

struct VersionNode {
  std::u16string key;
  uint16_t type = 1;             // 1: text value, 0: binary value
  bool hasText = false;          // type 1: a value is stored (it may be empty)
  std::u16string text;           // type 1: the value without its terminator
  std::vector<uint8_t> binary;   // type 0: the value's bytes
  std::vector<VersionNode> children;
  bool operator==(const VersionNode&) const = default;
};

// The fixed part that is the root node's value.
struct FixedFileInfo {
  uint32_t signature = 0xFEEF04BD;
  uint32_t strucVersion = 0x00010000;
  uint32_t fileVersionMS = 0, fileVersionLS = 0;
  uint32_t productVersionMS = 0, productVersionLS = 0;
  uint32_t fileFlagsMask = 0, fileFlags = 0;
  uint32_t fileOS = 0, fileType = 0, fileSubtype = 0;
  uint32_t fileDateMS = 0, fileDateLS = 0;
  bool operator==(const FixedFileInfo&) const = default;
};

std::vector<uint8_t> encodeVersionNode(const VersionNode& node);
// Nothing when lengths run past the data, or nesting is too deep.
std::optional<VersionNode> decodeVersionNode(const void* data, size_t size);

// The root "VS_VERSION_INFO" node carrying `fixed`.
VersionNode makeVersionRoot(const FixedFileInfo& fixed);
std::vector<uint8_t> encodeFixedFileInfo(const FixedFileInfo& fixed);
std::optional<FixedFileInfo> decodeFixedFileInfo(const VersionNode& root);

// Finds a node by a path of keys such as "\StringFileInfo\040904B0\FileVersion"
// (keys compared without regard to ASCII case); "\" is the root.
const VersionNode* findVersionNode(const VersionNode& root, std::string_view path);

// The text value at `path` in UTF-8, nothing when there is no text there.
std::optional<std::string> versionText(const VersionNode& root, std::string_view path);

}  // namespace vlm::res
