/*
 * Holds one change to an attachment: who made it, its state, a history index and a time. A new
 * entry is stamped with the current time, while a copied or loaded one keeps the time of its
 * source.
 */
#include "xebase/attachments/KvAttachmentHistory.h"

#include "xebase/foundation/KvModelArchive.h"

IMPLEMENT_SERIAL(KvAttachmentHistory, CObject, 1)

KvAttachmentHistory::KvAttachmentHistory()
    : m_time(CTime::GetCurrentTime()), m_version(CLASS_VERSION) {}

KvAttachmentHistory::KvAttachmentHistory(const char* user, KvChangeState state, LONG historyIndex)
    : m_historyIndex(historyIndex),
      m_user(user ? user : ""),
      m_state(state),
      m_time(CTime::GetCurrentTime()),
      m_version(CLASS_VERSION) {}

// The assignment copies only the four data fields, so the copy starts with the current class
// version and without the source's extension blocks.
KvAttachmentHistory::KvAttachmentHistory(const KvAttachmentHistory& other)
    : CObject(), m_version(CLASS_VERSION) {
  *this = other;
}

KvAttachmentHistory::~KvAttachmentHistory() = default;

KvAttachmentHistory& KvAttachmentHistory::operator=(const KvAttachmentHistory& other) {
  m_state = other.m_state;
  m_historyIndex = other.m_historyIndex;
  m_user = other.m_user;
  m_time = other.m_time;
  return *this;
}

BOOL KvAttachmentHistory::operator==(const KvAttachmentHistory& other) const {
  return m_state == other.m_state && m_historyIndex == other.m_historyIndex &&
         m_user == other.m_user && m_time == other.m_time;
}

void KvAttachmentHistory::Serialize(CArchive& ar) {
  kvSerializeFramed(
      ar, m_version, m_extra, CLASS_VERSION,
      [&] {
        // The time is stored as whole seconds in 32 bits. The loading step below must read the
        // same four values in the same order and widths.
        ar << static_cast<LONG>(m_state) << m_historyIndex << m_user
           << static_cast<DWORD>(m_time.GetTime());
      },
      [&](WORD) {
        LONG state = 0;
        DWORD seconds = 0;
        ar >> state >> m_historyIndex >> m_user >> seconds;
        m_state = static_cast<KvChangeState>(state);
        m_time = CTime(static_cast<time_t>(seconds));
      });
}
