#include "xebase/model/KvSecurity.h"

#include "xebase/foundation/KvModelArchive.h"

IMPLEMENT_SERIAL(KvSecurity, CObject, 1)

KvSecurity::KvSecurity() : m_version(CLASS_VERSION) {}

KvSecurity::KvSecurity(const char* name, LONG value)
    : m_name(name), m_value(value), m_version(CLASS_VERSION) {}

KvSecurity::~KvSecurity() = default;

void KvSecurity::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    m_version.Serialize(ar);
    ar << m_name << m_value;
    m_extra.archive(ar);
    return;
  }
  WORD stored = kvLoadVersion(ar, m_version);
  ar >> m_name >> m_value;
  kvLoadExtraBlocks(ar, m_version, stored, CLASS_VERSION, m_extra);
}
