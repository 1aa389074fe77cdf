// Focus, activation and capture of the calling thread's windows, and what
// becomes of them when a window goes or hides.
#pragma once

#include "windows/Window.h"

namespace vlm::user {

// Before a window is destroyed: the focus moves to its parent, another
// window of the thread is activated, a capture inside it ends.
void windowGoing(const Window& w);
// A window was hidden: the same, for what it held.
void windowHidden(const Window& w);
// A press or the display activated a top-level window of the thread.
void activateByInput(HWND top, bool click);
// The display took its input away from the thread's windows.
void deactivateByInput();

}  // namespace vlm::user
