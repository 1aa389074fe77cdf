// The windows by which the mail-side programs find one another, and the
// messages they post or send to them.
#pragma once

#include "user/winuser.h"

// MAILWATCH's hidden window: its presence tells that mail is up.
#define XE_STARTUP_CLASS "KVVLM_STARTUP_APP"
#define XE_STARTUP_TITLE "DAVEZO"
// The delivery program's window (TASKDROP, or XCHDROP under Exchange).
#define XE_DELIVERY_CLASS "KVVLM_DELIVERY_APP"
// The workflow broker's hidden window, found by its title.
#define XE_BROKER_TITLE "KVVLM_FLOWBROKER"
// The resident helper started with the mail client.
#define XE_MEMHOLD_CLASS "MEMHOLD_WNDCLASS"
#define XE_MEMHOLD_FILE "MEMHOLD.EXE"

// To MAILWATCH: check that mail runs and record the start.
#define WM_STARTUP_CHECK_MAIL (WM_USER + 1)  // 1025
// To MAILWATCH: mail is shutting down; close everything and end.
#define WM_STARTUP_SHUTDOWN (WM_USER + 2)  // 1026
// To the delivery program: work the command queue now.
#define WM_DELIVERY_PROCESS_QUEUE (WM_USER + 1)  // 1025
// To a product program's main window: close (asking the user where needed).
#define WM_USERPUBLIC_CLOSE_APP 2030
// The status tracker's hand-shake with the work item that started it: the
// tracker reports its window (lParam) and its end (lParam its window); the
// work item brings the tracker to the front.
#define WM_USERPUBLIC_SETFOCUS 2025
#define WM_USERPUBLIC_STATUS_CLOSED 2031
#define WM_USERPUBLIC_WINDOW_HWND 2032
