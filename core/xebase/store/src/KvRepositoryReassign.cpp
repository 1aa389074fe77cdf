// Reassign notices: the status tracker took a work item from its holder
// (type 9, to the holder's desktop) or tells the other monitors (type 10).
// A notice changes a stored item only when it comes from the workflow's
// originator or one of its monitors.
#include <memory>

#include "support/xecommon.h"
#include "xebase/attachments/KvAttachmentRecord.h"
#include "xebase/store/KvDbDictionaries.h"
#include "xebase/foundation/KvException.h"
#include "xebase/store/src/KvFileRepository.h"
#include "xebase/store/KvGraphDictionary.h"
#include "xebase/store/KvMsgMarks.h"
#include "xebase/model/KvRTStepCycleInst.h"
#include "xebase/model/KvRTUserProperties.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvRuntimeRootKey.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/model/KvSnapShotKey.h"
#include "xebase/store/KvUserDBDictionary.h"
#include "xebase/model/KvUserStepData.h"
#include "xebase/foundation/KvUtil.h"

namespace {

// Applies a reassign notice to the item it names, in a runtime and a monitor form. In both,
// getObject() loads and locks the item, senderMayChange() decides whether the notice counts, and
// the item is unlocked before the caller becomes its owner. When no item is stored, the grave
// marker answer selects a refusal, raised through KvTwayGraveMarkerException; the runtime form
// first tombstones the key of an item that may still come. The monitor form works on the step's
// tree of runtime users, where the old holder ends up as a placeholder above the new participant.
void throwRefusal(LONG code) {
  KvTwayGraveMarkerException::shared().throwError("Filerpos", __LINE__, code, TRUE, nullptr);
}

CString keyTextOf(const KvRuntimeRootKey& key) {
  CString text;
  key.getKeyString(text);
  return text;
}

const char* classOf(CException* e) { return e->GetRuntimeClass()->m_lpszClassName; }

// Deep copies of the attachments a new participant starts from: those of
// the previous assigned user when the holder got the item by reassignment,
// else those of the finished leaf users of every step before this one.
void giveAttachments(KvUserStepData& step, KvRTUserProperties& holder, KvSnapShot& to) {
  // The copies are added behind whatever the target already holds. They are deep copies because
  // the source snapshot keeps its own records and either side may be deleted alone.
  auto take = [&to](KvSnapShot* from) {
    if (!from) return;
    for (int i = 0; i < from->getAttachments().GetSize(); ++i)
      to.getAttachments().Add(deepCopy(from->getAttachment(i)));
  };
  if (holder.isReassignedUser()) {
    if (KvRTUserProperties* previous = holder.getPrevAssignedUser()) take(previous->getSnapShot());
    return;
  }
  // The list belongs to this function, the steps in it to the workflow.
  std::unique_ptr<KvObjArray> sources(step.prevSteps());
  for (int s = 0; s < sources->GetSize(); ++s) {
    auto* source = static_cast<KvBaseStepData*>(sources->GetAt(s));
    if (!source->IsKindOf(RUNTIME_CLASS(KvStepData))) continue;
    KvObjArray leaves;
    static_cast<KvStepData*>(source)->getAllLeafRTUsers(leaves, 0);
    for (int i = 0; i < leaves.GetSize(); ++i) {
      KvSnapShot* snapshot = static_cast<KvRTUserProperties*>(leaves[i])->getSnapShot();
      // Unlike the previous user's snapshot above, which is taken in any state, a leaf user's
      // counts only once COMPLETED, so work still open in an earlier step is not passed on.
      if (snapshot && snapshot->getState() == KvSnapShot::COMPLETED) take(snapshot);
    }
  }
}

}  // namespace

KvRuntimeRoot* KvFileRepository::handleRTReassignNotification(KvWorkflowFile::ReassignNotice& notice,
                                                             const CString& messageId) {
  if (m_type != RUNTIME_REPOSITORY) return fail("The workflow file is not a status report.", true);
  std::unique_ptr<KvRuntimeRoot> stored;
  try {
    CString me;
    getCurUserID(me);
    // Items are looked up under the current user's address, so the key is rewritten before
    // getObject(), and the tombstone further down uses the same key.
    notice.key->getUserKey().setEmailAddress(me);
    KvRuntimeRoot* found = nullptr;
    GraveMarkerType answer = GRAVE_UNKNOWN;
    // True means only that the store gave an answer. The item may still be null, and then answer
    // tells why.
    if (getObject(*notice.key, found, TRUE, answer)) {
      stored.reset(found);
      if (stored) {
        if (!senderMayChange(*stored, messageId, false)) {
          writeDebugLog(DBG_ERROR, "[FILERPOS] A reassign notice from a sender the workflow does not know is ignored.");
          // The item came back locked, so this early way out has to unlock it. The message is not
          // recorded either.
          stored->unlockObject();
          return nullptr;
        }
        KvSnapShot* snapshot = stored->getCurSnapShot();
        // Only an open snapshot can be taken from its holder. An item in another state is left
        // unchanged and just unlocked, yet the message is still recorded and the item returned.
        if (snapshot && snapshot->getState() == KvSnapShot::OPEN) {
          CString name;
          notice.user->getDisplayName(name);
          stored->reassignTway(notice.reassigner, 1, name, notice.user->getEmailAddress(),
                               notice.user->getUserIndex(), notice.comment);
          if (!saveAndUnlockObject(*stored)) return fail("This desktop's store cannot be written.", false);
        } else {
          stored->unlockObject();
        }
        // Comes after the save, so a notice whose change could not be written is not recorded as
        // handled.
        addToMsgDatabase(messageId, *notice.key);
      } else if (answer == GRAVE_NOT_DONE || answer == GRAVE_LIVE) {
        // The item has not arrived (or was removed unfinished): its key is
        // tombstoned now, so the item is refused when it comes.
        bool allowed = true;
        std::unique_ptr<KvGraphDictionary> graphs(KvGraphDictionary::loadFromFile(FALSE));
        // With no stored item to ask, the workflow's graph, when there is one, serves for the
        // sender test.
        std::unique_ptr<KvRuntimeRoot> graph(graphs ? graphs->getGraphWithKey(*notice.key) : nullptr);
        if (graph) allowed = senderMayChange(*graph, messageId, false);
        if (!allowed) {
          writeDebugLog(DBG_ERROR, "[FILERPOS] A reassign notice from a sender the workflow does not know is ignored.");
          return nullptr;
        }
        std::unique_ptr<KvDbDictionaries> store(me.IsEmpty() ? nullptr : loadDictionaries(TRUE));
        if (store) {
          store->getDictionary(me)->recordGraveMarker(keyTextOf(*notice.key), GRAVE_REASSIGNED);
          // The answer changes only once the tombstone is on disk. A live key then becomes
          // GRAVE_REASSIGNED and ends below in REFUSE_REASSIGNED; if the save fails, it stays
          // GRAVE_LIVE and is refused for missing routing information.
          if (store->saveAndUnlockObject()) answer = GRAVE_REASSIGNED;
        }
        if (answer == GRAVE_LIVE) throwRefusal(REFUSE_NO_ROUTING_INFO);
      }
      if (!stored) {
        // A notice without a stored item normally ends here in an exception, also when its
        // tombstone was just written, so the caller has to expect a refusal as the regular
        // outcome.
        switch (answer) {
          case GRAVE_NOT_DONE: throwRefusal(REFUSE_REMOVED); break;
          case GRAVE_DONE: throwRefusal(REFUSE_COMPLETED); break;
          case GRAVE_REASSIGNED: throwRefusal(REFUSE_REASSIGNED); break;
          case GRAVE_DELEGATED: throwRefusal(REFUSE_DELEGATED); break;
          default: break;
        }
      }
    } else {
      fail("This desktop's store cannot be read.", false);
    }
    kvMarkMsgAsComplete(keyTextOf(*notice.key));
    // The item is already unlocked; the caller takes ownership of it.
    return stored.release();
  } catch (CException* e) {
    writeDebugLog(DBG_ERROR, "Exception caught in KvFileRepository::handleRTReassignNotification() : [%s]",
                  classOf(e));
    // Rethrows the same exception object, so a refusal reaches the caller with its code intact.
    throw;
  }
}

KvRuntimeRoot* KvFileRepository::handleMonReassignNotification(KvWorkflowFile::ReassignNotice& notice,
                                                              const CString& messageId) {
  if (m_type != MONITOR_REPOSITORY) return fail("The workflow file is not a work item.", true);
  try {
    KvRuntimeRoot* found = nullptr;
    GraveMarkerType answer = GRAVE_UNKNOWN;
    // The result is not needed: found starts as null and answer as GRAVE_UNKNOWN, so a failed read
    // is told apart below by these two.
    getObject(*notice.key, found, TRUE, answer);
    std::unique_ptr<KvRuntimeRoot> stored(found);
    if (!stored) {
      if (answer == GRAVE_LIVE) throwRefusal(REFUSE_NO_ROUTING_INFO);
      if (answer == GRAVE_NOT_DONE) throwRefusal(REFUSE_STATUS_REMOVED);
      if (answer == GRAVE_DONE) throwRefusal(REFUSE_STATUS_COMPLETED);
      // What remains is an unreadable store or an item that was reassigned or delegated; the last
      // argument is true only for the latter.
      return fail(answer == GRAVE_UNKNOWN ? "This desktop's store cannot be read."
                                          : "This desktop is finished with the status object.",
                  answer != GRAVE_UNKNOWN);
    }
    if (!senderMayChange(*stored, messageId, false)) {
      writeDebugLog(DBG_ERROR, "[FILERPOS] A reassign notice from a sender the workflow does not know is ignored.");
      stored->unlockObject();
      return nullptr;
    }
    KvSnapShotKey& key = *notice.snapshot;
    KvUserStepData* step = stored->getUserStepData(key.getStepIndex());
    CString name;
    notice.user->getDisplayName(name);
    KvUserKey newUser(notice.user->getEmailAddress(), notice.user->getUserIndex());
    KvUserKey newPlaceHolder(newUser);
    // The new participant may have passed the item on already and then stands in the tree as a
    // placeholder, so both forms of the user are prepared for the search.
    newPlaceHolder.setReassignPlaceHolder(TRUE);
    auto reassign = [&](KvRTUserProperties& holder, const KvSnapShotKey& at) {
      // A holder that never got runtime data receives it now, so there is a snapshot to take the
      // attachments before the reassignment is made.
      if (!holder.getSnapShot()) step->createRuntimeData(nullptr, "", at, CTime::GetCurrentTime());
      if (holder.getSnapShot()) giveAttachments(*step, holder, *holder.getSnapShot());
      step->reassignCurRuntimeData(notice.reassigner, 1, at, name, notice.user->getEmailAddress(),
                                   notice.user->getUserIndex(), notice.comment);
    };
    if (step) {
      if (KvRTUserProperties* holder = step->getRuntimeUser(key)) {
        // If the new participant is already below the holder, in either form, the notice was
        // applied before. Skipping it keeps a repeated notice from adding the same user twice.
        if (!holder->findSameNextUser(newUser) && !holder->findSameNextUser(newPlaceHolder))
          reassign(*holder, key);
      } else {
        KvSnapShotKey plainKey(key);
        // No user matches the key as sent, so the search is repeated with the placeholder flag
        // cleared, to find the holder still standing as an ordinary user.
        plainKey.getUserKey().setReassignPlaceHolder(FALSE);
        KvRTUserProperties* first = step->getRuntimeUser(plainKey);
        KvRTStepCycleInst* cycle = step->getRTCycleInst(0);
        if (first && cycle) {
          // The holder becomes a placeholder under whoever passed the item
          // to it, with the new participant under it.
          KvRTUserProperties* parent = first->getPrevRuntimeUser();
          // For A passing to B and a notice that moves B's item to C, the tree becomes A, then B
          // as placeholder, then C. The new object is handed to the parent, or to the cycle when B
          // has no parent, which keeps it from then on.
          auto* placeHolder = new KvRTUserProperties(*first, parent);
          placeHolder->becomeReassignPlaceHolder(key.getStepIndex());
          if (parent)
            parent->addNextRuntimeUser(placeHolder);
          else
            cycle->addRuntimeUser(placeHolder);
          // Built after becomeReassignPlaceHolder(), so the key describes the placeholder and not
          // the ordinary holder.
          KvSnapShotKey at(key.getStepIndex(), *placeHolder);
          // The attachments are worked out from the old holder, which must therefore still be
          // alive and in the tree; its removal comes last.
          if (placeHolder->getSnapShot()) giveAttachments(*step, *first, *placeHolder->getSnapShot());
          step->reassignCurRuntimeData(notice.reassigner, 1, at, name, notice.user->getEmailAddress(),
                                       notice.user->getUserIndex(), notice.comment);
          KvSnapShot* old = first->getSnapShot();
          // The old holder goes only if it is no group and its snapshot is missing or still open.
          // A finished snapshot stays in the tree beside the placeholder.
          if (!first->isUserGroup() && (!old || old->getState() == KvSnapShot::OPEN)) {
            // Taken out of the list that holds it before the delete, so no pointer to freed memory
            // remains in the tree.
            if (parent)
              parent->detachNextRuntimeUser(first);
            else
              cycle->getRuntimeUsers().remove(first);
            if (old) old->deleteAllAttachments();
            delete first;
          }
        }
      }
    }
    // Runs even when the step was not found or the notice was already applied, since this call
    // also releases the lock taken by getObject().
    if (!saveAndUnlockObject(*stored)) return fail("This desktop's store cannot be written.", false);
    addToMsgDatabase(messageId, *notice.key);
    return stored.release();
  } catch (KvTwayGraveMarkerException*) {
    throw;
  } catch (CException* e) {
    writeDebugLog(DBG_ERROR, "Exception caught in KvFileRepository::handleMonReassignNotification() : [%s]",
                  classOf(e));
    KvWorkflowFile::throwUnreadable(e);
  }
}
