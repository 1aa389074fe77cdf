// The run-time data of a step: its cycles of run-time users, the merges of
// arriving copies, the state the status tracker shows, the collector rule,
// the overdue checks and the attachment rights passed along the graph.
#include <memory>
#include <unordered_set>

#include "xebase/model/KvAlarmNotice.h"
#include "xebase/model/KvRTStepCycleInst.h"
#include "xebase/model/KvRTUserProperties.h"
#include "xebase/model/KvRoutingInfo.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/model/KvStepData.h"
#include "xebase/model/KvStepStates.h"
#include "xebase/model/KvTwayRouteData.h"
#include "xebase/foundation/KvUtil.h"

namespace {

// The cast is unchecked, so the array must hold nothing but run-time users.
KvRTUserProperties* userAt(const KvObjArray& users, int i) {
  return static_cast<KvRTUserProperties*>(users.GetAt(i));
}

// The sources of the incoming routes that are steps, with their routes.
template <class Visit>
void forEachPrevStep(const KvStepData& step, Visit visit) {
  // The visitor returns true to go on to the next source and false to end the walk.
  const KvMapObjToObj& sources = step.prevRoutes();
  for (int i = 0; i < sources.getCount(); ++i) {
    KvAssoc* entry = sources.getEntry(i);
    auto* source = static_cast<KvBaseStepData*>(entry->getKey());
    // Sources of another class are passed over, since the cast below is valid only for a
    // KvStepData.
    if (!source->IsKindOf(RUNTIME_CLASS(KvStepData))) continue;
    if (!visit(*static_cast<KvStepData*>(source), *static_cast<KvTwayRouteData*>(entry->getValue())))
      return;
  }
}

}  // namespace

// ---- run-time users

KvRTStepCycleInst* KvStepData::getRTCycleInst(LONG cycle) const {
  // A cycle that does not exist gives null instead of a failed access. The getters below rely on
  // this: for such a cycle they leave the caller's list as it was.
  return m_cycles.indexIsValid(cycle) ? static_cast<KvRTStepCycleInst*>(m_cycles.GetAt(cycle))
                                      : nullptr;
}

KvRTUserProperties* KvStepData::getRuntimeUser(const KvSnapShotKey& key) const {
  return getRuntimeUser(key.getUserKey());
}

// Searches cycle 0 only; a user known just from another cycle is not found.
KvRTUserProperties* KvStepData::getRuntimeUser(const KvUserKey& key) const {
  KvRTStepCycleInst* cycle = getRTCycleInst(0);
  return cycle ? cycle->getUserWithKey(key) : nullptr;
}

// Appends to the list without emptying it, so a caller can gather several steps or cycles in one
// array.
void KvStepData::getAllFirstRTUsers(KvObjArray& users, LONG cycle) const {
  if (KvRTStepCycleInst* inst = getRTCycleInst(cycle)) users.Append(inst->getRuntimeUsers());
}

void KvStepData::getAllNonGroupUsers(KvObjArray& users, LONG cycle) const {
  if (KvRTStepCycleInst* inst = getRTCycleInst(cycle)) inst->getAllNonGroupUsers(users);
}

void KvStepData::getAllLeafRTUsers(KvObjArray& users, LONG cycle) const {
  if (KvRTStepCycleInst* inst = getRTCycleInst(cycle)) inst->getAllLeafRTUsers(users);
}

void KvStepData::getAllRuntimeUsers(KvObjArray& users, LONG cycle) const {
  if (KvRTStepCycleInst* inst = getRTCycleInst(cycle)) inst->getAllRuntimeUsers(users);
}

void KvStepData::getAllSnapShots(KvObjArray& snapshots, LONG cycle) const {
  KvObjArray users;
  getAllRuntimeUsers(users, cycle);
  for (int i = 0; i < users.GetSize(); ++i)
    if (KvSnapShot* snapshot = userAt(users, i)->getSnapShot()) snapshots.Add(snapshot);
}

void KvStepData::getAllAlarmNotices(KvObjArray& alarms, LONG cycle) const {
  KvObjArray users;
  getAllRuntimeUsers(users, cycle);
  for (int i = 0; i < users.GetSize(); ++i)
    if (KvAlarmNotice* alarm = userAt(users, i)->getAlarmNotice()) alarms.Add(alarm);
}

// Unlike the snapshots and alarms, which are gathered from all run-time users, routing information
// is taken from the leaf users alone.
void KvStepData::getAllRoutingInfo(KvObjArray& routing, LONG cycle) const {
  KvObjArray leaves;
  getAllLeafRTUsers(leaves, cycle);
  for (int i = 0; i < leaves.GetSize(); ++i)
    if (KvRoutingInfo* info = userAt(leaves, i)->getRoutingInfo()) routing.Add(info);
}

// Mail addresses decide what counts as a duplicate. Users added in this call are compared as well,
// so someone who appears twice in the cycle is listed once. Entries already in the list are read
// as KvUserKey and must be of that type.
void KvStepData::addRTUsersToList(KvObjArray& users, LONG cycle) const {
  KvObjArray mine;
  getAllRuntimeUsers(mine, cycle);
  for (int i = 0; i < mine.GetSize(); ++i) {
    KvRTUserProperties* user = userAt(mine, i);
    bool listed = false;
    for (int j = 0; j < users.GetSize() && !listed; ++j)
      listed = static_cast<KvUserKey*>(users.GetAt(j))->isSameEmailAddress(user->getEmailAddress());
    if (!listed) users.Add(user);
  }
}

BOOL KvStepData::hasAnyRuntimeData(LONG cycle) const {
  KvRTStepCycleInst* inst = getRTCycleInst(cycle);
  return inst ? inst->hasAnyRuntimeData() : FALSE;
}

// No leaf user at all also gives TRUE, as the test is for exactly one. A single leaf still counts
// as more than one when a group stands before it in the chain.
BOOL KvStepData::hasMoreThanOneRTUsers(LONG cycle) const {
  KvObjArray leaves;
  getAllLeafRTUsers(leaves, cycle);
  if (leaves.GetSize() != 1) return TRUE;
  return userAt(leaves, 0)->hasGroupAsAPrevUser();
}

void KvStepData::addRoutingInfo(KvRTUserProperties& tree) {
  if (KvRTStepCycleInst* inst = getRTCycleInst(0)) inst->addRoutingInfo(tree);
}

// Gathers the steps behind the routes this user did not take. The caller owns the returned array,
// which is empty rather than null when the user or the routing information is missing; the steps
// in it still belong to the graph.
KvObjArray* KvStepData::getStepsForCountMeOut(const KvSnapShotKey& key) {
  auto* steps = new KvObjArray;
  KvRTUserProperties* user = getRuntimeUser(key);
  KvRoutingInfo* routing = user ? user->getRoutingInfo() : nullptr;
  if (!routing) return steps;
  std::unordered_set<CObject*> listed;
  CWordArray& notTaken = routing->getRoutesNotTaken();
  for (int i = 0; i < notTaken.GetSize(); ++i) {
    KvStepData* target = nextStep(static_cast<short>(notTaken.GetAt(i)));
    // A target already reached through an earlier route is skipped with its descendants. If the
    // routes to B and then C were not taken and C follows B, handling B lists both and C's own
    // turn adds nothing.
    if (!target || !listed.insert(target).second) continue;
    steps->Add(target);
    target->collectAllDescendants(*steps);
    for (int j = 0; j < steps->GetSize(); ++j) listed.insert(steps->GetAt(j));
  }
  return steps;
}

// ---- merges

void KvStepData::removeAllRuntimeData() {
  // The cycles stay in the list and only their contents go, so cycle numbers remain valid.
  for (int i = 0; i < m_cycles.GetSize(); ++i) getRTCycleInst(i)->removeAllRuntimeData();
}

// Cycles are matched by position. With one cycle here and three in the other copy, cycle 0 is
// merged and cycles 1 and 2 are appended as deep copies. Going upwards makes each appended cycle
// land at its own number.
void KvStepData::copyAllRuntimeData(KvStepData& other) {
  for (int i = 0; i < other.m_cycles.GetSize(); ++i) {
    KvRTStepCycleInst* incoming = other.getRTCycleInst(i);
    if (KvRTStepCycleInst* own = getRTCycleInst(i))
      own->copyAllRuntimeData(*incoming, getIndex());
    else
      m_cycles.Add(deepCopy(incoming));
  }
  copyAttachSecurity(&other);
}

// Only cycles present in both copies are updated; unlike copyAllRuntimeData(), nothing is appended
// for cycles that exist only in the other copy.
void KvStepData::updateMonitorData(KvStepData& other) {
  for (int i = 0; i < m_cycles.GetSize(); ++i)
    if (KvRTStepCycleInst* incoming = other.getRTCycleInst(i))
      getRTCycleInst(i)->updateMonitorData(*incoming, getIndex());
  copyAttachSecurity(&other);
}

// Merges the data of one user from an arriving copy. The agent item and the attachment rights are
// taken over even when the key is unknown in either copy.
void KvStepData::updateCurRuntimeData(KvStepData& other, const KvSnapShotKey& key) {
  setAgentItem(&other.getAgentItem());
  KvRTUserProperties* mine = getRuntimeUser(key);
  KvRTUserProperties* theirs = other.getRuntimeUser(key);
  if (mine && theirs) {
    KvSnapShot* own = mine->getSnapShot();
    KvSnapShot* incoming = theirs->getSnapShot();
    if (own && incoming) {
      forgetDeletedAttachments(*incoming);
      own->updateData(*incoming);
    }
    KvAlarmNotice* ownAlarm = mine->getAlarmNotice();
    KvAlarmNotice* incomingAlarm = theirs->getAlarmNotice();
    // Tested after updateData(), so the decision rests on the merged snapshot and not on the state
    // before the copy arrived.
    if (own && own->isHandedOn()) {
      for (int i = 0; i < theirs->getNextCount(); ++i) {
        KvRTUserProperties* next = theirs->getNext(i);
        // Only next users not yet known are added, so a copy that arrives twice does not double
        // the chain. They are deep copied because the originals belong to the other copy's tree.
        if (!mine->findSameNextUser(*next)) mine->addNextRuntimeUser(next->deepCopy(mine));
      }
      if (ownAlarm) ownAlarm->becomeReassigned();
    } else if (ownAlarm && incomingAlarm) {
      if (own && own->isCompleted()) {
        // A completed item's pending alarms are off in both copies.
        if (incomingAlarm->getDueState() == KvAlarmNotice::ALARM_PENDING) {
          incomingAlarm->setDueState(KvAlarmNotice::ALARM_NONE);
          ownAlarm->setDueState(KvAlarmNotice::ALARM_NONE);
        }
        if (incomingAlarm->getReminderState() == KvAlarmNotice::ALARM_PENDING) {
          incomingAlarm->setReminderState(KvAlarmNotice::ALARM_NONE);
          ownAlarm->setReminderState(KvAlarmNotice::ALARM_NONE);
        }
      } else if (own && own->getState() == KvSnapShot::OPEN) {
        // Alarm data is taken over only while the merged item is open; in states other than open,
        // completed or handed on, the own alarm stays as it is.
        ownAlarm->updateData(*incomingAlarm);
      }
    }
  }
  copyAttachSecurity(&other);
}

// ---- states

LONG KvStepData::getStepTwayState() {
  // A state set from outside wins over the computed one; STATE_COMPUTED means that none is set.
  if (m_stateOverride != STATE_COMPUTED) return m_stateOverride;
  return KvStepStates().of(*this);
}

// Judges the step by its own leaf users in cycle 0, without looking at its neighbours. No leaves,
// or none with routing information, gives STATE_IDLE; some give STATE_SOME_DONE, and all give
// STATE_ALL_DONE.
LONG KvStepData::getOwnStepTwayState() const {
  LONG state = STATE_IDLE;
  BOOL all = TRUE;
  KvObjArray leaves;
  getAllLeafRTUsers(leaves, 0);
  for (int i = 0; i < leaves.GetSize(); ++i) {
    KvRTUserProperties* user = userAt(leaves, i);
    if (user->getRoutingInfo()) {
      state = STATE_SOME_DONE;
      // A leaf that came out of a group keeps the step from being all done, even if it is the only
      // leaf and has routed.
      if (user->hasGroupAsAPrevUser()) {
        all = FALSE;
        break;
      }
    } else {
      all = FALSE;
      // One routed and one unrouted leaf settle the answer. If the unrouted one comes first, the
      // state is still STATE_IDLE and the loop must go on, because a later leaf can raise it to
      // STATE_SOME_DONE.
      if (state == STATE_SOME_DONE) break;
    }
  }
  return all && state == STATE_SOME_DONE ? STATE_ALL_DONE : state;
}

BOOL KvStepData::hasRoutedAlong(const KvTwayRouteData& route) const {
  KvObjArray leaves;
  getAllLeafRTUsers(leaves, 0);
  for (int i = 0; i < leaves.GetSize(); ++i) {
    KvRoutingInfo* routing = userAt(leaves, i)->getRoutingInfo();
    if (routing && routing->isRouteTaken(route.getIndex())) return TRUE;
  }
  return FALSE;
}

// TRUE when at least one preceding step has a state from STATE_PREDECESSOR_ACTIVE to
// STATE_SOME_DONE; the first such step ends the walk. The range test depends on the numeric order
// of the state constants.
BOOL KvStepData::waitForMoreTway() {
  KvStepStates states;
  BOOL wait = FALSE;
  forEachPrevStep(*this, [&](KvStepData& source, KvTwayRouteData&) {
    LONG state = states.of(source);
    if (state == STATE_IDLE || state == STATE_ALL_DONE) {
      wait = FALSE;
      return true;
    }
    if (state >= STATE_PREDECESSOR_ACTIVE && state <= STATE_SOME_DONE) {
      wait = TRUE;
      return false;
    }
    return true;
  });
  return wait;
}

// Counts the preceding steps that are still active or that finished and sent their work along the
// route to this step. A finished step that took only other routes does not count.
BOOL KvStepData::isCollector() {
  KvStepStates states;
  KvObjArray active;
  forEachPrevStep(*this, [&](KvStepData& source, KvTwayRouteData& route) {
    LONG state = states.of(source);
    if (state >= STATE_PREDECESSOR_ACTIVE && state <= STATE_SOME_DONE)
      active.Add(&source);
    else if (state == STATE_ALL_DONE && source.hasRoutedAlong(route))
      active.Add(&source);
    return true;
  });
  // Zero sources also make the step a collector, not just two or more.
  if (active.GetSize() != 1) return TRUE;
  auto* only = static_cast<KvStepData*>(active.GetAt(0));
  // A single source makes this a collector only if it is not an org step and has more than one
  // run-time user. One plain source with one leaf user and no group before it gives FALSE.
  return !(only->isOrgStepData() || !only->hasMoreThanOneRTUsers(0));
}

// ---- overdue alarms

void KvStepData::getEarliestOverDueTime(CTime& time) const {
  KvObjArray alarms;
  getAllAlarmNotices(alarms, 0);
  for (int i = 0; i < alarms.GetSize(); ++i) {
    auto* alarm = static_cast<KvAlarmNotice*>(alarms.GetAt(i));
    if (alarm->getDueState() != KvAlarmNotice::ALARM_PENDING) continue;
    // The caller's value takes part in the comparison, and zero means not set yet. Starting from
    // zero, pending alarms at 10:00 and 9:00 give 9:00; a value of 8:00 passed in stays. Calls for
    // several steps can thus share one variable.
    if (time.GetTime() == 0 || alarm->getDueTime() < time) time = alarm->getDueTime();
  }
}

// Fires the pending alarms due strictly before the given time; one due exactly then stays pending.
// Fired alarms are no longer pending, so a repeated call with the same time returns FALSE unless
// new alarms were set.
BOOL KvStepData::setOverDueAlarmAfterTime(const CTime& time) {
  BOOL fired = FALSE;
  KvObjArray alarms;
  getAllAlarmNotices(alarms, 0);
  for (int i = 0; i < alarms.GetSize(); ++i) {
    auto* alarm = static_cast<KvAlarmNotice*>(alarms.GetAt(i));
    if (alarm->getDueState() == KvAlarmNotice::ALARM_PENDING && alarm->getDueTime() < time) {
      alarm->setDueState(KvAlarmNotice::ALARM_FIRED);
      fired = TRUE;
    }
  }
  return fired;
}

BOOL KvStepData::hasAnyOverDueAlarmSet() const {
  KvObjArray leaves;
  getAllLeafRTUsers(leaves, 0);
  for (int i = 0; i < leaves.GetSize(); ++i) {
    KvRTUserProperties* user = userAt(leaves, i);
    KvAlarmNotice* alarm = user->getAlarmNotice();
    if (!alarm || alarm->getDueState() != KvAlarmNotice::ALARM_FIRED) continue;
    KvSnapShot* snapshot = user->getSnapShot();
    // A fired alarm counts only while the work is unfinished. A leaf without a snapshot is taken
    // as unfinished.
    if (!snapshot || (!snapshot->isCompleted() && !snapshot->isHandedOn())) return TRUE;
  }
  return FALSE;
}

// ---- attachment rights along the graph

void KvStepData::propagateAttachSecurity(KvBaseStepData* node) {
  if (!node) return;
  KvObjArray descendants;
  node->collectAllDescendants(descendants);
  for (int i = 0; i < descendants.GetSize(); ++i) {
    auto* step = static_cast<KvStepData*>(descendants.GetAt(i));
    // In a graph with a loop this step can be among the descendants, and its own rights must not
    // be overwritten from themselves.
    if (step == this) continue;
    step->m_security.selectiveCopyMap(m_security);
    // Must follow the copy, since it removes the entries that the copy did not update.
    step->m_security.deleteUnUpdatedEntries();
  }
}

// The run-time variant starts from this step itself and removes no entries from the descendants'
// maps.
void KvStepData::propagateRuntimeAttachSecurity() {
  KvObjArray descendants;
  collectAllDescendants(descendants);
  for (int i = 0; i < descendants.GetSize(); ++i) {
    auto* step = static_cast<KvStepData*>(descendants.GetAt(i));
    if (step != this) step->m_security.selectiveRTCopyMap(m_security, FALSE);
  }
}

void KvStepData::copyAttachSecurity(KvStepData* other) {
  if (other && other != this) m_security.selectiveRTCopyMap(other->m_security, TRUE);
}

// ---- becoming an instance

void KvStepData::asRuntimeObject() {
  // Numbers the outgoing routes by position, so three routes get 0, 1 and 2. Routing information
  // refers to routes by these numbers, as hasRoutedAlong() shows, so reordering the routes and
  // numbering them again after users have routed would change what their records mean.
  for (int i = 0; i < nextRoutes().getCount(); ++i)
    static_cast<KvTwayRouteData*>(nextRoutes().getEntry(i)->getValue())->setIndex(static_cast<short>(i));
}

