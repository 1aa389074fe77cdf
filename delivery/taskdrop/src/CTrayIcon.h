// The delivery program's notification-area icon: one record of the shell's
// notification area (owner window, icon id 0, callback message, picture and
// tip), added, changed and removed through the shell.
#pragma once

#include "shell/shellapi.h"

class CTrayIcon {
 public:
  CTrayIcon();
  ~CTrayIcon();
  CTrayIcon(const CTrayIcon&) = delete;
  CTrayIcon& operator=(const CTrayIcon&) = delete;

  // The window the shell tells of the mouse, with `message`.
  void SetOwnerWindow(HWND owner, UINT message);
  // Shows the icon (added when none is shown, else changed) with `tip` (at
  // most 63 characters; the old tip stays when it is empty); a null icon
  // removes what is shown. Answers the shell's result.
  BOOL SetIcon(HICON icon, const char* tip);
  bool shown() const { return m_data.hIcon != nullptr; }

 private:
  NOTIFYICONDATAA m_data;
};
