/*
 * Stores a name with a LONG value and archives both through kvSerializeFramed; the reading lambda
 * must take them in the order the writing one puts them.
 */
#include "xebase/model/KvSecurity.h"

#include "xebase/foundation/KvModelArchive.h"

IMPLEMENT_SERIAL(KvSecurity, CObject, 1)

KvSecurity::KvSecurity() : m_version(CLASS_VERSION) {}

KvSecurity::KvSecurity(const char* name, LONG value)
    : m_name(name), m_value(value), m_version(CLASS_VERSION) {}

KvSecurity::~KvSecurity() = default;

void KvSecurity::Serialize(CArchive& ar) {
  kvSerializeFramed(
      ar, m_version, m_extra, CLASS_VERSION,
      [&] {
        ar << m_name << m_value;
      },
      [&](WORD) {
        ar >> m_name >> m_value;
      });
}
