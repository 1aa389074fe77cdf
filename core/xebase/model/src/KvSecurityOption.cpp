#include "xebase/model/KvSecurityOption.h"

#include "xebase/foundation/KvModelArchive.h"

IMPLEMENT_SERIAL(KvSecurityOption, CObject, 1)

KvSecurityOption::KvSecurityOption() : m_version(CLASS_VERSION) {}

KvSecurityOption::KvSecurityOption(const KvSecurityOption& other)
    : CObject(),
      m_view(other.m_view),
      m_edit(other.m_edit),
      m_remove(other.m_remove),
      m_updated(other.m_updated),
      m_version(CLASS_VERSION) {}

KvSecurityOption::~KvSecurityOption() = default;

KvSecurityOption& KvSecurityOption::operator=(const KvSecurityOption& other) {
  m_view = other.m_view;
  m_edit = other.m_edit;
  m_remove = other.m_remove;
  m_updated = other.m_updated;
  m_useCount = other.m_useCount;
  m_useDefaults = other.m_useDefaults;
  return *this;
}

void KvSecurityOption::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    m_version.Serialize(ar);
    ar << m_view << m_edit << m_remove << m_updated << m_useCount << m_useDefaults;
    m_extra.archive(ar);
    return;
  }
  WORD stored = kvLoadVersion(ar, m_version);
  ar >> m_view >> m_edit >> m_remove >> m_updated >> m_useCount;
  m_useDefaults = TRUE;
  if (stored >= CLASS_VERSION) ar >> m_useDefaults;
  kvLoadExtraBlocks(ar, m_version, stored, CLASS_VERSION, m_extra);
}
