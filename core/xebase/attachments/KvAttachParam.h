// The values a new attachment record is made from: by the record factories,
// by a step adding an attachment, and by a shown attachment (makeAsParam).
#pragma once

#include "afx/afx.h"
#include "odma/KvOdmaDocId.h"
#include "xebase/attachments/KvAttachHistoryArray.h"

class KvAttachParam : public CObject {
 public:
  KvAttachParam();
  // Deletes the history entries.
  ~KvAttachParam() override;
  KvAttachParam(const KvAttachParam&) = delete;
  KvAttachParam& operator=(const KvAttachParam&) = delete;

  void deleteHistoryArray() { m_history.deleteHistoryArray(); }

  CString m_fileName;      // the path, URL or document name
  CString m_appId;
  LONG m_attachType = -1;  // 0 file, 1 file reference, 2 URL, 3 ODMA document, -1 none
  CString m_key;           // empty: the step makes one
  CString m_user;          // empty: the step takes the mail user's name
  KvAttachHistoryArray m_history;
  CString m_label;
  KvOdmaDocId m_odmaDocId;
  LONG m_position = -1;    // where the step inserts the record; -1 (or out of range) appends
  DWORD m_state = 2;
  HICON m_icon = nullptr;
};
