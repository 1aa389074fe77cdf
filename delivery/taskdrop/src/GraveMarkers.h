// What the delivery program does when the store refuses a message because
// the user already finished with its item on this desktop: the string it
// shows when the item was to be opened, and whether the refusal is final.
#pragma once

#include "cmdqueue/cmdqueue.h"
#include "kernel/windef.h"

struct GraveMarker {
  LONG code;
  UINT stringId;  // of the base language library, shown to a user who opens the item
  bool final;     // the message is obsolete: no second attempt
};

// The grave marker of `code` for a record of `kind` (work items look at
// 5710 to 5716, status records at 5710, 5719 and 5720); null for any other.
const GraveMarker* graveMarkerFor(BYTE kind, LONG code);
