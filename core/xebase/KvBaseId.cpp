/*
 * Stores a version and then extra blocks, and loads them in the same order.
 */
#include "xebase/KvBaseId.h"

#include "xebase/KvModelArchive.h"

IMPLEMENT_SERIAL(KvBaseId, CObject, 1)

KvBaseId::KvBaseId() : m_version(CLASS_VERSION) {}

// Copies nothing from the source: m_extra starts out default-constructed.
KvBaseId::KvBaseId(const KvBaseId&) : CObject(), m_version(CLASS_VERSION) {}

KvBaseId::~KvBaseId() = default;

CString KvBaseId::toString() { return CString(); }

void KvBaseId::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    m_version.Serialize(ar);
    m_extra.archive(ar);
    return;
  }
  WORD stored = kvLoadVersion(ar, m_version);
  kvLoadExtraBlocks(ar, m_version, stored, CLASS_VERSION, m_extra);
}
