// The root of the document ids: an id names a document independently of
// where it is stored.
#pragma once

#include "afx/afx.h"
#include "xebase/foundation/KvArchVersion.h"

class KvBaseId : public CObject {
  DECLARE_SERIAL(KvBaseId)

 public:
  static constexpr WORD CLASS_VERSION = 1;

  KvBaseId();
  ~KvBaseId() override;

  // The id as text; "" for the root.
  virtual CString toString();

  // Record: version, extension blocks.
  void Serialize(CArchive& ar) override;

 protected:
  KvBaseId(const KvBaseId& other);

 private:
  KvVersionData m_version;
  KvExtraDataArray m_extra;
};
