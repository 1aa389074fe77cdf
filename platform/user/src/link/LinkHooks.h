// What the server link asks of the window layer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "link/Protocol.h"
#include "kernel/windef.h"

namespace vlm::user {

// A sent message answered after its handler has returned: the handler
// takes the answer function and calls it later, in the same thread.
class Deferral {
 public:
  using Answer = std::function<void(LRESULT result, std::string payload)>;
  explicit Deferral(Answer answer) : answer_(std::move(answer)) {}
  Answer take() {
    taken_ = true;
    return answer_;
  }
  bool taken() const { return taken_; }

 private:
  Answer answer_;
  bool taken_ = false;
};

// A message another thread sent to one of this thread's windows: calls the
// window procedure (or serves the layer's own request), gives its result
// and the data it hands back, or takes the deferral. False, without a call,
// for a message whose data did not come whole (a short WM_COPYDATA) or
// that carries a pointer the layer does not copy.
bool serveDeliveredSend(const proto::Deliver& d, LRESULT& result, std::string& payloadOut,
                        Deferral& later);
// Whether the window is one of this thread's (a direct send to any other
// answers that there is no such window).
bool windowServedHere(uint32_t hwnd);
// A message another thread posted to one of this thread's windows (one that
// would carry a pointer is dropped: no honest sender posts it).
void queueDeliveredPost(const proto::Deliver& d);
// This thread's windows, parents first, to register them again with a
// restarted server.
std::vector<proto::WindowInfo> windowsOfThisThread();
// A process of the desktop has ended: what it held here is let go.
void processLeft(uint32_t pid);
// Drops this thread's windows from the process, without a message: they
// belong to a desktop the thread has left.
void forgetWindowsOfThisThread();

}  // namespace vlm::user
