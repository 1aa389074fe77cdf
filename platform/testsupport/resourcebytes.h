// The bytes of one resource of a loaded module, for tests that read
// resources back; empty when the module has no such resource. Header-only:
// the tests that use it link the resource library themselves.
#pragma once

#include <cstdint>
#include <vector>

#include "resources/winresrc.h"

namespace vlm::test {

inline std::vector<uint8_t> resourceBytes(HMODULE module, LPCSTR name, LPCSTR type) {
  HRSRC r = FindResourceA(module, name, type);
  if (!r) return {};
  auto p = static_cast<const uint8_t*>(LockResource(LoadResource(module, r)));
  return {p, p + SizeofResource(module, r)};
}

}  // namespace vlm::test
