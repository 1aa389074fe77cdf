/*
 * Turns a workflow into a running instance and answers questions about its state. asRuntimeObject
 * makes the instance from a deep copy, with a new id, a report step and runtime data in its steps.
 * The database key tells whose copy the object is, while m_curKey and m_prevKey are separate
 * values that select the current and previous step, user and snapshot; code that changes the
 * database key has to keep m_curKey in line. The remaining methods walk the steps to collect
 * snapshots, users, files and alarms, or merge the data of another copy step by step, matching
 * steps by index.
 */
#include "xebase/model/KvRuntimeRoot.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "registry/regtransaction.h"
#include "support/xecommon.h"
#include "user/winuser.h"
#include "xebase/model/KvAlarmNotice.h"
#include "xebase/attachments/KvAttachmentRecord.h"
#include "xebase/model/KvEMailUserInfo.h"
#include "xebase/model/KvModelMail.h"
#include "xebase/attachments/KvFileRecord.h"
#include "xebase/model/KvGraphLoad.h"
#include "xebase/foundation/KvModelArchive.h"
#include "xebase/model/KvOrgStepData.h"
#include "xebase/model/KvRTStepCycleInst.h"
#include "xebase/model/KvRTUserProperties.h"
#include "xebase/model/KvRoutingInfo.h"
#include "xebase/model/KvRuntimeRootKey.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/model/KvUserStepData.h"
#include "xebase/foundation/KvUtil.h"
#include "xebase/foundation/KvXebaseStr.h"

IMPLEMENT_SERIAL(KvRuntimeRoot, KvRoot, 1)

namespace {

KvStepData* stepAt(const KvObjArray& steps, int i) { return static_cast<KvStepData*>(steps.GetAt(i)); }

// The steps of a root by index.
std::map<short, KvStepData*> stepsByIndex(KvRoot& root) {
  KvObjArray steps;
  root.getAllStepData(steps);
  std::map<short, KvStepData*> byIndex;
  // emplace keeps the first step of an index; a later one with the same index would be left out.
  for (int i = 0; i < steps.GetSize(); ++i) byIndex.emplace(stepAt(steps, i)->getIndex(), stepAt(steps, i));
  return byIndex;
}

// A step is complete when every leaf user has a snapshot and none came
// through a group; the originator step always is.
BOOL stepIsComplete(KvStepData& step) {
  if (step.isOrgStepData()) return TRUE;
  KvObjArray leaves;
  step.getAllLeafRTUsers(leaves, 0);
  // A step without leaf users passes the loop and counts as complete.
  for (int i = 0; i < leaves.GetSize(); ++i) {
    auto* user = static_cast<KvRTUserProperties*>(leaves.GetAt(i));
    if (!user->getSnapShot() || user->hasGroupAsAPrevUser()) return FALSE;
  }
  return TRUE;
}

// Each of the steps takes the data of the step of its index in `other`.
void mergeSteps(const KvObjArray& steps, KvRuntimeRoot& other,
                void (KvStepData::*merge)(KvStepData& other)) {
  // The other root is indexed once for all the steps. A step whose index it does not have keeps
  // its data unchanged.
  std::map<short, KvStepData*> theirs = stepsByIndex(other);
  for (int i = 0; i < steps.GetSize(); ++i) {
    auto found = theirs.find(stepAt(steps, i)->getIndex());
    if (found != theirs.end()) (stepAt(steps, i)->*merge)(*found->second);
  }
}

}  // namespace

KvRuntimeRoot::KvRuntimeRoot() : m_version(CLASS_VERSION) {}

KvRuntimeRoot::KvRuntimeRoot(const char* name, KvTaskwayOwner owner)
    : KvRoot(name, owner), m_version(CLASS_VERSION) {
  // The base constructor has already made the key if the owner calls for one; otherwise m_curKey
  // keeps its default value.
  if (getDatabaseKey()) m_curKey = *getDatabaseKey();
}

KvRuntimeRoot::KvRuntimeRoot(const char* name, KvTaskwayOwner owner, const char* orgAuthoredName,
                             const char* orgAddress, LONG type)
    : KvRoot(name, orgAuthoredName, orgAddress, owner, type), m_version(CLASS_VERSION) {
  if (getDatabaseKey()) m_curKey = *getDatabaseKey();
}

KvRuntimeRoot::~KvRuntimeRoot() = default;

KvRuntimeRoot* KvRuntimeRoot::copy() { return static_cast<KvRuntimeRoot*>(deepCopy(this)); }

// Passing FALSE clears the flag but leaves the last completion time in place.
void KvRuntimeRoot::completed(BOOL value) {
  m_completed = value;
  if (value) m_completedTime = CTime::GetCurrentTime();
}

// ---- making an instance

LONG KvRuntimeRoot::newTaskwayID() {
  // The send time in seconds names the workflow process, with the sender's
  // name; two workflows sent within one second would share it. Ids handed
  // out here only grow, also across the desktop's programs: the last id is
  // read and written back in one registry transaction, so no other program
  // reads it in between.
  LONG id = 0;
  vlm::reg::inOneTransaction([&id]() -> LONG {
    LONG last = 0;
    getRegistryNumber(LAST_ID_KEY, &last, 0);
    LONG now = static_cast<LONG>(CTime::GetCurrentTime().GetTime());
    // With a last id of 1000, a clock at 1005 gives 1005, while a clock at 1000 or set back to 990
    // gives 1001.
    id = last < now ? now : last + 1;
    CString text;
    text.Format("%ld", static_cast<long>(id));
    return setRegistryString(LAST_ID_KEY, text);
  });
  return id;
}

// The workflow it is called on stays unchanged, as the work is done on a copy that the caller then
// owns. An object that is already an instance gives null.
KvRuntimeRoot* KvRuntimeRoot::asRuntimeObject(const char* userName, const char* address) {
  if (isRuntimeObj()) return nullptr;
  // Every originator role becomes the one current mail user.
  KvMailAnswers mail;
  // The instance is held here until it is finished, so an exception on the way deletes it.
  std::unique_ptr<KvRuntimeRoot> instance(copy());
  instance->setRuntimeObj(TRUE);
  instance->setOrgUserProp(userName, address);
  KvOrgStepData* org = instance->getOrgStepData();
  if (!instance->getDatabaseKey())
    instance->setDatabaseKeyObject(new KvRuntimeRootKey(userName, org ? org->getIndex() : 0, KvUserKey()));
  // The id, the user and the name are all set on the database key before it is copied into
  // m_curKey and m_prevKey; those are values and would not see a later change.
  KvRuntimeRootKey* key = instance->getDatabaseKey();
  key->setTaskwayID(newTaskwayID());
  if (KvUserProperties* orgUser = instance->getOrgUser()) key->getUserKey() = *orgUser;
  key->setName(userName);
  instance->m_curKey = *key;
  instance->m_prevKey = instance->m_curKey;
  // The originator step is converted on its own, as the loop below covers user steps only.
  if (org) org->asRuntimeObject();
  // The report step must exist before the user steps are collected, so that it too receives its
  // runtime data.
  instance->addReportStep();
  KvObjArray steps;
  instance->getAllUserStepData(steps);
  for (int i = 0; i < steps.GetSize(); ++i) stepAt(steps, i)->asRuntimeObject();
  return instance.release();
}

// ---- files

KvRuntimeRoot* KvRuntimeRoot::loadFromFile(const char* path) { return loadFromFile(path, FALSE); }

KvRuntimeRoot* KvRuntimeRoot::loadFromFile(const char* path, BOOL lock) {
  KvRoot* root = KvRoot::loadFromFile(path, lock, TRUE);
  if (!root) return nullptr;
  // The base class accepts any KvRoot, so a workflow that is not an instance gets this far.
  // Deleting it also deletes its lock object.
  if (!root->IsKindOf(RUNTIME_CLASS(KvRuntimeRoot))) {
    delete root;
    CString text;
    KvXebaseStr::getString(text, IDS_CANNOT_RETRIEVE);
    AfxMessageBox(text, MB_OK);
    return nullptr;
  }
  return static_cast<KvRuntimeRoot*>(root);
}

// ---- keys

void KvRuntimeRoot::createCurRuntimeData(const KvUserKey* groupKey, const CString& name,
                                         CTime received) {
  // The time of receipt is stored on the root in any case; runtime data is created only if
  // m_curKey points to a user step.
  m_received = received;
  if (KvUserStepData* step = getCurUserStepData())
    step->createRuntimeData(groupKey, name, m_curKey, received);
}

// An existing key is assigned in place, so the object keeps its class and pointers to it stay
// good. m_curKey follows, so that the current step and user match the new key.
void KvRuntimeRoot::setDatabaseKey(const KvRuntimeRootKey& key) {
  if (getDatabaseKey())
    *getDatabaseKey() = key;
  else
    setDatabaseKeyObject(new KvRuntimeRootKey(key));
  m_curKey = key;
}

// The result is a copy of the database key moved to the originator step, which is the mark
// isMonitorObject looks for. The caller owns it; without a database key it is null.
KvRuntimeRootKey* KvRuntimeRoot::makeMonitorKey() const {
  if (!getDatabaseKey()) return nullptr;
  auto* key = static_cast<KvRuntimeRootKey*>(deepCopy(getDatabaseKey()));
  KvOrgStepData* org = getOrgStepData();
  if (org) {
    key->setStepIndex(org->getIndex());
    if (KvRTUserProperties* user = org->getRTUserProperties()) key->getUserKey() = *user;
  }
  return key;
}

// ---- the current copy

KvStepData* KvRuntimeRoot::getCurStepData() { return getStepData(m_curKey.getStepIndex()); }

KvUserStepData* KvRuntimeRoot::getCurUserStepData() { return getUserStepData(m_curKey.getStepIndex()); }

KvStepData* KvRuntimeRoot::getPrevStepData() { return getStepData(m_prevKey.getStepIndex()); }

KvStepData* KvRuntimeRoot::getNextUserStepData(KvStepData& step, short routeIndex) {
  return step.nextStep(routeIndex);
}

// The step index in the key selects the step, and the step then finds its user by the whole key.
// Snapshots and alarm notices are looked up through here, so an unknown step or user gives null
// for them as well.
KvRTUserProperties* KvRuntimeRoot::getRuntimeUser(const KvSnapShotKey& key) {
  KvStepData* step = getStepData(key.getStepIndex());
  return step ? step->getRuntimeUser(key) : nullptr;
}

KvSnapShot* KvRuntimeRoot::getSnapShot(const KvSnapShotKey& key) {
  KvRTUserProperties* user = getRuntimeUser(key);
  return user ? user->getSnapShot() : nullptr;
}

KvAlarmNotice* KvRuntimeRoot::getAlarmNotice(const KvSnapShotKey& key) {
  KvRTUserProperties* user = getRuntimeUser(key);
  return user ? user->getAlarmNotice() : nullptr;
}

// The current objects are looked up again from m_curKey on each call, so a change of that key
// takes effect at once.
KvRTUserProperties* KvRuntimeRoot::getCurRuntimeUser() { return getRuntimeUser(m_curKey); }
KvSnapShot* KvRuntimeRoot::getCurSnapShot() { return getSnapShot(m_curKey); }
KvAlarmNotice* KvRuntimeRoot::getCurAlarmNotice() { return getAlarmNotice(m_curKey); }
KvSnapShot* KvRuntimeRoot::getPrevSnapShot() { return getSnapShot(m_prevKey); }

KvRoutingInfo* KvRuntimeRoot::getCurRoutingInfo() {
  KvRTUserProperties* user = getCurRuntimeUser();
  return user ? user->getRoutingInfo() : nullptr;
}

void KvRuntimeRoot::removeCurRoutingInfo() {
  if (KvRTUserProperties* user = getCurRuntimeUser()) user->setRoutingInfo(nullptr);
}

void KvRuntimeRoot::reassignTway(const CString& by, int byTracker, const CString& newName,
                                 const CString& newAddress, LONG userIndex,
                                 const CString& comment) {
  if (KvUserStepData* step = getCurUserStepData())
    step->reassignCurRuntimeData(by, byTracker, m_curKey, newName, newAddress, userIndex, comment);
}

void KvRuntimeRoot::addRoutingInfo(short stepIndex, KvRTUserProperties& tree) {
  if (KvStepData* step = getStepData(stepIndex)) step->addRoutingInfo(tree);
}

// ---- the whole instance

BOOL KvRuntimeRoot::isMonitorObject() const {
  // The database key decides: if the originator step has index 0, an instance whose key has step
  // index 0 is a monitor object, and one with step index 3 is a participant's copy.
  KvOrgStepData* org = getOrgStepData();
  return isRuntimeObj() && getDatabaseKey() && org &&
         getDatabaseKey()->getStepIndex() == org->getIndex();
}

// TRUE as long as no step directly after the originator has a snapshot. One snapshot in those
// steps is enough for FALSE; later steps are not looked at.
BOOL KvRuntimeRoot::isFirstMonitor() {
  KvOrgStepData* org = getOrgStepData();
  if (!org) return TRUE;
  std::unique_ptr<KvObjArray> next(org->nextSteps());
  for (int i = 0; i < next->GetSize(); ++i) {
    KvObjArray snapshots;
    stepAt(*next, i)->getAllSnapShots(snapshots, 0);
    if (snapshots.GetSize() > 0) return FALSE;
  }
  return TRUE;
}

// The originator's snapshot, if there is one, comes first, followed by those of the participating
// steps. The snapshots stay with their users.
void KvRuntimeRoot::getAllSnapShots(KvObjArray& snapshots) {
  if (KvSnapShot* org = getOrgStepSnapShot()) snapshots.Add(org);
  KvObjArray steps;
  getAllParticipatingUserSteps(steps);
  for (int i = 0; i < steps.GetSize(); ++i) stepAt(steps, i)->getAllSnapShots(snapshots, 0);
}

void KvRuntimeRoot::getPrevSnapShots(KvObjArray& snapshots) {
  KvStepData* current = getCurStepData();
  if (!current) return;
  std::unique_ptr<KvObjArray> sources(current->prevSteps());
  for (int i = 0; i < sources->GetSize(); ++i) {
    auto* source = static_cast<KvBaseStepData*>(sources->GetAt(i));
    // prevSteps yields base step objects, and the root is one as well; only real steps can hold
    // snapshots.
    if (source->IsKindOf(RUNTIME_CLASS(KvStepData)))
      static_cast<KvStepData*>(source)->getAllSnapShots(snapshots, 0);
  }
}

void KvRuntimeRoot::getAllPrevSnapShots(KvObjArray& snapshots) {
  KvStepData* current = getCurStepData();
  // Covers every step but the current one, not only those leading to it. The map gives the steps
  // in order of index, and the done time sorts only within a step: a snapshot of step 1 comes
  // before one of step 2 even if it was finished later.
  for (auto& [index, step] : stepsByIndex(*this)) {
    if (step == current) continue;
    KvObjArray mine;
    step->getAllSnapShots(mine, 0);
    std::vector<KvSnapShot*> ordered;
    for (int i = 0; i < mine.GetSize(); ++i) ordered.push_back(static_cast<KvSnapShot*>(mine.GetAt(i)));
    // The stable sort leaves snapshots with equal done times in the order the step delivered them.
    std::stable_sort(ordered.begin(), ordered.end(), [](KvSnapShot* a, KvSnapShot* b) {
      return a->getDoneTime() < b->getDoneTime();
    });
    for (KvSnapShot* snapshot : ordered) snapshots.Add(snapshot);
  }
}

BOOL KvRuntimeRoot::hasAllSnapShots() {
  KvObjArray steps;
  getAllParticipatingUserSteps(steps);
  for (int i = 0; i < steps.GetSize(); ++i)
    if (!stepIsComplete(*stepAt(steps, i))) return FALSE;
  return TRUE;
}

// Looks only at the direct sources of the step, not further back. Sources that are not steps, such
// as the root, cannot hold it up.
BOOL KvRuntimeRoot::hasAllPrevSnapShots(KvUserStepData& step) {
  std::unique_ptr<KvObjArray> sources(step.prevSteps());
  for (int i = 0; i < sources->GetSize(); ++i) {
    auto* source = static_cast<KvBaseStepData*>(sources->GetAt(i));
    if (source->IsKindOf(RUNTIME_CLASS(KvStepData)) && !stepIsComplete(*static_cast<KvStepData*>(source)))
      return FALSE;
  }
  return TRUE;
}

// The originator is added before the participants of the steps. The caller deletes the array.
KvObjArray* KvRuntimeRoot::getAllParticipants() {
  auto* users = new KvObjArray;
  if (KvOrgStepData* org = getOrgStepData()) org->addUsersToList(*users);
  KvObjArray steps;
  getAllParticipatingUserSteps(steps);
  for (int i = 0; i < steps.GetSize(); ++i) stepAt(steps, i)->addRTUsersToList(*users, 0);
  return users;
}

KvObjArray* KvRuntimeRoot::getUsersForCountMeOut() {
  auto* users = new KvObjArray;
  KvStepData* current = getCurStepData();
  // Without a current step the caller still gets an array, an empty one, and has to delete it like
  // a filled one.
  if (!current) return users;
  std::unique_ptr<KvObjArray> steps(current->getStepsForCountMeOut(m_curKey));
  for (int i = 0; i < steps->GetSize(); ++i) stepAt(*steps, i)->getAllRuntimeUsers(*users, 0);
  return users;
}

void KvRuntimeRoot::attachedFiles(std::vector<KvFileRecord*>& records) {
  // A monitor object looks through all the snapshots, any other copy only through the current one.
  // The records collected remain the property of their snapshots.
  bool status = isMonitorObject() != 0;
  KvObjArray snapshots;
  if (status)
    getAllSnapShots(snapshots);
  else if (KvSnapShot* current = getCurSnapShot())
    snapshots.Add(current);
  for (int s = 0; s < snapshots.GetSize(); ++s) {
    auto* snapshot = static_cast<KvSnapShot*>(snapshots[s]);
    for (int i = 0; i < snapshot->getAttachments().GetSize(); ++i) {
      KvAttachmentRecord* record = snapshot->getAttachment(i);
      if (!record->isFileRecord()) continue;
      auto* file = static_cast<KvFileRecord*>(record);
      // A status object counts only the files copied to this desktop.
      if (!status || file->isDbFile()) records.push_back(file);
    }
  }
}

void KvRuntimeRoot::getAllAttachedFiles(CStringArray& files) {
  std::vector<KvFileRecord*> records;
  attachedFiles(records);
  for (KvFileRecord* record : records) files.Add(record->getFileFullName());
}

void KvRuntimeRoot::removeAllAttachedFiles() {
  std::vector<KvFileRecord*> records;
  attachedFiles(records);
  // Works on exactly the records that getAllAttachedFiles lists, so a caller that needs the names
  // must fetch them first.
  for (KvFileRecord* record : records) record->removeFile();
}

void KvRuntimeRoot::getEarliestOverDueTime(CTime& time) {
  // The same variable passes through all the steps as a running result. CTime(0) is the starting
  // value and remains if no step participates.
  time = CTime(0);
  KvObjArray steps;
  getAllParticipatingUserSteps(steps);
  for (int i = 0; i < steps.GetSize(); ++i) stepAt(steps, i)->getEarliestOverDueTime(time);
}

BOOL KvRuntimeRoot::setOverDueAlarmAfterTime(const CTime& time) {
  BOOL fired = FALSE;
  KvObjArray steps;
  getAllParticipatingUserSteps(steps);
  // There is no early return: every step has to get the chance to set its alarms, even after one
  // has reported TRUE.
  for (int i = 0; i < steps.GetSize(); ++i)
    if (stepAt(steps, i)->setOverDueAlarmAfterTime(time)) fired = TRUE;
  return fired;
}

BOOL KvRuntimeRoot::hasAnyOverDueAlarmSet() {
  KvObjArray steps;
  getAllParticipatingUserSteps(steps);
  for (int i = 0; i < steps.GetSize(); ++i)
    if (stepAt(steps, i)->hasAnyOverDueAlarmSet()) return TRUE;
  return FALSE;
}

// ---- keys of the mail user

void KvRuntimeRoot::getDatabaseKeys(const char* address, KvObjArray& keys) {
  // Adds a key for each role the address plays: one per matching monitor entry and one per
  // matching runtime user. An address that is a monitor and a user in steps 2 and 3 gives three
  // keys. Nothing is added if the key, the originator step or the current mail user is missing.
  KvEMailUserInfo me;
  KvRuntimeRootKey* key = getDatabaseKey();
  KvOrgStepData* org = getOrgStepData();
  if (!key || !org || !kvMailCurrentUser(me, nullptr, FALSE)) return;
  // The copy keeps the rest of the database key, such as the id, and replaces only step and user.
  // The caller has to delete the keys it receives.
  auto copyAt = [&](short step, const KvUserKey& user) {
    auto* made = static_cast<KvRuntimeRootKey*>(deepCopy(key));
    made->setStepIndex(step);
    made->getUserKey() = user;
    keys.Add(made);
  };
  KvOwningList<KvObjArray>& monitors = org->getProperties().getMonitors();
  KvRTUserProperties* orgUser = org->getRTUserProperties();
  for (int i = 0; i < monitors.GetSize(); ++i)
    if (static_cast<KvUserKey*>(monitors[i])->isSameEmailAddress(address))
      copyAt(org->getIndex(), orgUser ? static_cast<const KvUserKey&>(*orgUser) : KvUserKey());
  KvObjArray steps;
  getAllParticipatingUserSteps(steps);
  for (int s = 0; s < steps.GetSize(); ++s) {
    KvObjArray users;
    stepAt(steps, s)->getAllRuntimeUsers(users, 0);
    for (int u = 0; u < users.GetSize(); ++u) {
      auto* user = static_cast<KvRTUserProperties*>(users[u]);
      // The address given selects the user, but the key is made with the address of the current
      // mail user and the index of the user found.
      if (user->isSameEmailAddress(address))
        copyAt(stepAt(steps, s)->getIndex(), KvUserKey(me.getEmailAddress(), user->getUserIndex()));
    }
  }
}

// TRUE means that the key now carries the address of the current mail user, not that it was
// changed. A change shows in oldKey, a copy the caller owns; otherwise oldKey is null and userName
// is left as it was.
BOOL KvRuntimeRoot::fixKeyOfDeliveredTway(KvRuntimeRootKey*& oldKey, CString& userName) {
  oldKey = nullptr;
  KvEMailUserInfo me;
  KvRuntimeRootKey* key = getDatabaseKey();
  if (!key || !kvMailCurrentUser(me, nullptr, FALSE)) return FALSE;
  if (!key->getUserKey().isSameEmailAddress(me.getEmailAddress())) {
    // The copy is taken before the address is replaced, as the old key could not be rebuilt
    // afterwards. Then the database key and m_curKey are changed together to keep them in
    // agreement.
    oldKey = static_cast<KvRuntimeRootKey*>(deepCopy(key));
    userName = me.getName();
    key->getUserKey().setEmailAddress(me.getEmailAddress());
    m_curKey.getUserKey().setEmailAddress(me.getEmailAddress());
  }
  return TRUE;
}

// ---- merges

void KvRuntimeRoot::copyAllRuntimeData(KvRuntimeRoot& other) {
  // This merge goes over all the steps, while updateMonitorData is limited to the participating
  // user steps.
  KvObjArray steps;
  getAllStepData(steps);
  mergeSteps(steps, other, &KvStepData::copyAllRuntimeData);
}

void KvRuntimeRoot::updateCurRuntimeData(KvRuntimeRoot& other) {
  // Only the current step of this copy is merged, with the step of the same index in the other
  // root; the other root's own current key plays no part.
  KvStepData* mine = getCurStepData();
  KvStepData* theirs = mine ? other.getStepData(mine->getIndex()) : nullptr;
  if (mine && theirs) mine->updateCurRuntimeData(*theirs, m_curKey);
}

void KvRuntimeRoot::updateMonitorData(KvRuntimeRoot& other) {
  KvObjArray steps;
  getAllParticipatingUserSteps(steps);
  mergeSteps(steps, other, &KvStepData::updateMonitorData);
}

// ---- record

void KvRuntimeRoot::Serialize(CArchive& ar) {
  // This scope encloses the one that KvRoot::Serialize opens for its part, and it is completed
  // only when the fields of this class have been read too.
  KvGraphLoad::Scope graph(ar, this);
  KvRoot::Serialize(ar);
  if (ar.IsStoring()) {
    // This class writes a version and extra blocks of its own after those of the base class, so
    // the two parts can change their formats separately.
    m_version.Serialize(ar);
    m_curKey.Serialize(ar);
    m_prevKey.Serialize(ar);
    ar << m_completedTime << m_received << m_orphan << m_completed << m_keepInDatabase << m_viewed;
    m_extra.archive(ar);
    return;
  }
  WORD stored = kvLoadVersion(ar, m_version);
  m_curKey.Serialize(ar);
  m_prevKey.Serialize(ar);
  // The order must match the store above field by field, as nothing in the record names the
  // values.
  ar >> m_completedTime >> m_received >> m_orphan >> m_completed >> m_keepInDatabase >> m_viewed;
  kvLoadExtraBlocks(ar, m_version, stored, CLASS_VERSION, m_extra);
  graph.complete();
}
