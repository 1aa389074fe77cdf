// The copies of an instance that go to other desktops: the work items for
// the next steps' addressees, the status copy for the originator and the
// monitors, and the copies made when a work item is reassigned, delegated or
// resent. Each is a deep copy with its keys set for the desktop that will
// receive it, stripped of what that desktop need not hold.
#include <memory>
#include <unordered_set>

#include "xebase/model/KvAlarmNotice.h"
#include "xebase/foundation/KvDatabaseDir.h"
#include "xebase/model/KvOrgStepData.h"
#include "xebase/model/KvRTUserProperties.h"
#include "xebase/model/KvRoutingInfo.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvRuntimeRootKey.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/model/KvTwayRouteData.h"
#include "xebase/model/KvUserStepData.h"
#include "xebase/foundation/KvUtil.h"

namespace {

// The cast is unchecked, so the array must hold nothing but steps.
KvStepData* stepAt(const KvObjArray& steps, int i) { return static_cast<KvStepData*>(steps.GetAt(i)); }
KvRTUserProperties* userAt(const KvObjArray& users, int i) {
  return static_cast<KvRTUserProperties*>(users.GetAt(i));
}

// The copy's key names the participant at the step.
void addressTo(KvRuntimeRoot& copy, short stepIndex, const KvUserKey& user) {
  // A copy without a database key is left unaddressed, with no error raised.
  if (KvRuntimeRootKey* key = copy.getDatabaseKey()) {
    key->setStepIndex(stepIndex);
    key->getUserKey() = user;
  }
}

// Each record is deep-copied because the target's owning list takes it over, while `from` keeps
// its own.
void appendAttachments(KvSnapShot& to, KvSnapShot& from) {
  KvOwningList<KvObjArray>& records = from.getAttachments();
  for (int i = 0; i < records.GetSize(); ++i) to.getAttachments().Add(deepCopy(records.GetAt(i)));
}

}  // namespace

// This also drops m_keepInDatabase, so a caller that wants the copy kept has to set that flag
// after this call.
void KvRuntimeRoot::clearFlags() {
  m_orphan = FALSE;
  m_completed = FALSE;
  m_keepInDatabase = FALSE;
  m_viewed = FALSE;
}

// Appends pointers to this instance's own steps, not copies. Routes are tested against the
// response unless takesEveryRoute() holds or the current step is the originator's; then every
// following step is taken. `routing` may be null when the caller needs no record of the routes
// passed over.
void KvRuntimeRoot::selectNextSteps(KvObjArray& steps, KvRoutingInfo* routing) {
  KvStepData* current = getCurStepData();
  if (!current) return;
  KvSnapShot* snapshot = getCurSnapShot();
  CString response = snapshot ? snapshot->getResponse() : CString();
  bool byResponse = !takesEveryRoute() && !current->isOrgStepData();
  const KvMapObjToObj& next = current->nextRoutes();
  for (int i = 0; i < next.getCount(); ++i) {
    auto* step = static_cast<KvStepData*>(next.getEntry(i)->getKey());
    if (byResponse) {
      KvTwayRouteData* route = step->prevRoute(*current);
      if (!route) continue;
      // Say routes 4 and 5 leave the current step and the response fits route 4 alone: the step
      // behind 4 is appended, and 5 goes into `routing` as not taken. prepForResendingWorkItem
      // later reads that record.
      if (!route->responseIsOk(response)) {
        if (routing) routing->addRouteNotTaken(route->getIndex());
        continue;
      }
    }
    steps.Add(step);
  }
}

void KvRuntimeRoot::prepForRoutingToNextSteps(KvObjArray& copies) { generateNextTaskways(copies); }

// Makes one copy per participant of each selected step and appends it to `copies`: two steps with
// 2 and 3 participants give 5 copies. Without a current step nothing is appended.
void KvRuntimeRoot::generateNextTaskways(KvObjArray& copies) {
  if (!getCurStepData()) return;
  auto routing = std::make_unique<KvRoutingInfo>(m_curKey);
  KvObjArray nextSteps;
  selectNextSteps(nextSteps, routing.get());
  for (int s = 0; s < nextSteps.GetSize(); ++s) {
    KvStepData* step = stepAt(nextSteps, s);
    KvObjArray users;
    step->getAllRuntimeUsers(users, 0);
    for (int u = 0; u < users.GetSize(); ++u) {
      KvRuntimeRoot* item = copy();
      addressTo(*item, step->getIndex(), *userAt(users, u));
      // The current key now names the receiver and the previous key the sender. Both are set
      // before the pruning, which spares the copy's current step, and before the lookup of the
      // sender through m_prevKey.
      item->m_curKey = KvSnapShotKey(step->getIndex(), *userAt(users, u));
      item->m_prevKey = m_curKey;
      item->clearFlags();
      item->removeStepsWithNoRuntimeData();
      // Each copy gets its own deep copy of the routing record, attached to the sender's entry,
      // because the original goes to this instance after the loops.
      if (KvRTUserProperties* router = item->getRuntimeUser(item->m_prevKey))
        router->setRoutingInfo(static_cast<KvRoutingInfo*>(deepCopy(routing.get())));
      copies.Add(item);
    }
  }
  // Ownership passes here, after the last copy was made from the record. If there is no current
  // user, release() is not reached and the unique_ptr frees the record.
  if (KvRTUserProperties* router = getCurRuntimeUser()) router->setRoutingInfo(routing.release());
}

// Sets notices on the participants of this instance's own next steps, so it is run on a copy. One
// time is read up front and shared by all the notices.
void KvRuntimeRoot::createAlarmNotices() {
  KvObjArray nextSteps;
  selectNextSteps(nextSteps, nullptr);
  CTime now = CTime::GetCurrentTime();
  for (int s = 0; s < nextSteps.GetSize(); ++s) {
    KvStepData* step = stepAt(nextSteps, s);
    // The test must come before the cast below, which is valid for user steps alone.
    if (!step->isUserStepData()) continue;
    const KvDeadline& deadline = static_cast<KvUserStepData*>(step)->getProperties().getDeadline();
    if (deadline.getKind() == KvDeadline::NO_DEADLINE) continue;
    KvObjArray users;
    step->getAllRuntimeUsers(users, 0);
    for (int u = 0; u < users.GetSize(); ++u)
      userAt(users, u)->setAlarmNotice(
          new KvAlarmNotice(KvSnapShotKey(step->getIndex(), *userAt(users, u)), deadline, now));
  }
}

// The database key moves to the originator, but m_curKey stays on the participant who just acted,
// and m_prevKey is set equal to it. The notices come first because the pruning may delete next
// steps that hold no run-time data yet.
KvRuntimeRoot* KvRuntimeRoot::prepForRoutingToMonitor() {
  KvRuntimeRoot* status = copy();
  status->createAlarmNotices();
  status->m_prevKey = status->m_curKey;
  KvOrgStepData* org = status->getOrgStepData();
  if (org) addressTo(*status, org->getIndex(), org->getProperties().getOriginator());
  status->clearFlags();
  status->removeStepsWithNoRuntimeData();
  return status;
}

// Expects the reassignment to be recorded already: the new participant is read as the current
// user's next entry. If there is no current user, the copy comes back with its keys unchanged.
KvRuntimeRoot* KvRuntimeRoot::reassignedCopy() {
  KvRuntimeRoot* item = copy();
  KvRTUserProperties* from = item->getCurRuntimeUser();
  if (from) {
    // The user becomes a placeholder before m_prevKey is built from it, so the key is taken from
    // the changed user.
    from->becomeReassignPlaceHolder(m_curKey.getStepIndex());
    item->m_prevKey = KvSnapShotKey(m_curKey.getStepIndex(), *from);
    if (KvRTUserProperties* to = from->getNext(0)) {
      addressTo(*item, m_curKey.getStepIndex(), *to);
      // The step index stays as it was, since a reassignment changes the participant and not the
      // step.
      item->m_curKey.getUserKey() = *to;
    }
  }
  return item;
}

KvRuntimeRoot* KvRuntimeRoot::createReassignTway() {
  KvRuntimeRoot* item = reassignedCopy();
  item->removeStepsWithNoRuntimeData();
  return item;
}

KvRuntimeRoot* KvRuntimeRoot::createReassignGraph() {
  // Every step stays in the graph; only the run-time data goes.
  KvRuntimeRoot* graph = reassignedCopy();
  // The flags are cleared first, because clearing them would also undo the m_keepInDatabase set
  // next.
  graph->clearFlags();
  graph->m_keepInDatabase = TRUE;
  graph->removeAllRuntimeData();
  return graph;
}

// Differs from prepForRoutingToMonitor in that m_prevKey names the placeholder, no notices are
// made, and m_curKey follows the database key.
KvRuntimeRoot* KvRuntimeRoot::createReassignMonitor() {
  KvRuntimeRoot* status = copy();
  if (KvRTUserProperties* from = status->getCurRuntimeUser()) {
    from->becomeReassignPlaceHolder(m_curKey.getStepIndex());
    status->m_prevKey = KvSnapShotKey(m_curKey.getStepIndex(), *from);
  }
  if (KvOrgStepData* org = status->getOrgStepData())
    addressTo(*status, org->getIndex(), org->getProperties().getOriginator());
  // Has to follow addressTo, so that the current key takes over the originator's address rather
  // than the old one.
  if (status->getDatabaseKey()) status->m_curKey = *status->getDatabaseKey();
  status->clearFlags();
  status->removeStepsWithNoRuntimeData();
  return status;
}

// Carries out the reassignment in a copy and leaves this instance as it was. The caller owns the
// result, which is null when `key` matches no user step or no participant in it; the unique_ptr
// then frees the copy.
KvRuntimeRoot* KvRuntimeRoot::reassignFromMonitorObject(const CString& by,
                                                        const KvSnapShotKey& key,
                                                        const CString& newName,
                                                        const CString& newAddress,
                                                        const CString& comment) {
  std::unique_ptr<KvRuntimeRoot> item(copy());
  KvUserStepData* step = item->getUserStepData(key.getStepIndex());
  KvRTUserProperties* user = step ? step->getRuntimeUser(key) : nullptr;
  if (!user) return nullptr;
  // A participant without a snapshot gets one here, so the attachments below have somewhere to go;
  // it is fetched again afterwards.
  if (!user->getSnapShot()) step->createRuntimeData(nullptr, "", key, CTime::GetCurrentTime());
  if (KvSnapShot* snapshot = user->getSnapShot()) {
    KvRTUserProperties* assigner = user->isReassignedUser() ? user->getPrevAssignedUser() : nullptr;
    if (user->isReassignedUser()) {
      // A participant who got the work by an earlier reassignment takes the documents from the
      // previous assignee, and the predecessor steps are not searched.
      if (assigner && assigner->getSnapShot()) appendAttachments(*snapshot, *assigner->getSnapShot());
    } else {
      // The documents the step received: those of the completed
      // participants of every step leading into it.
      const KvMapObjToObj& sources = step->prevRoutes();
      for (int i = 0; i < sources.getCount(); ++i) {
        auto* source = static_cast<KvBaseStepData*>(sources.getEntry(i)->getKey());
        // A predecessor may be another kind of KvBaseStepData, for which the cast to KvStepData
        // below would be invalid.
        if (!source->IsKindOf(RUNTIME_CLASS(KvStepData))) continue;
        KvObjArray leaves;
        static_cast<KvStepData*>(source)->getAllLeafRTUsers(leaves, 0);
        for (int l = 0; l < leaves.GetSize(); ++l) {
          KvSnapShot* done = userAt(leaves, l)->getSnapShot();
          if (done && done->isCompleted()) appendAttachments(*snapshot, *done);
        }
      }
    }
  }
  step->reassignCurRuntimeData(by, 1, key, newName, newAddress, 0, comment);
  user->becomeReassignPlaceHolder(step->getIndex());
  item->m_prevKey = KvSnapShotKey(step->getIndex(), *user);
  // The next entry is read after reassignCurRuntimeData, which was given the new name and address.
  // The database key is not touched here.
  if (KvRTUserProperties* to = user->getNext(0)) item->m_curKey = KvSnapShotKey(step->getIndex(), *to);
  return item.release();
}

// All three keys name the participant who gets the item again, so previous and current are the
// same. If the step is not found, the copy is returned with these keys but otherwise untrimmed.
KvRuntimeRoot* KvRuntimeRoot::prepForResendingWorkItem(const KvSnapShotKey& key) {
  std::unique_ptr<KvRuntimeRoot> item(copy());
  item->m_curKey = key;
  item->m_prevKey = key;
  addressTo(*item, key.getStepIndex(), key.getUserKey());
  KvStepData* target = item->getStepData(key.getStepIndex());
  if (!target) return item.release();
  // Predecessors that did not finish, or routed elsewhere, send nothing.
  const KvMapObjToObj& sources = target->prevRoutes();
  for (int i = 0; i < sources.getCount(); ++i) {
    auto* source = static_cast<KvBaseStepData*>(sources.getEntry(i)->getKey());
    if (!source->IsKindOf(RUNTIME_CLASS(KvStepData))) continue;
    auto* route = static_cast<KvTwayRouteData*>(sources.getEntry(i)->getValue());
    KvObjArray leaves;
    static_cast<KvStepData*>(source)->getAllLeafRTUsers(leaves, 0);
    for (int l = 0; l < leaves.GetSize(); ++l) {
      KvRTUserProperties* user = userAt(leaves, l);
      KvSnapShot* snapshot = user->getSnapShot();
      KvRoutingInfo* routing = user->getRoutingInfo();
      // A completed snapshot is still dropped if the user's record marks this route as not taken:
      // with route index 5 and 5 recorded, it goes. With no routing record, completion alone
      // decides.
      if ((snapshot && !snapshot->isCompleted()) || (routing && !routing->isRouteTaken(route->getIndex())))
        user->setSnapShot(nullptr);
    }
  }
  // The participant receives a fresh work item: the step keeps only what
  // the participant's ancestors in the tree hold.
  std::unordered_set<KvRTUserProperties*> ancestors;
  // The walk starts above the participant, who is therefore not in the set and loses the old data
  // too. If the participant is not found, the set stays empty and every user of the step is
  // cleared.
  if (KvRTUserProperties* user = target->getRuntimeUser(key))
    for (KvRTUserProperties* up = user->getPrevRuntimeUser(); up; up = up->getPrevRuntimeUser())
      ancestors.insert(up);
  KvObjArray users;
  target->getAllRuntimeUsers(users, 0);
  for (int u = 0; u < users.GetSize(); ++u) {
    if (ancestors.count(userAt(users, u))) continue;
    userAt(users, u)->setSnapShot(nullptr);
    userAt(users, u)->setAlarmNotice(nullptr);
    userAt(users, u)->setRoutingInfo(nullptr);
  }
  // Steps after the participant's are not the participant's business.
  KvObjArray following;
  if (KvOrgStepData* org = item->getOrgStepData()) org->collectAllUserDescendants(following);
  KvObjArray before;
  target->collectAllAncestorUserSteps(before);
  // Parallel branches go as well as later steps. With originator to A, A to B and D, and B to C,
  // resending B keeps A and B and deletes C and D. Without an originator step `following` is empty
  // and nothing is deleted.
  std::unordered_set<CObject*> keep = {target};
  for (int i = 0; i < before.GetSize(); ++i) keep.insert(before.GetAt(i));
  for (int i = 0; i < following.GetSize(); ++i)
    if (!keep.count(following.GetAt(i))) delete following.GetAt(i);
  return item.release();
}

// The graph that goes with a resent item: every step stays, the run-time data goes, and m_prevKey
// remains as copied.
KvRuntimeRoot* KvRuntimeRoot::createResendGraph(const KvSnapShotKey& key) {
  KvRuntimeRoot* graph = copy();
  graph->clearFlags();
  graph->m_keepInDatabase = TRUE;
  graph->m_curKey = key;
  addressTo(*graph, key.getStepIndex(), key.getUserKey());
  graph->removeAllRuntimeData();
  return graph;
}

void KvRuntimeRoot::removeAllRuntimeData() {
  KvObjArray steps;
  getAllParticipatingUserSteps(steps);
  for (int i = 0; i < steps.GetSize(); ++i) stepAt(steps, i)->removeAllRuntimeData();
}

// Deletes steps of the instance it is called on, so call it on a copy. It does nothing unless the
// graph is stored separately. The current step is spared even when empty, as a new work item's
// step may hold no data yet.
void KvRuntimeRoot::removeStepsWithNoRuntimeData() {
  if (!KvDatabaseDir::useSeparateGraph()) return;
  KvStepData* current = getCurStepData();
  KvObjArray steps;
  getAllParticipatingUserSteps(steps);
  for (int i = 0; i < steps.GetSize(); ++i)
    if (stepAt(steps, i) != current && !stepAt(steps, i)->hasAnyRuntimeData(0)) delete steps.GetAt(i);
}
