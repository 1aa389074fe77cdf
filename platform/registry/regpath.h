// Key paths as people write them: a root name, a backslash and the sub-key
// path, e.g. HKEY_CLASSES_ROOT\Velmora1.0\Path or HKCR\Velmora1.0\Path.
#pragma once

#include <string>
#include <string_view>

#include "registry/winreg.h"

namespace vlm::reg {

struct KeyPath {
  HKEY root = nullptr;
  std::string subKey;  // "" for the root itself
};

// Parses "<root>[\<sub-key>]". The root is a full name (HKEY_CLASSES_ROOT,
// HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS) or its short form (HKCR,
// HKCU, HKLM, HKU), in any case. Forward slashes are not separators. Answers
// false for an unknown root.
bool parseKeyPath(std::string_view text, KeyPath& out);

// The full name of a predefined root ("HKEY_CLASSES_ROOT"), or "" for any other
// handle.
const char* rootName(HKEY root);

// "<root name>\<sub-key>", or the root name alone for an empty sub-key.
std::string keyPathText(HKEY root, std::string_view subKey);

}  // namespace vlm::reg
