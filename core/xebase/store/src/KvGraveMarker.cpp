#include "xebase/store/KvGraveMarker.h"

#include "xebase/foundation/KvModelArchive.h"

IMPLEMENT_SERIAL(KvGraveMarker, CObject, 0)

KvGraveMarker::KvGraveMarker() : m_version(CLASS_VERSION) {}

KvGraveMarker::KvGraveMarker(CTime time, GraveMarkerType type)
    : m_type(type), m_time(time), m_version(CLASS_VERSION) {}

KvGraveMarker::~KvGraveMarker() = default;

void KvGraveMarker::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    m_version.Serialize(ar);
    ar << m_time << static_cast<LONG>(m_type);
    m_extra.archive(ar);
    return;
  }
  WORD stored = kvLoadVersion(ar, m_version);
  LONG type = GRAVE_LIVE;
  ar >> m_time >> type;
  m_type = static_cast<GraveMarkerType>(type);
  kvLoadExtraBlocks(ar, m_version, stored, CLASS_VERSION, m_extra);
}
