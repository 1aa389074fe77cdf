/*
 * Stores one field of an agent definition; the archive carries four of its five copied members, in
 * the same order both ways.
 */
#include "xebase/model/KvAgentInfoField.h"

#include "xebase/foundation/KvModelArchive.h"

IMPLEMENT_SERIAL(KvAgentInfoField, CObject, 0)

KvAgentInfoField::KvAgentInfoField() : m_version(CLASS_VERSION) {}

KvAgentInfoField::~KvAgentInfoField() = default;

void KvAgentInfoField::copyInfo(const KvAgentInfoField& other) {
  m_name = other.m_name;
  m_type = other.m_type;
  m_realFileName = other.m_realFileName;
  m_assignmentStr = other.m_assignmentStr;
  // Copied in memory only: Serialize neither writes nor reads m_history, so it does not survive a
  // save and load.
  m_history = other.m_history;
}

void KvAgentInfoField::Serialize(CArchive& ar) {
  kvSerializeFramed(
      ar, m_version, m_extra, CLASS_VERSION,
      [&] {
        ar << m_name << m_type << m_realFileName << m_assignmentStr;
      },
      [&](WORD) {
        ar >> m_name >> m_type >> m_realFileName >> m_assignmentStr;
      });
}
