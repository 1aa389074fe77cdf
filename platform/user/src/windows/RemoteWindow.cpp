/*
 * Looks a window up in this process's tree first and asks the desktop server, waiting for its
 * reply, only when the tree does not have the handle.
 */
#include "windows/RemoteWindow.h"

#include "link/ProcessInfo.h"
#include "link/ServerLink.h"
#include "link/Errors.h"
#include "windows/Window.h"

namespace vlm::user {

std::optional<proto::WindowInfo> remoteWindowInfo(HWND hwnd) {
  if (!hwnd) return std::nullopt;
  ServerLink* link = ServerLink::current();
  if (!link) return std::nullopt;
  proto::GetWindow req;
  req.hwnd = handleOf(hwnd);
  auto r = link->call(req);
  if (!r || !noteStatus(r->status)) return std::nullopt;
  return r->window;
}

std::optional<proto::WindowInfo> windowInfo(HWND hwnd) {
  if (WindowPtr w = WindowTree::get(hwnd)) {
    auto i = w->info();
    // Window::info leaves the process and thread ids unset, so they are filled in here.
    i.pid = currentProcessId();
    i.tid = w->threadId;
    return i;
  }
  return remoteWindowInfo(hwnd);
}

}  // namespace vlm::user
