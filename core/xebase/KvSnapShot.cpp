/*
 * Keeps the comments, response, times, state, progress and attachment records of one step, and
 * copies, merges, checks and archives them. The attachment array owns its records, so assignment
 * and updateData take deep copies, and a record leaves the array either by being deleted or by
 * passing to the caller of extractAttachment. Records are matched through findAttachment, which
 * updateData relies on to pair another snapshot's records with its own.
 */
#include "xebase/KvSnapShot.h"

#include "xebase/KvModelArchive.h"
#include "xebase/KvModelAttachments.h"
#include "xebase/KvRTUserProperties.h"
#include "xebase/KvUtil.h"
#include "xebase/KvValidation.h"

IMPLEMENT_SERIAL(KvSnapShot, CObject, 1)

KvSnapShot::KvSnapShot() : m_version(CLASS_VERSION) {}

KvSnapShot::KvSnapShot(const KvSnapShot& other, CTime received, const KvSnapShotKey& key)
    : CObject(), m_version(CLASS_VERSION) {
  *this = other;
  // These lines must follow the assignment: it brings over the other's received time and state,
  // which are replaced here, and it leaves the key alone.
  m_receivedTime = received;
  m_key = key;
  m_state = OPEN;
}

KvSnapShot::KvSnapShot(short stepIndex, const KvRTUserProperties& user)
    : m_key(stepIndex, user), m_version(CLASS_VERSION) {}

KvSnapShot::KvSnapShot(const KvSnapShotKey& key, CTime received)
    : m_key(key), m_receivedTime(received), m_version(CLASS_VERSION) {}

KvSnapShot::~KvSnapShot() {
  m_attachments.cleanAll();
  m_deleted.cleanAll();
}

KvSnapShot& KvSnapShot::operator=(const KvSnapShot& other) {
  // Without this test, self-assignment would empty the attachment array before the loop could copy
  // from it.
  if (&other == this) return *this;
  m_comments = other.m_comments;
  m_response = other.m_response;
  m_receivedTime = other.m_receivedTime;
  m_doneTime = other.m_doneTime;
  m_state = other.m_state;
  m_instructions = other.m_instructions;
  m_progress = other.m_progress;
  m_attachments.cleanAll();
  for (int i = 0; i < other.m_attachments.GetSize(); ++i)
    m_attachments.Add(deepCopy(other.m_attachments.GetAt(i)));
  return *this;
}

// Merges rather than replaces: the instructions stay, and so do attachments that the other
// snapshot neither deleted nor carries.
void KvSnapShot::updateData(KvSnapShot& other) {
  m_comments = other.m_comments;
  m_response = other.m_response;
  m_receivedTime = other.m_receivedTime;
  m_doneTime = other.m_doneTime;
  // HANDED_ON is final here. If this snapshot is HANDED_ON and the other is OPEN, the state stays
  // HANDED_ON and the next line therefore keeps the progress too.
  if (m_state != HANDED_ON) m_state = other.m_state;
  if (m_state == OPEN) m_progress = other.m_progress;
  // Deletions come before additions, so a record listed in both arrays is present at the end.
  for (int i = 0; i < other.m_deleted.GetSize(); ++i) {
    CObject* gone = extractAttachment(other.m_deleted.GetAt(i));
    kvRemoveRecordFile(gone);
    delete gone;
  }
  for (int i = 0; i < other.m_attachments.GetSize(); ++i) {
    CObject* record = other.m_attachments.GetAt(i);
    // A matching record is replaced by a copy at the end of the array, so its position can change.
    // Its file is not removed, unlike in the loop above.
    delete extractAttachment(record);
    m_attachments.Add(deepCopy(record));
  }
}

CObject* KvSnapShot::findAttachment(CObject* record) const {
  for (int i = 0; i < m_attachments.GetSize(); ++i)
    if (kvSameRecord(m_attachments.GetAt(i), record)) return m_attachments.GetAt(i);
  return nullptr;
}

// Unlinks the matching record without deleting it. The caller then owns it, or gets null when
// nothing matches.
CObject* KvSnapShot::extractAttachment(CObject* record) {
  CObject* held = findAttachment(record);
  if (held) m_attachments.remove(held);
  return held;
}

// Returns TRUE when some record is unusable. Without a validation object it only answers that
// question; with one, it also lists the snapshot's own pointers, which stay valid only as long as
// those records do.
BOOL KvSnapShot::resolveAttachments(KvWorkflowValidation* validation) {
  BOOL reported = FALSE;
  for (int i = 0; i < m_attachments.GetSize(); ++i) {
    CObject* record = m_attachments.GetAt(i);
    if (kvRecordUsable(record)) continue;
    reported = TRUE;
    if (!validation) continue;
    if (kvRecordNotAssigned(record))
      validation->getUnassignedAttachments().Add(record);
    else
      validation->getUnresolvedAttachments().Add(record);
  }
  return reported;
}

void KvSnapShot::deleteAllAttachments() {
  for (int i = 0; i < m_attachments.GetSize(); ++i) kvRemoveRecordFile(m_attachments.GetAt(i));
  m_attachments.cleanAll();
}

// The position counts in the list without the record. Moving A to 2 in A, B, C first leaves B, C
// and then gives B, C, A; a negative or too large position also means the end.
BOOL KvSnapShot::reorderRecord(CObject* record, int position) {
  int at = m_attachments.getIndex(record);
  if (at < 0) return FALSE;
  m_attachments.RemoveAt(at);
  if (position < 0 || position > m_attachments.GetSize()) position = m_attachments.GetSize();
  m_attachments.InsertAt(position, record);
  return TRUE;
}

// The order of the fields is the stored format, so both branches must change together. The stored
// version is read first because it decides which later parts exist.
void KvSnapShot::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    m_version.Serialize(ar);
    m_attachments.Serialize(ar);
    m_key.Serialize(ar);
    ar << m_comments << m_response << m_doneTime << m_receivedTime << m_instructions;
    m_progress.Serialize(ar);
    ar << m_state;
    m_extra.archive(ar);
    return;
  }
  WORD stored = kvLoadVersion(ar, m_version);
  m_attachments.cleanAll();
  kvLoadOwnedArray(ar, m_attachments, RUNTIME_CLASS(CObject), false);
  m_key.Serialize(ar);
  ar >> m_comments >> m_response >> m_doneTime >> m_receivedTime >> m_instructions;
  // Version 1 has no progress: the new record keeps its placeholder texts.
  if (stored >= 2) m_progress.Serialize(ar);
  ar >> m_state;
  kvLoadExtraBlocks(ar, m_version, stored, CLASS_VERSION, m_extra);
}
