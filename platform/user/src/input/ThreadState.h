// What the window manager keeps per thread: its focus, active and capture
// windows, the state of the keys as the thread has taken its input, the
// last press (for double clicks), the windows waiting for WM_PAINT, and
// the cursor it shows.
#pragma once

#include <cstdint>
#include <set>

#include "user/winuser.h"

namespace vlm::user {

struct ThreadState {
  uint32_t focus = 0;
  uint32_t active = 0;
  uint32_t capture = 0;
  // The thread's view of each key as it has taken its input (GetKeyState):
  // 0x80 down, 0x01 toggled; and as the input came in (GetAsyncKeyState).
  BYTE keys[256] = {};
  BYTE async[256] = {};
  // Alt or F10 while it is the only key pressed since it went down: let go,
  // it puts the menu bar in keyboard mode (0: none).
  UINT menuKeyAlone = 0;
  // The last press, for double clicks.
  struct Press {
    uint32_t hwnd = 0;
    UINT button = 0;  // the message of the press
    POINT at{};       // on the screen
    DWORD time = 0;
  } lastPress;
  // Windows of this thread whose update region is not empty.
  std::set<uint32_t> paintPending;
  // Focus changes under way (a kill-focus handler that moves the focus
  // again nests one more), to stop a focus loop that never ends.
  int focusDepth = 0;
  unsigned focusChanges = 0;  // a counter that moves with every change
};

ThreadState& threadState();

}  // namespace vlm::user
