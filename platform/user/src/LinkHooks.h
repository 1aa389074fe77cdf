// What the server link asks of the window layer.
#pragma once

#include <string>
#include <vector>

#include "Protocol.h"
#include "kernel/windef.h"

namespace vlm::user {

// A message another thread sent to one of this thread's windows: calls the
// window procedure, answers its result and the data it hands back.
LRESULT serveDeliveredSend(const proto::Deliver& d, std::string& payloadOut);
// Whether the window is one of this thread's (a direct send to any other
// answers that there is no such window).
bool windowServedHere(uint32_t hwnd);
// A message another thread posted to one of this thread's windows.
void queueDeliveredPost(const proto::Deliver& d);
// This thread's windows, to register them again with a restarted server.
std::vector<proto::WindowInfo> windowsOfThisThread();

}  // namespace vlm::user
