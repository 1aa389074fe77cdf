/*
 * Holds the view, edit and remove rights for one attachment, with an updated flag, a use count and
 * a flag for using defaults. KvStepData keeps such options by attachment key and raises the count
 * when a key is used again.
 */
#include "xebase/model/KvSecurityOption.h"

#include "xebase/foundation/KvModelArchive.h"

IMPLEMENT_SERIAL(KvSecurityOption, CObject, 1)

KvSecurityOption::KvSecurityOption() : m_version(CLASS_VERSION) {}

// The use count and the defaults flag are not copied, so an option made from the default rights
// starts its own count; assignment does take both over.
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
  kvSerializeFramed(
      ar, m_version, m_extra, CLASS_VERSION,
      [&] {
        ar << m_view << m_edit << m_remove << m_updated << m_useCount << m_useDefaults;
      },
      [&](WORD stored) {
        ar >> m_view >> m_edit >> m_remove >> m_updated >> m_useCount;
        // Data older than the present class version has no such field, so TRUE is set first and
        // replaced just when the field was stored.
        m_useDefaults = TRUE;
        if (stored >= CLASS_VERSION) ar >> m_useDefaults;
      });
}
