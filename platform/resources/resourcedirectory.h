// The table through which a module's compiled resources are found. The
// resource compiler writes a C++ source that defines one exported object of
// type VlmResourceDirectoryData under the name VLM_RESOURCE_DIRECTORY_SYMBOL;
// the resource API looks that symbol up in the module's own image.
#pragma once

#include <cstdint>

#define VLM_RESOURCE_DIRECTORY_SYMBOL "VlmResourceDirectory"
#define VLM_RESOURCE_DIRECTORY_VERSION 1u

struct VlmResourceEntry {
  const char* typeName;  // NULL when the type is the number typeId
  const char* name;      // NULL when the name is the number nameId (names are upper case)
  uint16_t typeId;
  uint16_t nameId;
  uint16_t language;
  uint32_t size;
  const unsigned char* data;  // 8-byte aligned
};

struct VlmResourceDirectoryData {
  uint32_t version;  // VLM_RESOURCE_DIRECTORY_VERSION
  uint32_t count;
  const VlmResourceEntry* entries;
};
