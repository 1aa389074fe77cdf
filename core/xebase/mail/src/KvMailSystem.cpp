/*
 * Supplies the default abort, which drops only the held text.
 */
#include "xebase/mail/KvMailSystem.h"

#include "support/xecommon.h"

KvMailSystem::~KvMailSystem() = default;

void KvMailSystem::abort() {
  writeDebugLog(DBG_TRACE, "mailsyst:abort\r\n");
  m_text.Empty();
}
