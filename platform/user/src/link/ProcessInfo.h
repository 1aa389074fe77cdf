// Facts about the calling process and thread that the window system records.
#pragma once

#include <string>

#include "kernel/windef.h"

namespace vlm::user {

// The executable's file name (no directory), as the process list shows it.
std::string currentProgramName();
DWORD currentThreadId();
DWORD currentProcessId();
// Milliseconds of the desktop's clock (message times, timers); it runs
// faster under a test clock scale.
DWORD tickCount();

}  // namespace vlm::user
