// The one wait of every retry loop.
#include "kernel/winbase.h"
#include "support/xecommon.h"
#include "user/winuser.h"

void waitStep() {
  LONG mailType = 0;
  getRegistryNumber(XE_KEY_MAILTYPE, &mailType, 0);
  if (mailType == 1) {
    // The 16-bit transport answers through window messages: keep them moving
    // instead of sleeping.
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    return;
  }
  Sleep(50);
}
