// Wrappers of the class library hold one handle each: taking one in and
// giving it out again is the same for windows, GDI objects and device
// contexts.
#pragma once

#include <utility>

#include "kernel/windef.h"

// FALSE for a null handle or when the wrapper holds one already (it would
// leak).
template <class Handle>
BOOL attachHandle(Handle& held, Handle handle) {
  if (!handle || held) return FALSE;
  held = handle;
  return TRUE;
}

template <class Handle>
Handle detachHandle(Handle& held) {
  return std::exchange(held, nullptr);
}
