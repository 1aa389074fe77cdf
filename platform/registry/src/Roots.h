// The four predefined roots: their handles, their names and the fixed ids of
// their rows in the database.
#pragma once

#include <cstdint>

#include "registry/winreg.h"

namespace vlm::reg {

struct Root {
  HKEY handle;
  int64_t id;         // row id of the root key
  const char* name;   // full name, also the root's stored path
  const char* shortName;
};

// The roots in id order.
extern const Root kRoots[4];

// The root a handle names, or nullptr. Accepts the handle values both
// zero-extended and sign-extended from 32 bits, as callers may carry them in
// a 32-bit field.
const Root* findRoot(HKEY handle);

inline bool isPredefinedRoot(HKEY handle) { return findRoot(handle) != nullptr; }

// True for the row id of a root key (roots cannot be deleted).
inline bool isRootId(int64_t id) { return id >= kRoots[0].id && id <= kRoots[3].id; }

}  // namespace vlm::reg
