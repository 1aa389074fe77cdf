// The tombstone of a work item or status object that left this desktop: why
// it left and when. It lets a late or repeated delivery be refused with the
// right words instead of bringing a finished item back.
#pragma once

#include "afx/afx.h"
#include "xebase/foundation/KvArchVersion.h"

enum GraveMarkerType : LONG {
  GRAVE_DONE = 0,        // completed or sent on
  GRAVE_NOT_DONE = 1,    // removed without being completed
  GRAVE_DELEGATED = 2,
  GRAVE_REASSIGNED = 3,
  // Answers of a look-up, never stored: a live item (or no entry at all),
  // and a store that cannot be consulted.
  GRAVE_LIVE = 4,
  GRAVE_UNKNOWN = 5,
};

class KvGraveMarker : public CObject {
  DECLARE_SERIAL(KvGraveMarker)

 public:
  static constexpr WORD CLASS_VERSION = 1;

  // Type 4, no time.
  KvGraveMarker();
  KvGraveMarker(CTime time, GraveMarkerType type);
  ~KvGraveMarker() override;

  GraveMarkerType getType() const { return m_type; }
  CTime getTime() const { return m_time; }

  // Record: version, time (32-bit seconds), type, extension blocks.
  void Serialize(CArchive& ar) override;

 private:
  GraveMarkerType m_type = GRAVE_LIVE;
  CTime m_time;
  KvVersionData m_version;
  KvExtraDataArray m_extra;
};
