// Context help: WinHelp, as programs call the help engine. No
// help viewer exists here: every call is recorded in the desktop's help log
// (help/helplog.h) with the file, the command and the context it resolves
// to, and answers TRUE as a viewer that took it would.
//
// The file may carry a window after '>' ("...\US.HLP>TOPICS"), kept as
// given. HELP_WM_HELP and HELP_CONTEXTMENU take a table of (control id,
// context) pairs ended by (0, 0) in dwData and the control's window in
// hWndMain; the context is the one the table gives the control's id.
#pragma once

#include "user/winuser.h"

#define HELP_CONTEXT 0x0001
#define HELP_QUIT 0x0002
#define HELP_INDEX 0x0003
#define HELP_CONTENTS 0x0003
#define HELP_HELPONHELP 0x0004
#define HELP_SETINDEX 0x0005
#define HELP_SETCONTENTS 0x0005
#define HELP_CONTEXTPOPUP 0x0008
#define HELP_FORCEFILE 0x0009
#define HELP_CONTEXTMENU 0x000A
#define HELP_FINDER 0x000B
#define HELP_WM_HELP 0x000C
#define HELP_SETPOPUP_POS 0x000D
#define HELP_KEY 0x0101
#define HELP_COMMAND 0x0102
#define HELP_PARTIALKEY 0x0105
#define HELP_MULTIKEY 0x0201
#define HELP_SETWINPOS 0x0203

extern "C" {
// FALSE (ERROR_INVALID_PARAMETER) without a file for a command that needs
// one (all but HELP_QUIT), or without the table HELP_WM_HELP and
// HELP_CONTEXTMENU need.
BOOL WINAPI WinHelpA(HWND hWndMain, LPCSTR lpszHelp, UINT uCommand, ULONG_PTR dwData);
}
#define WinHelp WinHelpA
