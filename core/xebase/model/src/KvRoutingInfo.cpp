/*
 * Records, for one snapshot key, the routes that were not taken, so a route missing from the list
 * counts as taken.
 */
#include "xebase/model/KvRoutingInfo.h"

#include "xebase/foundation/KvModelArchive.h"

IMPLEMENT_SERIAL(KvRoutingInfo, CObject, 1)

KvRoutingInfo::KvRoutingInfo() : m_version(CLASS_VERSION) {}

KvRoutingInfo::KvRoutingInfo(const KvSnapShotKey& key) : m_key(key), m_version(CLASS_VERSION) {}

KvRoutingInfo::~KvRoutingInfo() = default;

// With 3 and 5 in the list, route 5 gives FALSE and route 4 gives TRUE; an empty list means TRUE
// for every index.
BOOL KvRoutingInfo::isRouteTaken(short routeIndex) const {
  for (int i = 0; i < m_notTaken.GetSize(); ++i)
    if (static_cast<short>(m_notTaken.GetAt(i)) == routeIndex) return FALSE;
  return TRUE;
}

void KvRoutingInfo::Serialize(CArchive& ar) {
  kvSerializeFramed(
      ar, m_version, m_extra, CLASS_VERSION,
      [&] {
        m_key.Serialize(ar);
        m_notTaken.Serialize(ar);
      },
      [&](WORD) {
        m_key.Serialize(ar);
        m_notTaken.Serialize(ar);
      });
}
