// Owned tokens in shared memory, and the registry token.
#include "kernel/winbase.h"
#include "support/xecommon.h"
#include "support/xeshared.h"
#include "support/xetoken.h"

namespace {

// The registry token's holder word, in a block of the desktop's shared
// memory that this process keeps mapped.
volatile LONG* registryTokenHolder() {
  static XeSharedBlock* block = new XeSharedBlock("QPWF.MailToken", 4096);
  return static_cast<volatile LONG*>(block->get());
}

}  // namespace

bool processAlive(DWORD pid) {
  if (pid == 0) return false;
  if (pid == GetCurrentProcessId()) return true;
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, pid);
  if (!process) return false;
  DWORD code = 0;
  bool alive = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
  CloseHandle(process);
  return alive;
}

XeTokenTake tryTakeToken(volatile LONG* holder) {
  LONG self = LONG(GetCurrentProcessId());
  LONG current = InterlockedCompareExchange(holder, self, 0);
  if (current == 0) return XeTokenTake::Taken;
  if (current == self) return XeTokenTake::HeldHere;
  if (processAlive(DWORD(current))) return XeTokenTake::Busy;
  // Its holder died holding it: take it over, unless another process was
  // quicker.
  if (InterlockedCompareExchange(holder, self, current) == current) {
    writeDebugLog(DBG_ERROR, "[TOKEN] taken over from process %ld, which ended holding it\r\n", long(current));
    return XeTokenTake::TakenFromDead;
  }
  return XeTokenTake::Busy;
}

bool releaseToken(volatile LONG* holder) {
  LONG self = LONG(GetCurrentProcessId());
  return InterlockedCompareExchange(holder, 0, self) == self;
}

XeTokenTake XeRegistryToken::tryTake() {
  volatile LONG* holder = registryTokenHolder();
  if (!holder) return XeTokenTake::Busy;
  XeTokenTake take = tryTakeToken(holder);
  if (take == XeTokenTake::Taken || take == XeTokenTake::TakenFromDead) setRegistryString(XE_KEY_MAILTOKEN, "1");
  return take;
}

bool XeRegistryToken::release() {
  volatile LONG* holder = registryTokenHolder();
  if (!holder || *holder != LONG(GetCurrentProcessId())) return false;
  setRegistryString(XE_KEY_MAILTOKEN, "0");
  return releaseToken(holder);
}

bool XeRegistryToken::heldHere() {
  volatile LONG* holder = registryTokenHolder();
  return holder && *holder == LONG(GetCurrentProcessId());
}
