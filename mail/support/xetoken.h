// Tokens that serialise mail work across the processes of a desktop.
//
// A token is a 32-bit word in memory that every process of the desktop
// maps by one name: the process id of its holder, 0 while it is free.
// Taking it is one compare-and-exchange, so two processes can never both
// hold it; only its holder gives it back; and a token whose holder has died
// is taken over by the next process that asks, so no one waits on a dead
// process for ever. Beside the word the holder stamps its id and its start
// time, so a process that got a dead holder's id is no holder.
//
// The registry token QPWF\MailToken is such a token too: its holder is kept
// in the desktop's shared memory, and the registry value, "1" while held
// and "0" when free, shows its state to whoever reads the setting.
#pragma once

#include "kernel/windef.h"

#define XE_KEY_MAILTOKEN "QPWF\\MailToken"

enum class XeTokenTake {
  Taken,            // this process holds it now
  TakenFromDead,    // taken over from a holder that has died
  HeldHere,         // this process holds it already
  Busy,             // a live process holds it
};

// One attempt to take the token in `holder`, with its holder's stamp in
// `stamp` (none: the id alone tells the holder).
XeTokenTake tryTakeToken(volatile LONG* holder, volatile LONGLONG* stamp = nullptr);
// Gives the token back when this process holds it; false otherwise.
bool releaseToken(volatile LONG* holder);
// True when the process runs.
bool processAlive(DWORD pid);
// True when the token's holder `pid` runs: the process of that id runs and
// is the one that stamped the token.
bool holderAlive(DWORD pid, const volatile LONGLONG* stamp);

// The registry token.
class XeRegistryToken {
 public:
  static XeTokenTake tryTake();
  // Gives it back (and writes "0") when this process holds it.
  static bool release();
  static bool heldHere();
};
