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
  m_history = other.m_history;
}

void KvAgentInfoField::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    m_version.Serialize(ar);
    ar << m_name << m_type << m_realFileName << m_assignmentStr;
    m_extra.archive(ar);
    return;
  }
  WORD stored = kvLoadVersion(ar, m_version);
  ar >> m_name >> m_type >> m_realFileName >> m_assignmentStr;
  kvLoadExtraBlocks(ar, m_version, stored, CLASS_VERSION, m_extra);
}
