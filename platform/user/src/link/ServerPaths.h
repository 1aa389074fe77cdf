// Files of the desktop server, known to the server and its clients: its
// lock, handle mark and log in <desktop>/run, and its socket in a short
// per-user runtime directory, named after the desktop, so that the
// socket's path fits a Unix socket address however long the desktop's is.
#pragma once

#include <string>

namespace vlm::user {

// The listening Unix socket: $XDG_RUNTIME_DIR/velmora/<key>.sock, or
// /tmp/velmora-<uid>/<key>.sock, where <key> is a hash of the desktop's
// real path. The directory is made (mode 0700) when missing; "" when it
// cannot be made or is not the user's own and private.
std::string serverSocketPath();
std::string serverLockPath();     // held locked by the one running server (makes run/)
std::string serverHandlePath();   // the high-water mark of window handles
std::string serverLogPath();      // the server's own diagnostics

}  // namespace vlm::user
