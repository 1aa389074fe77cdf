// A message that carries a block of bytes to a window and a block back, in
// this process or any other of the desktop: the layer's own transport for
// services built on windows (the automation layer's object calls).
//
//   VlmDataParam p;  p.in = request;
//   SendMessageTimeoutA(hwnd, WM_VLM_DATA, code, (LPARAM)&p, ...);
//   // p.out holds what the receiver's window procedure put there
#pragma once

#include <string>

#include "user/winuser.h"

#define WM_VLM_DATA (WM_VLM_FIRST + 0)

struct VlmDataParam {
  std::string in;
  std::string out;
};

namespace vlm::user {

// The process whose message the calling thread is serving now (the
// innermost one): the sender of a sent message (this process for a message
// the thread sends its own window, even inside one of another process), the
// poster of a posted one being dispatched (as the desktop server's delivery
// names it, never as the message says); 0 when it serves none.
DWORD sendingProcess();

}  // namespace vlm::user
