/*
 * Holds the settings of a participant step and owns its list of user entries. Assignment and
 * loading both replace that list, deleting the old entries first, and assignment makes deep copies
 * so that no two steps share an entry.
 */
#include "xebase/model/KvUserStepProperties.h"

#include "xebase/foundation/KvModelArchive.h"
#include "xebase/model/KvUserProperties.h"
#include "xebase/foundation/KvUtil.h"

IMPLEMENT_SERIAL(KvUserStepProperties, CObject, 1)

KvUserStepProperties::KvUserStepProperties() : m_version(CLASS_VERSION) {}

KvUserStepProperties::~KvUserStepProperties() { m_users.cleanAll(); }

KvUserStepProperties& KvUserStepProperties::operator=(const KvUserStepProperties& other) {
  // Without this test, self-assignment would delete the very entries it is about to copy.
  if (&other == this) return *this;
  m_instructions = other.m_instructions;
  m_deadline = other.m_deadline;
  m_firstSetting = other.m_firstSetting;
  m_delegate = other.m_delegate;
  m_status = other.m_status;
  m_attach = other.m_attach;
  m_attachSub = other.m_attachSub;
  m_users.cleanAll();
  for (int i = 0; i < other.m_users.GetSize(); ++i) m_users.Add(deepCopy(other.m_users.GetAt(i)));
  m_responses.RemoveAll();
  for (int i = 0; i < other.m_responses.GetSize(); ++i) m_responses.Add(other.m_responses.GetAt(i));
  return *this;
}

void KvUserStepProperties::Serialize(CArchive& ar) {
  kvSerializeFramed(
      ar, m_version, m_extra, CLASS_VERSION,
      [&] {
        m_users.Serialize(ar);
        m_responses.Serialize(ar);
        ar << m_instructions;
        m_deadline.Serialize(ar);
        ar << m_firstSetting << m_delegate << m_status << m_attach << m_attachSub;
      },
      [&](WORD) {
        // The entries already held are deleted before the archived ones are read in.
        m_users.cleanAll();
        kvLoadOwnedArray(ar, m_users, RUNTIME_CLASS(KvUserProperties), false);
        m_responses.Serialize(ar);
        ar >> m_instructions;
        m_deadline.Serialize(ar);
        // The order must match the writing branch above.
        ar >> m_firstSetting >> m_delegate >> m_status >> m_attach >> m_attachSub;
      });
}
