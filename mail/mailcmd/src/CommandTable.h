// What each command number means to the handler.
#pragma once

#include "kernel/windef.h"

namespace xemail {

enum class Handling {
  Compose,      // start DRAFTER or FLOWHUB
  Unsupported,  // error 9005
  Delivery,     // queue a delivery record and wake the delivery program
  Startup,
  Exit,
  RunItem,  // start the command line's program on the message
};

struct CommandInfo {
  const char* name;   // the name written to the log
  Handling handling;
  int mode;           // of RunItem: 1 open, 2 delegate, 3 delete
  bool primaryOnly;   // refused on a desktop that is not the primary machine
};

// Every number has an entry; numbers not in the table run the item with
// mode 1 under the name "UNKNOWN MAIL COMMAND".
const CommandInfo& commandInfo(WORD command);

}  // namespace xemail
