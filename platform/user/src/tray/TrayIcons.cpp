// The notification area's calls: the desktop server keeps the icons of the
// desktop; this process keeps what its own icons show, for its display.
#include "tray/TrayIcons.h"

#include <map>
#include <mutex>

#include "display/Display.h"
#include "gdi/icons.h"
#include "link/Errors.h"
#include "link/ServerLink.h"

namespace vlm::user {

namespace {

using Key = std::pair<uint32_t, UINT>;  // owner, id

// Keys sort by owner first, so one owner's icons lie side by side, which trayOwnerGone relies on.
// The mutex is not held during calls to the server or the display.
struct Icons {
  std::mutex mu;
  std::map<Key, TrayEntry> entries;
};

// Allocated once and never freed, so it stays usable while static objects are destroyed at exit.
Icons& icons() {
  static auto* i = new Icons;
  return *i;
}

}  // namespace

// Builds the complete icon, sends it to the server, and only after success records it and tells
// the display. A failure on the way leaves both as they were.
BOOL changeTrayIcon(TrayChange change, HWND owner, UINT id, UINT flags, UINT callbackMessage, HICON picture,
                    const std::string& tip) {
  if (tip.size() > kTrayTipMax) return fail(FALSE, ERROR_INVALID_PARAMETER);
  ServerLink* link = ServerLink::current();
  if (!link) return FALSE;
  Key key{handleOf(owner), id};
  // The icon as it will be: what `flags` names is given, the rest stays.
  TrayEntry entry;
  {
    std::lock_guard lock(icons().mu);
    auto it = icons().entries.find(key);
    // Only Modify starts from the recorded icon; an Add, or a Modify of an icon not recorded here,
    // starts empty.
    if (change == TrayChange::Modify && it != icons().entries.end()) entry = it->second;
  }
  entry.owner = key.first;
  entry.id = id;
  if (change != TrayChange::Delete) {
    flags &= kTrayMessage | kTrayIcon | kTrayTip;
    if (flags & kTrayMessage) entry.callbackMessage = callbackMessage;
    if (flags & kTrayTip) entry.tip = tip;
    if (flags & kTrayIcon) {
      entry.picture = picture ? gdi::iconImage(picture) : std::nullopt;
      // A handle that yields no image fails before the server hears of the change; a null picture
      // is accepted and clears the icon's picture.
      if (picture && !entry.picture) return fail(FALSE, ERROR_INVALID_ICON_HANDLE);
    }
    entry.flags = (entry.flags & ~flags) | flags;
    // A flag stays only with content behind it: Modify with kTrayTip and an empty tip drops that
    // flag and keeps the message and picture.
    if (!entry.picture) entry.flags &= ~kTrayIcon;
    if (entry.tip.empty()) entry.flags &= ~kTrayTip;
  }

  proto::ChangeTrayIcon req;
  req.action = static_cast<uint32_t>(change);
  req.icon.hwnd = entry.owner;
  req.icon.id = id;
  req.icon.flags = entry.flags;
  req.icon.callbackMessage = entry.callbackMessage;
  req.icon.tip = entry.tip;
  auto r = link->call(req);
  if (!r || !noteStatus(r->status)) return FALSE;

  {
    std::lock_guard lock(icons().mu);
    if (change == TrayChange::Delete)
      icons().entries.erase(key);
    else
      icons().entries[key] = entry;
  }
  if (change == TrayChange::Delete)
    Display::current().trayIconGone(entry.owner, id);
  else
    Display::current().trayIconShown(entry);
  return TRUE;
}

// The list comes from the server rather than this process's records, so each icon has its pid but
// no picture.
std::optional<std::vector<TrayIcon>> trayIcons(HWND owner) {
  ServerLink* link = ServerLink::current();
  if (!link) return std::nullopt;
  proto::ListTrayIcons req;
  req.owner = handleOf(owner);
  auto r = link->call(req);
  if (!r || !noteStatus(r->status)) return std::nullopt;
  std::vector<TrayIcon> out;
  for (const auto& i : r->icons) {
    TrayIcon t;
    t.owner = VLM_ULONG_TO_HWND(i.hwnd);
    t.id = i.id;
    t.flags = i.flags;
    t.callbackMessage = i.callbackMessage;
    t.tip = i.tip;
    t.pid = i.pid;
    out.push_back(std::move(t));
  }
  return out;
}

void trayOwnerGone(uint32_t owner) {
  std::vector<UINT> gone;
  {
    std::lock_guard lock(icons().mu);
    auto& entries = icons().entries;
    // Id 0 is the lowest key an owner can have: for owner 7 the walk starts at (7, 0) and stops at
    // the first key of a higher owner.
    for (auto it = entries.lower_bound(Key{owner, 0}); it != entries.end() && it->first.first == owner;) {
      gone.push_back(it->first.second);
      it = entries.erase(it);
    }
  }
  // The display is told after the lock is released, from the ids gathered above.
  for (UINT id : gone) Display::current().trayIconGone(owner, id);
}

}  // namespace vlm::user
