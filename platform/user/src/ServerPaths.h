// Files of the desktop server in <desktop>/run, known to the server and its
// clients.
#pragma once

#include <string>

namespace vlm::user {

std::string serverSocketPath();   // the listening Unix socket (creates nothing)
std::string serverLockPath();     // held locked by the one running server (makes run/)
std::string serverHandlePath();   // the high-water mark of window handles
std::string serverLogPath();      // the server's own diagnostics

}  // namespace vlm::user
