/*
 * Turns changes of a window's record into notices on the server link. A window takes its handle
 * from newWindowHandle, is made known by announceWindow, and is then kept up to date by the
 * publish functions. Without a link the first two report failure, while the publish functions send
 * nothing and report no error.
 */
#include "windows/Publish.h"

#include "link/ServerLink.h"
#include "link/Errors.h"

namespace vlm::user {

namespace {

// Room for the rest of a window's record in a frame.
constexpr size_t kRecordRoom = 4096;

}  // namespace

uint32_t newWindowHandle() {
  ServerLink* link = ServerLink::current();
  return link ? link->reservedHandle() : 0;
}

bool announceWindow(const Window& w) {
  ServerLink* link = ServerLink::current();
  if (!link) return false;
  proto::CreateWindow req;
  req.window = w.info();
  return link->notify(req);
}

uint32_t publishWindow(const Window& w) {
  // The check comes before the link is asked for, so a title that is too long fails with or
  // without a server. A title of exactly kMaxFrame - 4096 bytes still passes.
  if (w.title.size() + kRecordRoom > proto::kMaxFrame) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return proto::kTooLarge;
  }
  ServerLink* link = ServerLink::current();
  if (!link) return proto::kOk;  // registered whole with the next server
  proto::UpdateWindow req;
  req.window = w.info();
  link->notify(req);
  return proto::kOk;
}

void publishZOrder(const Window& w, HWND after) {
  ServerLink* link = ServerLink::current();
  if (!link) return;
  proto::ZOrder req;
  req.hwnd = w.handle;
  // The notice carries 0 for the top, 1 for the bottom and otherwise the sibling's handle; the
  // topmost values count as the top, as in WindowTree::restack.
  if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST)
    req.after = 0;
  else if (after == HWND_BOTTOM)
    req.after = 1;
  else
    req.after = handleOf(after);
  link->notify(req);
}

void publishDestroyed(uint32_t handle) {
  ServerLink* link = ServerLink::existing();
  if (!link) return;
  proto::DestroyWindow req;
  req.hwnd = handle;
  link->notify(req);
}

}  // namespace vlm::user
