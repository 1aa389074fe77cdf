// Where this module keeps its files on the current desktop.
#pragma once

#include <string>

namespace vlm::user {

// The current desktop's directory (read on each call, tests switch it).
std::string desktopDir();
// <desktop>/run, created when missing: the server's socket and lock.
std::string runDir();

}  // namespace vlm::user
