// Reading the attached files that follow a received workflow file's archive
// into the database directory.
#include <memory>

#include "support/xecommon.h"
#include "xebase/attachments/KvAttachmentRecord.h"
#include "xebase/attachments/KvFileRecord.h"
#include "xebase/store/src/KvFileRepository.h"
#include "xebase/model/KvRTUserProperties.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvSecurityOption.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/model/KvSnapShotKey.h"
#include "xebase/model/KvStepData.h"
#include "xebase/foundation/KvXebaseStr.h"

namespace {

constexpr UINT IDS_CANNOT_SAVE_ATTACHMENT = 8506;

// Copies the files of a snapshot's file records out of the workflow file, in
// list order. A record whose step option allows neither editing nor deleting
// gets a read-only copy.
bool copySnapShotFiles(KvSnapShot* snapshot, KvStepData* securityStep, CFile& file, CObArray& copied) {
  // A missing snapshot counts as success, since it has no files to copy.
  if (!snapshot) return true;
  for (int i = 0; i < snapshot->getAttachments().GetSize(); ++i) {
    KvAttachmentRecord* record = snapshot->getAttachment(i);
    if (record->isFileRecord()) {
      // The files' data lie one after another in the workflow file, so the records must be visited
      // in list order for each to read its own data.
      if (!static_cast<KvFileRecord*>(record)->copyDataFromFile(file)) return false;
      // The list borrows the record, which still belongs to the snapshot. It tells the caller
      // which copies to remove if a later step fails.
      copied.Add(record);
    }
    KvSecurityOption* option =
        securityStep ? securityStep->getAttachSecurity().getOption(record->getKey()) : nullptr;
    if (option && !option->canEdit() && !option->canRemove() && !record->makeReadOnly()) return false;
  }
  return true;
}

// A failed read leaves no copy behind.
int failed(CObArray& copied, bool box) {
  // The cast holds because copySnapShotFiles adds nothing but file records.
  for (int i = 0; i < copied.GetSize(); ++i) static_cast<KvFileRecord*>(copied[i])->removeFile();
  copied.RemoveAll();
  CString text;
  KvXebaseStr::getString(text, IDS_CANNOT_SAVE_ATTACHMENT);
  if (box)
    AfxMessageBox(text, MB_OK);
  else
    writeDebugLog(DBG_ERROR, "%s", static_cast<const char*>(text));
  return 0;
}

void spreadSecurity(KvStepData* step) {
  if (step) step->propagateRuntimeAttachSecurity();
}

}  // namespace

// Returns 1 with the new copies listed in copied, so that the caller can remove them if storing
// fails, or 0 with the copies removed and the list empty. The read-only choice uses the options of
// the current step, not of the step the files come from.
int KvFileRepository::saveRuntimeAttachments(KvRuntimeRoot& instance, CFile& file, CObArray& copied) {
  try {
    spreadSecurity(instance.getPrevStepData());
    KvSnapShot* previous = instance.getPrevSnapShot();
    writeDebugLog(DBG_ERROR, "[FILERPOS] Collate %d attachment(s).",
                  previous ? previous->getAttachments().GetSize() : 0);
    KvStepData* step = instance.getCurStepData();
    if (!copySnapShotFiles(previous, step, file, copied)) return failed(copied, false);
    if (step) step->collectAttachments(previous, instance.getCurSnapShot());
    return 1;
  } catch (CException* e) {
    e->Delete();
    return failed(copied, false);
  }
}

// Works like saveRuntimeAttachments, but does not propagate the previous step's attachment
// security, and tells the user of a failure in a message box instead of the log.
int KvFileRepository::saveReassignAttachments(KvRuntimeRoot& instance, CFile& file, CObArray& copied) {
  try {
    KvSnapShot* previous = instance.getPrevSnapShot();
    KvStepData* step = instance.getCurStepData();
    if (!copySnapShotFiles(previous, step, file, copied)) return failed(copied, true);
    if (step) step->collectAttachments(previous, instance.getCurSnapShot());
    return 1;
  } catch (CException* e) {
    e->Delete();
    return failed(copied, true);
  }
}

// Here the previous step supplies the options, and nothing is collected into a current snapshot: a
// status object just keeps the reported files.
int KvFileRepository::saveMonitorAttachments(KvRuntimeRoot& instance, CFile& file, CObArray& copied) {
  try {
    KvStepData* previousStep = instance.getPrevStepData();
    spreadSecurity(previousStep);
    if (!copySnapShotFiles(instance.getPrevSnapShot(), previousStep, file, copied))
      return failed(copied, false);
    return 1;
  } catch (CException* e) {
    e->Delete();
    return failed(copied, false);
  }
}

int KvFileRepository::saveResendRuntimeAttachments(KvRuntimeRoot& instance, KvObjArray& users,
                                                   CFile& file, CObArray& copied) {
  try {
    KvStepData* step = instance.getCurStepData();
    if (step) {
      // The array from prevSteps is owned here. It may hold steps of other kinds, which have no
      // attachment security to propagate, hence the type check before the cast.
      std::unique_ptr<KvObjArray> sources(step->prevSteps());
      for (int s = 0; s < sources->GetSize(); ++s) {
        auto* source = static_cast<KvBaseStepData*>(sources->GetAt(s));
        if (source->IsKindOf(RUNTIME_CLASS(KvStepData))) spreadSecurity(static_cast<KvStepData*>(source));
      }
    }
    KvRTUserProperties* current = instance.getCurRuntimeUser();
    bool reassigned = current && current->isReassignedUser();
    // The rest of the file is a series of groups, each a snapshot key followed by that snapshot's
    // files. Every branch must consume exactly its group's files, or the next key would be read
    // from the middle of file data.
    while (file.GetPosition() < file.GetLength()) {
      std::unique_ptr<KvSnapShotKey> key(KvWorkflowFile::loadSnapShotGroup(file));
      if (reassigned) {
        // For a reassigned user the group's key is turned into a placeholder key and made the
        // previous snapshot's key, so that getPrevSnapShot finds the snapshot the files belong to.
        key->getUserKey().setReassignPlaceHolder(TRUE);
        instance.setPrevSnapShotKey(*key);
        KvSnapShot* previous = instance.getPrevSnapShot();
        if (!copySnapShotFiles(previous, step, file, copied)) return failed(copied, true);
        if (step) step->collectAttachments(previous, instance.getCurSnapShot());
        continue;
      }
      KvRTUserProperties* owner = nullptr;
      for (int i = 0; i < users.GetSize() && !owner; ++i) {
        auto* user = static_cast<KvRTUserProperties*>(users[i]);
        if (user->getSnapShot() && user->getSnapShot()->getKey().isEqual(*key)) owner = user;
      }
      if (owner) {
        if (!copySnapShotFiles(owner->getSnapShot(), step, file, copied)) return failed(copied, true);
        if (step) step->collectAttachments(owner->getSnapShot(), instance.getCurSnapShot());
        // A served user leaves the list, so a further group with the same key is looked up among
        // the instance's snapshots below instead.
        users.remove(owner);
        continue;
      }
      // A snapshot this desktop has already: its files are passed over.
      KvSnapShot* known = instance.getSnapShot(*key);
      // Without the snapshot's record list there is no telling how many files to pass over, so the
      // whole read fails.
      if (!known) return failed(copied, true);
      for (int i = 0; i < known->getAttachments().GetSize(); ++i)
        if (known->getAttachment(i)->isFileRecord() && !KvFileRecord::dumpDataFromFile(file))
          return failed(copied, true);
    }
    return 1;
  } catch (CException* e) {
    e->Delete();
    return failed(copied, true);
  }
}
