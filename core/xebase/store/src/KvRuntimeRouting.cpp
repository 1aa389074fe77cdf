// Moving a workflow on: sending a new workflow, completing, suspending,
// reporting progress and reassigning the current user's step, and the status
// tracker's resend and reassign of another participant's work item.
#include <memory>

#include "support/xecommon.h"
#include "xebase/model/KvEMailUserInfo.h"
#include "xebase/store/src/KvFileRepository.h"
#include "xebase/model/KvModelMail.h"
#include "xebase/store/KvMsgMarks.h"
#include "xebase/model/KvOrgStepProperties.h"
#include "xebase/model/KvRTUserProperties.h"
#include "xebase/model/KvRoot.h"
#include "xebase/store/KvRuntimeControl.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvRuntimeRootKey.h"
#include "xebase/store/KvSendJournal.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/model/KvSnapShotKey.h"
#include "xebase/model/KvUserStepData.h"
#include "xebase/foundation/KvUtil.h"

namespace {

CString keyTextOf(KvRuntimeRoot& instance) {
  CString text;
  if (KvRuntimeRootKey* key = instance.getDatabaseKey()) key->getKeyString(text);
  return text;
}

CString subjectOf(KvRuntimeRoot& instance) {
  KvOrgStepProperties* properties = instance.getOrgStepProp();
  return properties ? properties->getSubject() : CString();
}

// The current mail user's name; empty when it cannot be had.
CString currentUserName() {
  KvEMailUserInfo me;
  return kvMailCurrentUser(me, nullptr, TRUE) ? me.getName() : CString();
}

}  // namespace

// Sends the four messages in order and stops at the first that fails. The journal is finished only
// when all four went, so after a failure its record stays, and a later journal for the same
// workflow, step and user reads it back.
int KvRuntimeControl::routeTaskway(KvRuntimeRoot& instance) {
  KvSendJournal journal(instance);
  KvSendJournal* outer = m_journal;
  // m_journal points at a local object while the sends run, so the earlier pointer must be put
  // back before returning. Saving it also lets one routing run inside another.
  m_journal = &journal;
  int sent = routeTaskwayGraphMsg(instance) && routeTaskwayDataMsg(instance) &&
             routeMonitorDataMsg(instance) && sendRoutingInfoMsg(instance);
  m_journal = outer;
  instance.removeCurRoutingInfo();
  if (sent) journal.finish();
  return sent ? 1 : 0;
}

int KvRuntimeControl::executeTaskway(KvRoot& definition) { return executeTaskway(definition, nullptr); }

// Starts a workflow from its definition, or goes on with one kept by an earlier failed send.
// prepare runs only on a newly made instance; when it returns false nothing is sent or kept, and
// the result is 0.
int KvRuntimeControl::executeTaskway(KvRoot& definition, const std::function<bool(KvRuntimeRoot&)>& prepare) {
  KvEMailUserInfo me;
  if (!kvMailCurrentUser(me, nullptr, TRUE)) return 0;
  // The definition's last send stopped part-way: that workflow goes on.
  std::unique_ptr<KvRuntimeRoot> instance;
  if (KvRuntimeRootKey* last = definition.getDatabaseKey()) instance.reset(KvSendJournal::pendingInstance(*last));
  if (!instance) {
    instance.reset(definition.asRuntimeObject(me.getName(), me.getEmailAddress()));
    if (!instance || (prepare && !prepare(*instance))) return 0;
  }
  if (routeTaskway(*instance)) return 1;
  // Kept, and named in the definition's key, so that sending it again goes
  // on with this workflow.
  KvSendJournal(*instance).keepInstance(*instance);
  // The key is the link to the next attempt: keepInstance names its file after the instance's key,
  // and pendingInstance looks for that file by the definition's key, so the two must be equal.
  if (KvRuntimeRootKey* key = definition.getDatabaseKey()) *key = *instance->getDatabaseKey();
  return 0;
}

// Saves first, then routes, and lets go of the item only after both worked. An item to be kept
// stays in the store and its message is marked complete. Any other is removed, and the result is
// then that of removeObject, which can be 0 even though the routing went through.
int KvRuntimeControl::completeTaskway(KvRuntimeRoot& instance) {
  if (KvSnapShot* snapshot = instance.getCurSnapShot()) snapshot->setDoneTime(CTime::GetCurrentTime());
  if (!saveTaskway(instance)) return 0;
  if (!routeTaskway(instance)) {
    // Nothing is finished while the next participants have not all got
    // their work: the item stays, so the user can complete it again.
    writeDebugLog(DBG_ERROR, "[RUNCNTRL] Error: Couldn't route the work item on; it stays.\r\n");
    return 0;
  }
  if (instance.keepInDatabase()) {
    kvMarkMsgAsComplete(keyTextOf(instance));
    return 1;
  }
  KvRuntimeRootKey* key = instance.getDatabaseKey();
  return key ? m_runtime->removeObject(*key) : 0;
}

// A step whose snapshot is COMPLETED and that need not be kept is removed here; an OPEN one, or an
// item without a key, is saved instead.
int KvRuntimeControl::suspendTaskway(KvRuntimeRoot& instance) {
  KvSnapShot* snapshot = instance.getCurSnapShot();
  KvRuntimeRootKey* key = instance.getDatabaseKey();
  if (snapshot && snapshot->getState() == KvSnapShot::COMPLETED && !instance.keepInDatabase() && key)
    return m_runtime->removeObject(*key) ? 1 : 0;
  return saveTaskway(instance) ? 1 : 0;
}

int KvRuntimeControl::sendTaskwayProgress(KvRuntimeRoot& instance) {
  if (KvSnapShot* snapshot = instance.getCurSnapShot()) snapshot->setDoneTime(CTime::GetCurrentTime());
  saveTaskway(instance);
  return routeMonitorDataMsg(instance);
}

int KvRuntimeControl::reassignTaskway(CString newName, CString newAddress, CString comment,
                                      KvRuntimeRoot& instance) {
  // The instance is changed before it is saved and sent, so the stored item and the three messages
  // all start from the new holder.
  instance.reassignTway(currentUserName(), 0, newName, newAddress, 0, comment);
  kvMarkMsgAsComplete(keyTextOf(instance));
  saveTaskway(instance);
  int sent = routeReassignGraphMsg(instance, newName, newAddress) &&
             routeReassignTaskwayMsg(instance, newName, newAddress) && routeReassignMonitorMsg(instance);
  return sent ? 1 : 0;
}

int KvRuntimeControl::resendWorkItemFromMonitorObject(KvUserStepData& step, KvRTUserProperties& user) {
  LONG state = step.getStepTwayState();
  KvSnapShot* snapshot = user.getSnapShot();
  // In a fitting step, a single user without a snapshot or with an OPEN one qualifies; a group or
  // a COMPLETED snapshot does not. Declining returns 1, so reassignWorkItemFromMonitorObject goes
  // on to its next send.
  bool resendable = (state == KvStepData::STATE_ROUTED_HERE || state == KvStepData::STATE_SOME_DONE) &&
                    !user.isUserGroup() && (!snapshot || snapshot->getState() == KvSnapShot::OPEN);
  if (resendable) return routeRemoteResendGraphMsg(step, user) && routeRemoteResendWorkItem(step, user) ? 1 : 0;
  writeDebugLog(DBG_ERROR, "[RUNCNTRL] Warning: Didn't resend work item to [%s] in step [%d]\r\n",
                static_cast<const char*>(user.getAuthoredName()), static_cast<int>(step.getIndex()));
  // Nothing was due to be sent: nothing failed.
  return 1;
}

int KvRuntimeControl::reassignWorkItemFromMonitorObject(KvUserStepData& step, KvRTUserProperties& holder,
                                                        CString newName, CString newAddress, CString comment) {
  KvRuntimeRoot* root = step.getRoot();
  if (!root) return 0;
  KvSnapShotKey key(step.getIndex(), holder);
  CString reassigner = currentUserName();
  // The reassignment comes back as a separate status object, and root is updated from it only
  // after the sends and the save have all worked.
  std::unique_ptr<KvRuntimeRoot> status(root->reassignFromMonitorObject(reassigner, key, newName, newAddress, comment));
  int result = 0;
  if (status && status->getDatabaseKey()) {
    // The former holder's notification needs the key of the old work item, so a copy gets the old
    // step and user while status keeps its own key.
    std::unique_ptr<KvRuntimeRootKey> holderKey(
        static_cast<KvRuntimeRootKey*>(deepCopy(status->getDatabaseKey())));
    holderKey->setStepIndex(key.getStepIndex());
    holderKey->getUserKey() = key.getUserKey();
    KvRTUserProperties* newHolder = status->getCurRuntimeUser();
    KvUserStepData* newStep = status->getCurUserStepData();
    KvSnapShotKey previous = status->getPrevSnapShotKey();
    // The null tests come first because the calls after them dereference newHolder and newStep.
    result = newHolder && newStep &&
             routeRTReassignmentNotification(reassigner, *holderKey, subjectOf(*status), *newHolder, comment) &&
             resendWorkItemFromMonitorObject(*newStep, *newHolder) &&
             routeMonReassignmentNotification(reassigner, *status->getDatabaseKey(), *status->getOrgStepProp(),
                                              subjectOf(*status), previous, *newHolder, comment) &&
             saveMonitor(*status);
    if (result) root->updateMonitorData(*status);
  }
  if (!result) writeDebugLog(DBG_ERROR, "[RUNCNTRL] Error: Couldn't reassign work item from status tracker.\r\n");
  return result ? 1 : 0;
}
