// The desktop's notification area: small icons that windows show, each
// named by its owner window and an id, with a tip and the message the owner
// wants to hear the mouse through. The desktop server keeps the icons, so
// any process lists them; the owner's process shows them on its display
// (under X11, docked into the system tray when one runs). An icon goes with
// its owner window. The shell's Shell_NotifyIcon (shell/shellapi.h) is made
// of these calls; vlmctl lists the icons and clicks them as the shell
// would.
//
// The mouse on an icon reaches the owner as its callback message, wParam
// the icon's id and lParam the mouse message (WM_LBUTTONDOWN, ...,
// WM_LBUTTONDBLCLK, WM_RBUTTONUP), in the order the mouse gives them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "user/winuser.h"

namespace vlm::user {

// What an icon has (the values of the shell's NIF_ flags).
enum : UINT { kTrayMessage = 0x1, kTrayIcon = 0x2, kTrayTip = 0x4 };
// The longest tip, in bytes.
constexpr size_t kTrayTipMax = 63;

struct TrayIcon {
  HWND owner = nullptr;
  UINT id = 0;
  UINT flags = 0;  // kTray* of what it has
  UINT callbackMessage = 0;
  std::string tip;
  DWORD pid = 0;  // listed: the owner's process
};

enum class TrayChange { Add = 0, Modify = 1, Delete = 2 };

// Adds an icon, changes what `flags` names of one (the rest stays), or
// removes one, for a window of this process. `picture` is the icon shown
// (copied: the caller may destroy it), with kTrayIcon; a null one shows
// none. FALSE with the last error: ERROR_ALREADY_EXISTS (added twice),
// ERROR_NOT_FOUND (no such icon), ERROR_INVALID_WINDOW_HANDLE,
// ERROR_ACCESS_DENIED (another process's window), ERROR_INVALID_PARAMETER
// (a tip too long).
BOOL changeTrayIcon(TrayChange change, HWND owner, UINT id, UINT flags, UINT callbackMessage, HICON picture,
                    const std::string& tip);
// The desktop's icons in the order they were added, of one window or of
// all (null); nothing when the desktop server cannot be asked.
std::optional<std::vector<TrayIcon>> trayIcons(HWND owner = nullptr);

}  // namespace vlm::user
