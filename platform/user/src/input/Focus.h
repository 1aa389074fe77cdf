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
// A press or the display activated a top-level window of the thread; a
// window disabled for its modal dialog brings the dialog up instead.
void activateByInput(HWND top, bool click);
// The display took its input away from a window (null: from whichever is
// active); a window that is no longer the active one keeps what it has.
void deactivateByInput(HWND from = nullptr);
// A window owned by `top` that takes input while `top` is disabled (its
// modal dialog), if any.
WindowPtr enabledPopupOf(const Window& top);

}  // namespace vlm::user
