// QPWF\WorkflowBeingSent: while it is not 0 the delivery programs of the
// partner's 16-bit mail client leave the command queue alone. Each program
// that sends has a bit of its own (the designer 1, TASKRUN 2). A bit has one
// holder at a time, a process recorded in the desktop's shared memory with
// its start stamp; a bit whose holder has ended (killed while it sent) is
// cleared at the next look, so it does not hold delivery off for ever.
#pragma once

#include "kernel/windef.h"

#define XE_KEY_BEINGSENT "QPWF\\WorkflowBeingSent"

// Sets `bit` and records this process as its holder; false, and nothing
// set, while another live process (or this one, further out) holds it.
bool takeBeingSentBit(LONG bit);
// Clears `bit` and gives it up when this process holds it.
void releaseBeingSentBit(LONG bit);
// The setting as a number (0 when missing or not a number), after clearing
// the bits whose holders have ended.
LONG workflowBeingSent();
// The setting as it stands.
LONG beingSentSetting();
// Sets or clears one bit in one registry transaction, the others unchanged.
void setBeingSentBit(LONG bit, bool on);
