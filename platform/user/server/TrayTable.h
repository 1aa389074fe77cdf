// The desktop's notification area as the server keeps it: the icons in the
// order they were added, each named by its owner window and id. An icon
// belongs to its owner window: only that window's process changes it, and
// it goes when the window goes.
#pragma once

#include <functional>
#include <vector>

#include "link/Protocol.h"

namespace vlm::user {

class TrayTable {
 public:
  // Adds, replaces or removes (proto::ChangeTrayIcon's action) an icon of
  // the window `owner`, whose process is `pid`; answers a proto status.
  uint32_t change(uint32_t action, const proto::TrayIconInfo& icon, const proto::WindowInfo* owner, uint32_t pid);
  // The icons of window `owner` (0: all), in the order they were added.
  std::vector<proto::TrayIconInfo> list(uint32_t owner) const;
  // Lets go of the icons whose owner window is no longer there.
  void keepOwners(const std::function<bool(uint32_t hwnd)>& exists);

 private:
  std::vector<proto::TrayIconInfo>::iterator find(uint32_t hwnd, uint32_t id);
  std::vector<proto::TrayIconInfo> icons_;
};

}  // namespace vlm::user
