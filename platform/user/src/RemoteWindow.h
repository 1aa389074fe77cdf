// What the desktop server knows of a window of any process.
#pragma once

#include <optional>

#include "Protocol.h"
#include "kernel/windef.h"

namespace vlm::user {

// The server's record of the window; nullopt when there is no such window
// (or its process has gone).
std::optional<proto::WindowInfo> remoteWindowInfo(HWND hwnd);

}  // namespace vlm::user
