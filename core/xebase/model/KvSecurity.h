// One chosen security value of an application: a name ("group\item") and
// its value, kept in the map that KvSecurityMgr fills and reads.
#pragma once

#include "afx/afx.h"
#include "xebase/foundation/KvArchVersion.h"

class KvSecurity : public CObject {
  DECLARE_SERIAL(KvSecurity)

 public:
  static constexpr WORD CLASS_VERSION = 1;

  KvSecurity();
  KvSecurity(const char* name, LONG value);
  ~KvSecurity() override;

  const CString& getName() const { return m_name; }
  LONG getValue() const { return m_value; }
  void setValue(LONG value) { m_value = value; }

  // Record: version, name, value, extension blocks.
  void Serialize(CArchive& ar) override;

 private:
  CString m_name;
  LONG m_value = 0;
  KvVersionData m_version;
  KvExtraDataArray m_extra;
};
