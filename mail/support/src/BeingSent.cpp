#include "support/xebeingsent.h"

#include <cstdlib>
#include <string>

#include "kernel/winbase.h"
#include "registry/regtransaction.h"
#include "support/xecommon.h"
#include "support/xeshared.h"
#include "support/xetoken.h"

namespace {

// One slot per bit: the holder's process id, then its stamp.
constexpr int kSlotBytes = 16;
constexpr int kBits = 8;

volatile LONG* holderOf(LONG bit) {
  static XeSharedBlock* block = new XeSharedBlock("QPWF.WorkflowBeingSent", 4096);
  auto* base = static_cast<volatile char*>(block->get());
  if (base == nullptr) return nullptr;
  for (int i = 0; i < kBits; ++i)
    if (bit == (LONG(1) << i)) return reinterpret_cast<volatile LONG*>(base + i * kSlotBytes);
  return nullptr;
}
volatile LONGLONG* stampOf(volatile LONG* holder) {
  return reinterpret_cast<volatile LONGLONG*>(reinterpret_cast<volatile char*>(holder) + 8);
}

LONG readSetting() {
  char text[32] = "";
  LONG size = sizeof text;
  if (RegQueryValueA(HKEY_CLASSES_ROOT, XE_KEY_BEINGSENT, text, &size) != ERROR_SUCCESS) return 0;
  return static_cast<LONG>(std::strtol(text, nullptr, 10));
}
LONG writeSetting(LONG value) {
  std::string text = std::to_string(value);
  return RegSetValueA(HKEY_CLASSES_ROOT, XE_KEY_BEINGSENT, REG_SZ, text.c_str(), static_cast<DWORD>(text.size()));
}

// A set bit with no live holder: its holder ended while it held it (or the
// desktop's shared memory went with every process that knew it).
bool orphaned(LONG bit) {
  volatile LONG* holder = holderOf(bit);
  if (holder == nullptr) return false;
  LONG pid = __atomic_load_n(holder, __ATOMIC_SEQ_CST);
  return pid == 0 || !holderAlive(DWORD(pid), stampOf(holder));
}

}  // namespace

LONG beingSentSetting() { return readSetting(); }

void setBeingSentBit(LONG bit, bool on) {
  vlm::reg::inOneTransaction([&] {
    LONG value = readSetting();
    return writeSetting(on ? (value | bit) : (value & ~bit));
  });
}

bool takeBeingSentBit(LONG bit) {
  volatile LONG* holder = holderOf(bit);
  if (holder == nullptr) return false;
  XeTokenTake t = tryTakeToken(holder, stampOf(holder));
  if (t != XeTokenTake::Taken && t != XeTokenTake::TakenFromDead) return false;
  setBeingSentBit(bit, true);
  return true;
}

void releaseBeingSentBit(LONG bit) {
  volatile LONG* holder = holderOf(bit);
  if (holder == nullptr || __atomic_load_n(holder, __ATOMIC_SEQ_CST) != LONG(GetCurrentProcessId())) return;
  setBeingSentBit(bit, false);
  releaseToken(holder);
}

LONG workflowBeingSent() {
  LONG value = 0;
  // The holders are looked at inside the transaction: a process that takes
  // a bit meanwhile records itself first and sets the bit after it.
  vlm::reg::inOneTransaction([&] {
    value = readSetting();
    LONG kept = value;
    for (int i = 0; i < kBits; ++i) {
      LONG bit = LONG(1) << i;
      if ((value & bit) && orphaned(bit)) kept &= ~bit;
    }
    if (kept == value) return LONG(ERROR_SUCCESS);
    writeDebugLog(DBG_ERROR, "[BEINGSENT] %ld cleared to %ld: its holder ended\r\n", long(value), long(kept));
    value = kept;
    return writeSetting(kept);
  });
  return value;
}
