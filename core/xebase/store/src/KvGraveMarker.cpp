/*
 * Holds a time and a marker type, and archives them inside the common versioned frame.
 */
#include "xebase/store/KvGraveMarker.h"

#include "xebase/foundation/KvModelArchive.h"

IMPLEMENT_SERIAL(KvGraveMarker, CObject, 0)

KvGraveMarker::KvGraveMarker() : m_version(CLASS_VERSION) {}

KvGraveMarker::KvGraveMarker(CTime time, GraveMarkerType type)
    : m_type(type), m_time(time), m_version(CLASS_VERSION) {}

KvGraveMarker::~KvGraveMarker() = default;

void KvGraveMarker::Serialize(CArchive& ar) {
  kvSerializeFramed(
      ar, m_version, m_extra, CLASS_VERSION,
      [&] {
        // The type travels as a LONG after the time; the loader below must read both in this order
        // and width.
        ar << m_time << static_cast<LONG>(m_type);
      },
      [&](WORD) {
        LONG type = GRAVE_LIVE;
        ar >> m_time >> type;
        m_type = static_cast<GraveMarkerType>(type);
      });
}
