/*
 * Keeps the latest status line and a history with the newest entry on top. Both start as a
 * placeholder text, which the first real status replaces and later ones push nothing below. Both
 * texts are archived, status first, in a versioned frame.
 */
#include "xebase/foundation/KvProgressInfo.h"

#include "xebase/foundation/KvModelArchive.h"
#include "xebase/foundation/KvUtil.h"
#include "xebase/foundation/KvXebaseStr.h"

IMPLEMENT_SERIAL(KvProgressInfo, CObject, 1)

KvProgressInfo::KvProgressInfo() : m_version(CLASS_VERSION) {
  KvXebaseStr::getString(m_status, IDS_NO_PROGRESS);
  m_history = m_status;
}

KvProgressInfo::~KvProgressInfo() = default;

// Copies the two texts only; the version and extra blocks stay those of the target.
KvProgressInfo& KvProgressInfo::operator=(const KvProgressInfo& other) {
  m_status = other.m_status;
  m_history = other.m_history;
  return *this;
}

void KvProgressInfo::addNewStatus(const char* status, const char* detail) {
  addNewStatusAt(CTime::GetCurrentTime(), status, detail);
}

void KvProgressInfo::addNewStatusAt(CTime now, const char* status, const char* detail) {
  // Tested before m_history is overwritten. After statuses A and B the history reads B, its
  // detail, A, its detail, without the placeholder.
  bool keepOld = !KvXebaseStr::isStrEqual(m_history, IDS_NO_PROGRESS);
  CString older = m_history;
  cTimeToCString(now, m_status);
  m_status += ": ";
  m_status += status;
  m_history = m_status + "\r\n\r\n" + detail;
  if (keepOld) m_history += "\r\n\r\n" + older;
}

void KvProgressInfo::Serialize(CArchive& ar) {
  kvSerializeFramed(
      ar, m_version, m_extra, CLASS_VERSION,
      [&] {
        ar << m_status << m_history;
      },
      [&](WORD) {
        ar >> m_status >> m_history;
      });
}
