// What is known of a window of any process: this process's own record, or
// the desktop server's for a window of another process.
#pragma once

#include <optional>

#include "link/Protocol.h"
#include "kernel/windef.h"

namespace vlm::user {

// The server's record of the window; nullopt when there is no such window
// (or its process has gone).
std::optional<proto::WindowInfo> remoteWindowInfo(HWND hwnd);
// The window's record, from this process or from the server.
std::optional<proto::WindowInfo> windowInfo(HWND hwnd);

}  // namespace vlm::user
