// Owned tokens in shared memory, and the registry token.
#include "kernel/hostprocess.h"
#include "kernel/winbase.h"
#include "support/xecommon.h"
#include "support/xeshared.h"
#include "support/xetoken.h"

namespace {

// The registry token's holder word and its stamp, in a block of the
// desktop's shared memory that this process keeps mapped.
volatile LONG* registryTokenHolder() {
  static XeSharedBlock* block = new XeSharedBlock("QPWF.MailToken", 4096);
  return static_cast<volatile LONG*>(block->get());
}
volatile LONGLONG* registryTokenStamp(volatile LONG* holder) {
  return reinterpret_cast<volatile LONGLONG*>(reinterpret_cast<volatile char*>(holder) + 8);
}

// A holder's stamp: its process id in the top bits, its start time (clock
// ticks since the machine started) in the low 40.
constexpr int kStartBits = 40;
constexpr ULONGLONG kStartMask = (ULONGLONG(1) << kStartBits) - 1;

LONGLONG stampOf(DWORD pid) {
  return LONGLONG((ULONGLONG(pid) << kStartBits) | (vlm::processStartTime(pid) & kStartMask));
}
DWORD stampedProcess(LONGLONG stamp) { return DWORD(ULONGLONG(stamp) >> kStartBits); }

LONGLONG readStamp(const volatile LONGLONG* stamp) { return __atomic_load_n(stamp, __ATOMIC_SEQ_CST); }

void setStamp(volatile LONGLONG* stamp) {
  if (stamp) __atomic_store_n(stamp, stampOf(GetCurrentProcessId()), __ATOMIC_SEQ_CST);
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

bool holderAlive(DWORD pid, const volatile LONGLONG* stamp) {
  if (!processAlive(pid)) return false;
  // A stamp of another process is one the holder has not replaced yet: its
  // id alone tells.
  LONGLONG stamped = stamp ? readStamp(stamp) : 0;
  return stampedProcess(stamped) != pid || stamped == stampOf(pid);
}

XeTokenTake tryTakeToken(volatile LONG* holder, volatile LONGLONG* stamp) {
  LONG self = LONG(GetCurrentProcessId());
  LONG current = InterlockedCompareExchange(holder, self, 0);
  if (current == 0) {
    setStamp(stamp);
    return XeTokenTake::Taken;
  }
  if (current == self) {
    // Held under this id by a process that ended before this one got it.
    if (stamp && stampedProcess(readStamp(stamp)) == DWORD(self) && readStamp(stamp) != stampOf(DWORD(self))) {
      writeDebugLog(DBG_ERROR, "[TOKEN] taken over from an ended process of this process's id\r\n");
      setStamp(stamp);
      return XeTokenTake::TakenFromDead;
    }
    return XeTokenTake::HeldHere;
  }
  if (holderAlive(DWORD(current), stamp)) return XeTokenTake::Busy;
  // Its holder died holding it: take it over, unless another process was
  // quicker.
  if (InterlockedCompareExchange(holder, self, current) == current) {
    setStamp(stamp);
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
  XeTokenTake take = tryTakeToken(holder, registryTokenStamp(holder));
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
