// The hooks of a thread (SetWindowsHookEx): the computer-based-training
// hook that sees windows created, destroyed, activated and focused before
// it happens (the class library attaches its window objects through it),
// and the message filter of modal loops. Hooks belong to the thread that
// set them; the newest is called first and hands on with CallNextHookEx.
#pragma once

#include "user/winuser.h"

namespace vlm::user {

// Calls the calling thread's hooks of the kind with the code; 0 when it
// has none. For WH_CBT a non-zero answer forbids what is about to happen.
LRESULT callHooks(int idHook, int code, WPARAM wParam, LPARAM lParam);

}  // namespace vlm::user
