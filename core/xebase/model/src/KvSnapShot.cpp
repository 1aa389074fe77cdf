/*
 * Records one participant's work at a step: comments, response, times, state, progress and
 * attachment records. Each snapshot holds its own deep copies of the records, so snapshots can be
 * changed and destroyed independently. Records a participant deletes wait in a second list, and
 * updateData replays that list and the attachments of one snapshot onto another. Records are
 * matched between snapshots with isEqual, not by pointer.
 */
#include "xebase/model/KvSnapShot.h"

#include "xebase/foundation/KvModelArchive.h"
#include "xebase/attachments/KvAttachmentRecord.h"
#include "xebase/attachments/KvFileRecord.h"
#include "xebase/model/KvRTUserProperties.h"
#include "xebase/model/KvStepData.h"
#include "xebase/foundation/KvUtil.h"
#include "xebase/model/KvValidation.h"

IMPLEMENT_SERIAL(KvSnapShot, CObject, 1)

namespace {

KvAttachmentRecord* recordAt(const CObArray& records, int index) {
  return static_cast<KvAttachmentRecord*>(records.GetAt(index));
}

// A deleted file record takes this desktop's copy of its file along.
void removeFileOf(KvAttachmentRecord* record) {
  if (record && record->isFileRecord()) static_cast<KvFileRecord*>(record)->removeFile();
}

}  // namespace

KvSnapShot::KvSnapShot() : m_version(CLASS_VERSION) {}

KvSnapShot::KvSnapShot(const KvSnapShot& other, CTime received, const KvSnapShotKey& key)
    : CObject(), m_version(CLASS_VERSION) {
  *this = other;
  // These lines must follow the assignment, which has just copied the other snapshot's time and
  // state. The copy is open again under its own key.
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
  // Without this test a self-assignment would clear the attachments before copying them. The key
  // and the list of deleted records are not part of an assignment.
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

KvAttachmentRecord* KvSnapShot::getAttachment(int index) const {
  return m_attachments.indexIsValid(index) ? recordAt(m_attachments, index) : nullptr;
}

void KvSnapShot::updateData(KvSnapShot& other) {
  m_comments = other.m_comments;
  m_response = other.m_response;
  m_receivedTime = other.m_receivedTime;
  m_doneTime = other.m_doneTime;
  // HANDED_ON is final here: an incoming state cannot replace it.
  if (m_state != HANDED_ON) m_state = other.m_state;
  // This tests the state after the line above. A snapshot that is HANDED_ON and receives an OPEN
  // one stays HANDED_ON and keeps its own progress.
  if (m_state == OPEN) m_progress = other.m_progress;
  // Deletions are applied before additions, so a record that is both deleted and attached in the
  // other snapshot ends up attached.
  for (int i = 0; i < other.m_deleted.GetSize(); ++i) {
    KvAttachmentRecord* gone = extractAttachment(recordAt(other.m_deleted, i));
    // The file is removed while the record still exists to name it. A record not held here gives
    // null, which both calls accept.
    removeFileOf(gone);
    delete gone;
  }
  for (int i = 0; i < other.m_attachments.GetSize(); ++i) {
    KvAttachmentRecord* record = recordAt(other.m_attachments, i);
    // Just the old record goes, not its file, because a newer copy takes its place. That copy is
    // appended: A, B, C updated with B becomes A, C, B.
    delete extractAttachment(record);
    m_attachments.Add(deepCopy(record));
  }
}

KvAttachmentRecord* KvSnapShot::findAttachment(KvAttachmentRecord* record) const {
  for (int i = 0; i < m_attachments.GetSize(); ++i)
    if (recordAt(m_attachments, i)->isEqual(record)) return recordAt(m_attachments, i);
  return nullptr;
}

// Takes the matching record out of the list without deleting it; the caller then owns it. Null
// means there was no match.
KvAttachmentRecord* KvSnapShot::extractAttachment(KvAttachmentRecord* record) {
  KvAttachmentRecord* held = findAttachment(record);
  if (held) m_attachments.remove(held);
  return held;
}

void KvSnapShot::clearAttachmentFlags(KvStepData* step, BOOL flag) {
  for (int i = 0; i < m_attachments.GetSize(); ++i) {
    KvAttachmentRecord* record = recordAt(m_attachments, i);
    KvSecurityOption* option = step ? step->getAttachSecurity().getOption(record->getKey()) : nullptr;
    bool granted = option && (option->canView() || option->canEdit() || option->canRemove());
    record->setExistFlag(flag || granted ? FALSE : TRUE);
  }
}

BOOL KvSnapShot::resolveAttachments(KvWorkflowValidation* validation) {
  BOOL reported = FALSE;
  for (int i = 0; i < m_attachments.GetSize(); ++i) {
    KvAttachmentRecord* record = recordAt(m_attachments, i);
    // TRUE from this method means that something is unresolved. Without a validation object the
    // loop only finds that out and records no details.
    if (record->isValid()) continue;
    reported = TRUE;
    if (!validation) continue;
    if (record->isNotAssigned())
      validation->addUnassignedAttachment(record);
    else
      validation->addUnresolvedAttachment(record);
  }
  return reported;
}

void KvSnapShot::deleteAllAttachments() {
  // Files go first, since cleaning the list takes away the records that know them.
  for (int i = 0; i < m_attachments.GetSize(); ++i) removeFileOf(recordAt(m_attachments, i));
  m_attachments.cleanAll();
}

BOOL KvSnapShot::reorderRecord(KvAttachmentRecord* record, int position) {
  int at = m_attachments.getIndex(record);
  if (at < 0) return FALSE;
  m_attachments.RemoveAt(at);
  // The position counts in the list without the record: moving A to 2 in A, B, C, D gives B, C, A,
  // D. A position outside the list means the end.
  if (position < 0 || position > m_attachments.GetSize()) position = m_attachments.GetSize();
  m_attachments.InsertAt(position, record);
  return TRUE;
}

void KvSnapShot::Serialize(CArchive& ar) {
  kvSerializeFramed(
      ar, m_version, m_extra, CLASS_VERSION,
      [&] {
        m_attachments.Serialize(ar);
        m_key.Serialize(ar);
        ar << m_comments << m_response << m_doneTime << m_receivedTime << m_instructions;
        m_progress.Serialize(ar);
        ar << m_state;
      },
      [&](WORD stored) {
        // The fields below must be read in the order in which the storing branch writes them.
        // Records already held are cleared first, as loading replaces them.
        m_attachments.cleanAll();
        kvLoadOwnedArray(ar, m_attachments, RUNTIME_CLASS(KvAttachmentRecord), false);
        m_key.Serialize(ar);
        ar >> m_comments >> m_response >> m_doneTime >> m_receivedTime >> m_instructions;
        // Version 1 has no progress: the new record keeps its placeholder texts.
        if (stored >= 2) m_progress.Serialize(ar);
        ar >> m_state;
      });
}
