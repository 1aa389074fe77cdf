// MAILCMD (mailcmd.so): the handler the mail client (vlmmail) calls for the
// product's custom commands and messages and at its start-up and exit. It
// starts the workflow programs on a message, queues deliveries for the
// delivery program and keeps the desktop's mail state in the registry.
#pragma once

#include "hosts/customcmd.h"

// Command numbers beyond the client's own (hosts/customcmd.h).
#define XEMAIL_REPLY 2
#define XEMAIL_REPLYTOALL 3
#define XEMAIL_FORWARD 4
#define XEMAIL_PRINT 5
#define XEMAIL_SAVE 6
#define XEMAIL_ACCEPT 0xF000
#define XEMAIL_COMPLETE 0xF001
#define XEMAIL_DELEGATE 0xF002
#define XEMAIL_DECLINE 0xF003
#define XEMAIL_DELETE 0xF004
#define XEMAIL_INFO 0xF005
#define XEMAIL_ARCHIVE 0xF006
#define XEMAIL_UNDELETE 0xF007
#define XEMAIL_RESEND 0xF008

// The working buffer of an item's command line: the configured line, " -c ",
// the mode, a blank and the message id must fit with the terminating zero.
#define XEMAIL_CMDLINE_SIZE 256

extern "C" {
// Answers 0 in every case; errors are shown in message boxes. The library
// exports it and the command queue's functions, nothing else.
__attribute__((visibility("default"))) LONG WINAPI Command(LPCUSTOMCMDBLOCK block);
}
