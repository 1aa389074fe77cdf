/*
 * Keeps the icons in one flat list, where owner window and id together name an icon. A change is
 * checked against the owner's process before the list is touched, and keepOwners asks its caller
 * which windows still exist.
 */
#include "TrayTable.h"

#include <algorithm>

namespace vlm::user {

using namespace proto;

std::vector<TrayIconInfo>::iterator TrayTable::find(uint32_t hwnd, uint32_t id) {
  return std::find_if(icons_.begin(), icons_.end(), [&](const TrayIconInfo& i) { return i.hwnd == hwnd && i.id == id; });
}

uint32_t TrayTable::change(uint32_t action, const TrayIconInfo& icon, const WindowInfo* owner, uint32_t pid) {
  if (action > kTrayDelete || icon.tip.size() > kMaxTrayTip) return kBadRequest;
  if (!owner) return kNoWindow;
  if (owner->pid != pid) return kNotOwner;
  // An add needs the pair absent, the other actions need it present, so it stays unique in icons_.
  auto it = find(icon.hwnd, icon.id);
  if (action == kTrayAdd && it != icons_.end()) return kExists;
  if (action != kTrayAdd && it == icons_.end()) return kNotFound;
  if (action == kTrayDelete) {
    icons_.erase(it);
    return kOk;
  }
  // The stored pid is the checked one, whatever the icon carried.
  TrayIconInfo kept = icon;
  kept.pid = pid;
  if (action == kTrayAdd)
    icons_.push_back(kept);
  else
    *it = kept;
  return kOk;
}

std::vector<TrayIconInfo> TrayTable::list(uint32_t owner) const {
  std::vector<TrayIconInfo> out;
  for (const TrayIconInfo& i : icons_)
    if (owner == 0 || i.hwnd == owner) out.push_back(i);
  return out;
}

void TrayTable::keepOwners(const std::function<bool(uint32_t hwnd)>& exists) {
  std::erase_if(icons_, [&](const TrayIconInfo& i) { return !exists(i.hwnd); });
}

}  // namespace vlm::user
