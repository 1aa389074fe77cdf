/*
 * Guards purging and polling with a token in shared memory, mirrored in a registry value; the
 * token alone decides who holds the marker.
 */
#include "PurgeMarker.h"

#include "kernel/winbase.h"
#include "support/xecommon.h"
#include "support/xeshared.h"
#include "support/xetoken.h"

namespace {

volatile LONG* purgingHolder() {
  static XeSharedBlock* block = new XeSharedBlock("QPWF.Purging", 4096);
  return static_cast<volatile LONG*>(block->get());
}

}  // namespace

bool PurgeMarker::take() {
  volatile LONG* holder = purgingHolder();
  if (!holder) return false;
  XeTokenTake t = tryTakeToken(holder);
  if (t != XeTokenTake::Taken && t != XeTokenTake::TakenFromDead) return false;
  setRegistryString(QP_KEY_PURGING, "1");
  m_held = true;
  return true;
}

PurgeMarker::~PurgeMarker() {
  if (!m_held) return;
  // Written before the token is released; afterwards it could overwrite the "1" of the next
  // holder.
  setRegistryString(QP_KEY_PURGING, "0");
  releaseToken(purgingHolder());
}
