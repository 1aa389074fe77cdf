// Accelerator tables and TranslateAccelerator: a key of the table becomes
// the command, unless the window's menu has that command grayed.
#include "menus/Accelerators.h"

#include <map>
#include <mutex>

#include "link/Errors.h"
#include "menus/MenuTable.h"

namespace vlm::user {

namespace {

struct Tables {
  std::mutex mu;
  std::map<uintptr_t, std::vector<res::AccelEntry>> tables;
  uintptr_t next = 0x000C0000;
};

Tables& tables() {
  static Tables* t = new Tables;
  return *t;
}

std::optional<std::vector<res::AccelEntry>> entriesOf(HACCEL h) {
  Tables& t = tables();
  std::lock_guard lock(t.mu);
  auto it = t.tables.find(reinterpret_cast<uintptr_t>(h));
  if (it == t.tables.end()) return std::nullopt;
  return it->second;
}

bool held(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// Whether the message is the entry's key with the entry's modifiers.
bool matches(const res::AccelEntry& e, const MSG& m) {
  bool virtualKey = (e.flags & FVIRTKEY) != 0;
  if (virtualKey) {
    if (m.message != WM_KEYDOWN && m.message != WM_SYSKEYDOWN) return false;
    if ((m.wParam & 0xFFFF) != e.key) return false;
    return held(VK_SHIFT) == ((e.flags & FSHIFT) != 0) && held(VK_CONTROL) == ((e.flags & FCONTROL) != 0) &&
           held(VK_MENU) == ((e.flags & FALT) != 0);
  }
  if (m.message != WM_CHAR && m.message != WM_SYSCHAR) return false;
  if ((m.wParam & 0xFFFF) != e.key) return false;
  return (m.message == WM_SYSCHAR) == ((e.flags & FALT) != 0);
}

// Whether the command may run: a command of the window's menu (or its
// system menu) that is grayed or disabled may not. The window hears
// WM_INITMENU and WM_INITMENUPOPUP first so its handlers set the states.
bool commandAllowed(HWND hwnd, UINT cmd) {
  HMENU bar = GetMenu(hwnd);
  auto place = bar ? findMenuItem(bar, cmd, MF_BYCOMMAND) : std::nullopt;
  if (!place) return true;
  SendMessageA(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
  if (place->menu != bar) {
    // The pop-up holding the item, with its index in the menu above it.
    auto items = menuItems(bar);
    for (size_t i = 0; items && i < items->size(); ++i)
      if ((*items)[i].sub == place->menu)
        SendMessageA(hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(place->menu), MAKELPARAM(i, 0));
  }
  UINT state = GetMenuState(bar, cmd, MF_BYCOMMAND);
  if (IsIconic(hwnd)) return false;
  return state != static_cast<UINT>(-1) && !(state & (MF_GRAYED | MF_DISABLED));
}

}  // namespace

HACCEL newAcceleratorTable(const std::vector<res::AccelEntry>& entries) {
  Tables& t = tables();
  std::lock_guard lock(t.mu);
  uintptr_t h = t.next;
  t.next += 4;
  t.tables[h] = entries;
  return reinterpret_cast<HACCEL>(h);
}

}  // namespace vlm::user

using namespace vlm::user;

HACCEL WINAPI CreateAcceleratorTableA(LPACCEL paccel, int cAccel) {
  if (!paccel || cAccel <= 0) return fail<HACCEL>(nullptr, ERROR_INVALID_PARAMETER);
  std::vector<vlm::res::AccelEntry> entries;
  for (int i = 0; i < cAccel; ++i)
    entries.push_back(vlm::res::AccelEntry{static_cast<uint8_t>(paccel[i].fVirt & 0x7F), paccel[i].key, paccel[i].cmd});
  return newAcceleratorTable(entries);
}

BOOL WINAPI DestroyAcceleratorTable(HACCEL hAccel) {
  Tables& t = tables();
  std::lock_guard lock(t.mu);
  if (!t.tables.erase(reinterpret_cast<uintptr_t>(hAccel))) return fail(FALSE, ERROR_INVALID_ACCEL_HANDLE);
  return TRUE;
}

int WINAPI CopyAcceleratorTableA(HACCEL hAccelSrc, LPACCEL lpAccelDst, int cAccelEntries) {
  auto entries = entriesOf(hAccelSrc);
  if (!entries) return fail(0, ERROR_INVALID_ACCEL_HANDLE);
  if (!lpAccelDst) return static_cast<int>(entries->size());
  int n = std::min(cAccelEntries, static_cast<int>(entries->size()));
  for (int i = 0; i < n; ++i) {
    const auto& e = (*entries)[static_cast<size_t>(i)];
    lpAccelDst[i] = ACCEL{e.flags, e.key, e.cmd};
  }
  return n;
}

int WINAPI TranslateAcceleratorA(HWND hWnd, HACCEL hAccTable, const MSG* lpMsg) {
  if (!lpMsg) return 0;
  auto entries = entriesOf(hAccTable);
  if (!entries) return fail(0, ERROR_INVALID_ACCEL_HANDLE);
  for (const auto& e : *entries) {
    if (!matches(e, *lpMsg)) continue;
    if (commandAllowed(hWnd, e.cmd)) SendMessageA(hWnd, WM_COMMAND, MAKEWPARAM(e.cmd, 1), 0);
    return 1;
  }
  return 0;
}
