// Names of keys and values: the folded form they are compared and sorted by,
// and the checks every name passes before it reaches the database.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kernel/windef.h"

namespace vlm::reg {

constexpr size_t kMaxKeyNameLength = 255;
constexpr size_t kMaxValueNameLength = 16383;
// Keys nest at most this many levels below their root key.
constexpr size_t kMaxKeyDepth = 512;

// The name with ASCII letters in upper case: what names are compared and
// sorted by. Other bytes stay as they are.
std::string fold(std::string_view name);

// Splits a sub-key path ("a\b\c") into its components. NULL and "" give no
// component; one trailing backslash is allowed. Answers ERROR_BAD_PATHNAME for
// an empty component, ERROR_INVALID_PARAMETER for a component that is too long
// or holds a control character.
LONG splitSubKey(const char* subKey, std::vector<std::string_view>& parts);

// ERROR_SUCCESS for a value name (NULL and "" name the default value), else
// ERROR_INVALID_PARAMETER.
LONG checkValueName(const char* name);

// The levels of a folded key path below its root.
size_t keyDepth(std::string_view path);

// Extends a folded key path by one component: path + "\\" + folded component.
void appendComponent(std::string& path, std::string_view component);

}  // namespace vlm::reg
