// The custom-command interface of the mail client stand-in (vlmmail): a
// handler library named in the client's configuration exports an entry that
// the client calls with this block for a configured menu command, for a
// message of a configured class (opened or newly arrived) and at the
// client's start-up and exit.
#pragma once

#include "kernel/windef.h"

// The block's version of this interface.
#define CUSTOMCMD_VERSION 0x300

// The fields a handler may read, in this order; the client fills the rest
// for its own use.
typedef struct tagCUSTOMCMDBLOCK {
  WORD wVersion;       // CUSTOMCMD_VERSION
  WORD wCommand;       // the command number configured for the entry
  LPSTR lpDllCmdLine;  // the command line configured for the entry
  LPSTR lpMessageID;   // the message the command is for, or null
  HWND hwndMail;       // the client's main window, or null
} CUSTOMCMDBLOCK, *LPCUSTOMCMDBLOCK;

// The entry: answers 0.
typedef LONG(WINAPI* CUSTOMCMD_ENTRY)(LPCUSTOMCMDBLOCK block);

// Command numbers the client itself passes: the message events and the
// client's own life. Menu commands carry the number configured for them.
#define CUSTOMCMD_COMPOSE 0
#define CUSTOMCMD_OPEN 1
#define CUSTOMCMD_DELIVERY 7
#define CUSTOMCMD_STARTUP 100
#define CUSTOMCMD_EXIT 101
#define CUSTOMCMD_NEWMAIL 102
