// The window layer's last errors, set in one place: the desktop server's
// answers translated into the codes the original reports, and a helper for
// the calls that fail here.
#pragma once

#include <cstdint>

#include "kernel/winbase.h"

namespace vlm::user {

// The GetLastError code for a desktop-server status (proto::k*).
DWORD errorOfStatus(uint32_t status);
// Answers whether a server status is kOk; sets the last error when not.
bool noteStatus(uint32_t status);

// Sets the last error and answers `result`: return fail(FALSE, ERROR_...).
template <class T> T fail(T result, DWORD error) {
  SetLastError(error);
  return result;
}

}  // namespace vlm::user
