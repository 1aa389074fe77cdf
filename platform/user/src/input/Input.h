// Input becomes window messages as a thread takes it: mouse events are hit
// tested against the windows as they are (capture first), presses activate
// their window, set the cursor, tell the parents and become double clicks
// where the class asks for them; keys go to the focus.
#pragma once

#include <vector>

#include "queue/InputEvent.h"
#include "user/winuser.h"

namespace vlm::user {

// The messages one input event makes now; none when no window of the
// thread takes it. Activation, WM_SETCURSOR and WM_PARENTNOTIFY are sent
// on the way.
void messagesOfInput(const InputEvent& e, std::vector<MSG>& out);
// A message made of input is taken: the thread's key state follows it.
void noteInputTaken(const MSG& m);

// The last point the pointer was seen at (this process's view).
POINT cursorPosition();
void setCursorPosition(POINT p);

}  // namespace vlm::user
