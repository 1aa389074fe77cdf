// The handler's error boxes, with texts from the base language library.
#pragma once

#include "kernel/windef.h"

namespace xemail {

// Error texts of the handler (the caption is XEMAIL_CAPTION).
enum : UINT {
  XEMAIL_ERR_VERSION = 9000,      // the block is of another version
  XEMAIL_ERR_NOCMDLINE = 9001,    // no command line configured
  XEMAIL_ERR_NOTRUN = 9002,       // the application could not be executed
  XEMAIL_ERR_UNSUPPORTED = 9005,  // reply, forward, print, save
  XEMAIL_ERR_NOTPRIMARY = 9507,   // not the primary workflow machine
  XEMAIL_CAPTION = 9508,
};

// Shows text `id` with the error icon, owned by the focus window (else the
// active one); a box of its own when the language library gives no caption.
void showErrorString(UINT id);

}  // namespace xemail
