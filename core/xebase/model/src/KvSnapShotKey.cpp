/*
 * Identifies a snapshot by a step index and a user key, and two keys are equal when both parts
 * are. The same two parts can be taken from a KvRuntimeRootKey by construction or assignment, so a
 * root's current position can serve as a snapshot key.
 */
#include "xebase/model/KvSnapShotKey.h"

#include "xebase/foundation/KvModelArchive.h"
#include "xebase/model/KvRuntimeRootKey.h"

IMPLEMENT_SERIAL(KvSnapShotKey, CObject, 1)

KvSnapShotKey::KvSnapShotKey() : m_version(CLASS_VERSION) {}

KvSnapShotKey::KvSnapShotKey(short stepIndex, const KvUserKey& userKey)
    : m_stepIndex(stepIndex), m_userKey(userKey), m_version(CLASS_VERSION) {}

KvSnapShotKey::KvSnapShotKey(const KvRuntimeRootKey& key)
    : m_stepIndex(key.getStepIndex()), m_userKey(key.getUserKey()), m_version(CLASS_VERSION) {}

// The copy gets the present class version and none of the other key's extra data, whatever archive
// that key came from.
KvSnapShotKey::KvSnapShotKey(const KvSnapShotKey& other)
    : CObject(), m_stepIndex(other.m_stepIndex), m_userKey(other.m_userKey),
      m_version(CLASS_VERSION) {}

KvSnapShotKey::~KvSnapShotKey() = default;

KvSnapShotKey& KvSnapShotKey::operator=(const KvSnapShotKey& other) {
  m_stepIndex = other.m_stepIndex;
  m_userKey = other.m_userKey;
  return *this;
}

KvSnapShotKey& KvSnapShotKey::operator=(const KvRuntimeRootKey& key) {
  m_stepIndex = key.getStepIndex();
  m_userKey = key.getUserKey();
  return *this;
}

BOOL KvSnapShotKey::isEqual(const KvSnapShotKey& other) const {
  return m_stepIndex == other.m_stepIndex && m_userKey.isEqual(other.m_userKey);
}

void KvSnapShotKey::Serialize(CArchive& ar) {
  kvSerializeFramed(
      ar, m_version, m_extra, CLASS_VERSION,
      [&] {
        m_userKey.Serialize(ar);
        // The index is a short but is archived as a LONG, so the loading side must read a LONG as
        // well. Narrowing it again loses nothing, since each stored value began as a short.
        ar << static_cast<LONG>(m_stepIndex);
      },
      [&](WORD) {
        m_userKey.Serialize(ar);
        LONG step = 0;
        ar >> step;
        m_stepIndex = static_cast<short>(step);
      });
}
