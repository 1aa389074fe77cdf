// The attachments of the current participant at an instance step: adding
// and deleting records with their access rights, taking over the records of
// other snapshots, and dropping records the participant may no longer see.
#include "support/xecommon.h"
#include "xebase/attachments/KvAttachParam.h"
#include "xebase/attachments/KvAttachmentRecord.h"
#include "xebase/model/KvEMailUserInfo.h"
#include "xebase/foundation/KvException.h"
#include "xebase/attachments/KvFileRecord.h"
#include "xebase/attachments/KvFileRefRecord.h"
#include "xebase/model/KvModelMail.h"
#include "xebase/attachments/KvOdmaRecord.h"
#include "xebase/model/KvRTStepCycleInst.h"
#include "xebase/model/KvRTUserProperties.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/model/KvStepData.h"
#include "xebase/attachments/KvURLRecord.h"
#include "xebase/foundation/KvUtil.h"

namespace {

// Numbers the keys this process makes, so two made in one second differ.
LONG g_keyCounter = 0;

// Goes from the step's root to the root's current snapshot key and from there to the participant's
// snapshot. Null if a link is missing, as for a step that does not hang from a KvRuntimeRoot.
KvSnapShot* currentSnapshot(const KvStepData& step) {
  KvRuntimeRoot* root = step.getRoot();
  KvRTUserProperties* user = root ? step.getRuntimeUser(root->getCurSnapShotKey()) : nullptr;
  return user ? user->getSnapShot() : nullptr;
}

KvAttachmentRecord* makeRecord(const KvAttachParam& param) {
  switch (param.m_attachType) {
    case KV_ATTACH_FILE: return KvFileRecord::newRecord(param);
    case KV_ATTACH_FILEREF: return KvFileRefRecord::newRecord(param);
    case KV_ATTACH_URL: return KvURLRecord::newRecord(param);
    case KV_ATTACH_ODMA: return KvOdmaRecord::newOdmaRecord(param);
    // A type without a class of its own becomes a plain record.
    default: return new KvAttachmentRecord(param);
  }
}

}  // namespace

// Settles position, user and key in the caller's param, in that order, before the record is built
// from it. Without a current snapshot the record is returned but put in no list.
KvAttachmentRecord* KvStepData::addAttachment(KvAttachParam& param) {
  KvSnapShot* snapshot = currentSnapshot(*this);
  int count = snapshot ? snapshot->getAttachments().GetSize() : 0;
  // With three attachments, positions 0 to 2 insert before the record there; 3 or a negative
  // number becomes -1, which appends.
  if (param.m_position < 0 || param.m_position > count - 1) param.m_position = -1;
  if (param.m_user.IsEmpty()) {
    // The user name becomes part of a new key, so an empty one is filled from the mail system
    // first, and a failed lookup is raised as an error.
    KvEMailUserInfo user;
    LONG code = 0;
    if (!kvMailCurrentUser(user, &code))
      KvGenericException::shared().throwError("Stepdata", 437, code, TRUE, nullptr);
    param.m_user = user.getName();
  }
  if (!param.m_key.IsEmpty()) {
    // A key the caller supplies is kept only if this step already has rights for it, and this is
    // then one more use of them. An unknown key is emptied so that the block below makes a new
    // one.
    if (KvSecurityOption* option = m_security.getOption(param.m_key))
      option->setUseCount(option->getUseCount() + 1);
    else
      param.m_key.Empty();
  }
  if (param.m_key.IsEmpty()) {
    // The key joins user, time in seconds and counter: user "ann" at second 1000 with counter 4
    // gives "ann10004".
    param.m_key.Format("%s%ld%ld", static_cast<const char*>(param.m_user),
                       static_cast<long>(CTime::GetCurrentTime().GetTime()),
                       static_cast<long>(g_keyCounter));
    ++g_keyCounter;
    KvRuntimeRoot* root = getRoot();
    KvSecurityOption* defaults = root ? root->getDefaultSecurity() : nullptr;
    // Each new key gets its own option object, so changing the rights of one attachment leaves the
    // root's defaults alone. Without defaults the option starts with the class's initial rights.
    m_security.addEntry(param.m_key, defaults ? new KvSecurityOption(*defaults) : new KvSecurityOption);
  }
  KvAttachmentRecord* record = makeRecord(param);
  if (record && snapshot) {
    if (param.m_position >= 0)
      snapshot->getAttachments().InsertAt(param.m_position, record);
    else
      snapshot->getAttachments().Add(record);
  }
  return record;
}

// Returns the position the record had, or -1 if the current snapshot holds no equal record. The
// record is moved to the deleted list, not freed, so that updateData can repeat the deletion in
// another snapshot.
int KvStepData::deleteAttachment(KvAttachmentRecord* record) {
  KvSnapShot* snapshot = currentSnapshot(*this);
  KvAttachmentRecord* held = snapshot ? snapshot->findAttachment(record) : nullptr;
  if (!held) return -1;
  // The position must be taken before RemoveAt, and the snapshot's own record is used because the
  // caller's may be just an equal one.
  int position = snapshot->getAttachments().getIndex(held);
  m_security.deleteEntry(held->getKey());
  snapshot->getAttachments().RemoveAt(position);
  snapshot->getDeletedAttachments().Add(held);
  return position;
}

void KvStepData::collectAttachments(KvSnapShot* from, KvSnapShot* to) {
  if (!from || !to) return;
  writeDebugLog(DBG_ERROR, "collectAttachments::\n");
  for (int i = 0; i < from->getAttachments().GetSize(); ++i) {
    KvAttachmentRecord* record = from->getAttachment(i);
    writeDebugLog(DBG_ERROR, "collectAttachments:: attach name:%s\n",
                  static_cast<const char*>(record->getLabel()));
    bool same = false;
    for (int j = 0; j < to->getAttachments().GetSize() && !same; ++j)
      same = to->getAttachment(j)->isSameFile(record) != 0;
    // The target already lists this file, so the record is neither copied nor counted as a further
    // use of its rights.
    if (same) {
      writeDebugLog(DBG_ERROR, "collectAttachments::same file found\n");
      if (record->isFileRecord()) static_cast<KvFileRecord*>(record)->removeFile();
      continue;
    }
    if (KvSecurityOption* option = m_security.getOption(record->getKey())) {
      option->setUseCount(option->getUseCount() + 1);
      m_security.addEntry(record->getKey(), option);
    }
    // Both snapshots delete their own records, so the target needs a copy of its own.
    to->getAttachments().Add(deepCopy(record));
  }
}

void KvStepData::delNonExistentAttachments() {
  KvObjArray snapshots;
  getAllSnapShots(snapshots, 0);
  // The later steps may hold rights under the same keys, so they are gathered once for the loop
  // below.
  KvObjArray after;
  collectAllDescendants(after);
  for (int s = 0; s < snapshots.GetSize(); ++s) {
    auto* snapshot = static_cast<KvSnapShot*>(snapshots[s]);
    // Runs backwards so that RemoveAt cannot skip a record: dropping B from A, B, C at index 1
    // moves C, which has been checked, and A comes next.
    for (int i = snapshot->getAttachments().GetSize() - 1; i >= 0; --i) {
      KvAttachmentRecord* record = snapshot->getAttachment(i);
      if (record->exists()) continue;
      // The rights go here and in all later steps before the record is deleted, since the record
      // supplies the key.
      m_security.deleteEntry(record->getKey());
      for (int d = 0; d < after.GetSize(); ++d)
        static_cast<KvStepData*>(after[d])->m_security.deleteEntry(record->getKey());
      snapshot->getAttachments().RemoveAt(i);
      delete record;
    }
  }
}

// Drops this step's rights for the records in the snapshot's deleted list. The list itself stays,
// so it can still be replayed elsewhere.
void KvStepData::forgetDeletedAttachments(KvSnapShot& snapshot) {
  KvOwningList<KvObjArray>& deleted = snapshot.getDeletedAttachments();
  for (int i = 0; i < deleted.GetSize(); ++i)
    m_security.deleteEntry(static_cast<KvAttachmentRecord*>(deleted[i])->getKey());
}
