// One change of an attachment: who added, changed or deleted it, at which
// point of the workflow's history and when.
#pragma once

#include "afx/afx.h"
#include "xebase/foundation/KvArchVersion.h"

enum KvChangeState : LONG {
  // Made when a participant opened the attachment; dropped at saving unless
  // it turned into a change.
  Unchanged = 0,
  Added = 1,
  Changed = 2,
  Deleted = 3,
};

class KvAttachmentHistory : public CObject {
  DECLARE_SERIAL(KvAttachmentHistory)

 public:
  static constexpr WORD CLASS_VERSION = 1;
  // The user name of a change not saved yet: the current participant.
  static constexpr const char* CURRENT_USER = "*";

  // Index -1, no user, Unchanged, now.
  KvAttachmentHistory();
  // Now.
  KvAttachmentHistory(const char* user, KvChangeState state, LONG historyIndex);
  KvAttachmentHistory(const KvAttachmentHistory& other);
  ~KvAttachmentHistory() override;

  // State, index, user and time.
  KvAttachmentHistory& operator=(const KvAttachmentHistory& other);
  BOOL operator==(const KvAttachmentHistory& other) const;

  const CString& getUserName() const { return m_user; }
  void setUserName(const char* user) { m_user = user ? user : ""; }
  KvChangeState getState() const { return m_state; }
  void setState(KvChangeState state) { m_state = state; }
  LONG getHistoryIndex() const { return m_historyIndex; }
  void setHistoryIndex(LONG index) { m_historyIndex = index; }
  const CTime& getTime() const { return m_time; }
  void setTime(const CTime& time) { m_time = time; }

  // Record: version, state, index, user, time (32-bit seconds), extension blocks.
  void Serialize(CArchive& ar) override;

 private:
  LONG m_historyIndex = -1;
  CString m_user;
  KvChangeState m_state = Unchanged;
  CTime m_time;
  KvVersionData m_version;
  KvExtraDataArray m_extra;
};
