/*
 * Archives just a version record and extension blocks for an id's base part; a copy starts at
 * CLASS_VERSION without the source's blocks.
 */
#include "xebase/attachments/KvBaseId.h"

#include "xebase/foundation/KvModelArchive.h"

IMPLEMENT_SERIAL(KvBaseId, CObject, 1)

KvBaseId::KvBaseId() : m_version(CLASS_VERSION) {}

KvBaseId::KvBaseId(const KvBaseId&) : CObject(), m_version(CLASS_VERSION) {}

KvBaseId::~KvBaseId() = default;

CString KvBaseId::toString() { return CString(); }

void KvBaseId::Serialize(CArchive& ar) {
  kvSerializeVersionOnly(ar, m_version, m_extra, CLASS_VERSION);
}
