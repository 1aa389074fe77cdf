// Shell_NotifyIcon: the shell's record read within its 88 bytes and handed
// to the window layer's notification area.
#include <cstring>

#include "shell/shellapi.h"
#include "user/vlmtray.h"

BOOL Shell_NotifyIconA(DWORD dwMessage, PNOTIFYICONDATAA lpData) {
  if (!lpData || lpData->cbSize != sizeof(NOTIFYICONDATAA) || dwMessage > NIM_DELETE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The tip ends at its zero or at the end of its field, whichever comes
  // first: a record without the zero is never read past.
  const CHAR* tip = lpData->szTip;
  size_t length = (lpData->uFlags & NIF_TIP) ? strnlen(tip, vlm::user::kTrayTipMax) : 0;
  return vlm::user::changeTrayIcon(static_cast<vlm::user::TrayChange>(dwMessage), lpData->hWnd, lpData->uID,
                                   lpData->uFlags, lpData->uCallbackMessage, lpData->hIcon,
                                   std::string(tip, length));
}
