// A participant's progress reports to the monitors: the latest status line
// and the history of all of them, newest first.
#pragma once

#include "afx/afx.h"
#include "xebase/foundation/KvArchVersion.h"

class KvProgressInfo : public CObject {
  DECLARE_SERIAL(KvProgressInfo)

 public:
  static constexpr WORD CLASS_VERSION = 1;
  // "No progress reports submitted.": status and history of a new record.
  static constexpr UINT IDS_NO_PROGRESS = 10403;

  KvProgressInfo();
  ~KvProgressInfo() override;
  KvProgressInfo(const KvProgressInfo&) = delete;
  // Status and history.
  KvProgressInfo& operator=(const KvProgressInfo& other);

  const CString& getStatus() const { return m_status; }
  const CString& getHistory() const { return m_history; }

  // The status becomes the current time and the status text; the history
  // the new status, a blank line, the detail and the older history.
  void addNewStatus(const char* status, const char* detail);
  void addNewStatusAt(CTime now, const char* status, const char* detail);

  // Record: version, status, history, extension blocks.
  void Serialize(CArchive& ar) override;

 private:
  CString m_status;
  CString m_history;
  KvVersionData m_version;
  KvExtraDataArray m_extra;
};
