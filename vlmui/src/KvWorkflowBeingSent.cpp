/*
 * Holds a being-sent bit for the lifetime of an object: an active one takes the bit when built and
 * gives it back only if the taking succeeded.
 */
#include "vlmui/KvWorkflowBeingSent.h"

#include "support/xebeingsent.h"

KvWorkflowBeingSent::KvWorkflowBeingSent(LONG bit, BOOL active) : m_bit(bit), m_active(active) {
  if (m_active) m_held = takeBeingSentBit(m_bit);
}

KvWorkflowBeingSent::~KvWorkflowBeingSent() {
  if (m_held) releaseBeingSentBit(m_bit);
}

LONG KvWorkflowBeingSent::current() { return beingSentSetting(); }

void KvWorkflowBeingSent::setBit(LONG bit, BOOL on) { setBeingSentBit(bit, on != FALSE); }
