// This process's icons of the notification area, as its display shows
// them: what the desktop server keeps of each, and the picture.
#pragma once

#include <optional>
#include <string>

#include "resources/dib.h"
#include "user/vlmtray.h"

namespace vlm::user {

struct TrayEntry {
  uint32_t owner = 0;
  UINT id = 0;
  UINT flags = 0;
  UINT callbackMessage = 0;
  std::string tip;
  std::optional<res::IconImage> picture;  // with kTrayIcon
};

// The window `owner` of this process is going: its icons go with it.
void trayOwnerGone(uint32_t owner);

}  // namespace vlm::user
