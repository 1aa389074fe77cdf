/*
 * Represents one participant in a tree that grows as work is handed to group members or passed on
 * to other users. Each node owns its snapshot, alarm, routing data and children, while m_prev
 * merely points back to the parent. Queries and merges start at a node and recurse through m_next;
 * merges match children by key and leave unmatched arrivals to kvMergeNewUser. Both directions of
 * the link must agree, and loading rejects a tree where they don't.
 */
#include "xebase/model/KvRTUserProperties.h"

#include <memory>

#include "support/xecommon.h"
#include "xebase/model/KvAlarmNotice.h"
#include "xebase/foundation/KvArchiveUtil.h"
#include "xebase/foundation/KvModelArchive.h"
#include "xebase/model/KvRTMerge.h"
#include "xebase/model/KvRoutingInfo.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/foundation/KvUtil.h"

IMPLEMENT_SERIAL(KvRTUserProperties, KvUserProperties, 1)

namespace {

template <class T>
T* copyOf(T* object) {
  return static_cast<T*>(::deepCopy(object));
}

}  // namespace

KvRTUserProperties::KvRTUserProperties() : m_rtVersion(CLASS_VERSION) {}

KvRTUserProperties::KvRTUserProperties(const KvUserProperties& user)
    : KvUserProperties(user), m_rtVersion(CLASS_VERSION) {}

KvRTUserProperties::KvRTUserProperties(const char* roleName, const char* authoredName,
                                       const char* address, LONG userIndex,
                                       KvWFRoleInfo::KvRoleType roleType, KvRTUserType userType,
                                       KvRTUserProperties* parent)
    : KvUserProperties(roleName, authoredName, address, userIndex, roleType),
      m_userType(userType),
      m_rtVersion(CLASS_VERSION) {
  linkToParent(parent);
}

KvRTUserProperties::KvRTUserProperties(const char* authoredName, const char* address,
                                       LONG userIndex, KvRTUserType userType, BOOL byTracker,
                                       KvRTUserProperties* parent)
    : KvUserProperties(authoredName, address, userIndex),
      m_userType(userType),
      m_byTracker(byTracker),
      m_rtVersion(CLASS_VERSION) {
  linkToParent(parent);
}

// Copies the user data, type and tracker flag, but not the children, snapshot, alarm or routing
// data; deepCopy takes those along. Without a parent the copy becomes a plain participant, since a
// reassigned user needs someone before it.
KvRTUserProperties::KvRTUserProperties(const KvRTUserProperties& other,
                                       KvRTUserProperties* parent)
    : KvUserProperties(other),
      m_userType(parent ? other.m_userType : RT_PARTICIPANT),
      m_byTracker(other.m_byTracker),
      m_rtVersion(CLASS_VERSION) {
  linkToParent(parent);
}

// Adding this node to the parent hands over ownership, so a node built with a parent must not be
// deleted separately while it is still in that list.
void KvRTUserProperties::linkToParent(KvRTUserProperties* parent) {
  if (!parent) return;
  if (m_userType == RT_PARTICIPANT || m_userType == RT_REASSIGNED) parent->addNextRuntimeUser(this);
}

KvRTUserProperties::~KvRTUserProperties() {
  delete m_snapshot;
  delete m_alarm;
  delete m_routing;
  m_next.cleanAll();
}

KvRTUserProperties* KvRTUserProperties::getNext(int index) const {
  return m_next.indexIsValid(index) ? static_cast<KvRTUserProperties*>(m_next.GetAt(index))
                                    : nullptr;
}

void KvRTUserProperties::removeNextRuntimeUsers() { m_next.cleanAll(); }

void KvRTUserProperties::addNextRuntimeUser(KvRTUserProperties* child) {
  // The back link is set only after Add succeeds; on failure the child still belongs to the
  // caller.
  if (!child || m_next.Add(child) < 0) return;
  child->m_prev = this;
}

// Takes the child out without deleting it, so the caller owns it afterwards. Its m_prev is not
// changed here.
void KvRTUserProperties::detachNextRuntimeUser(KvRTUserProperties* child) {
  m_next.remove(child);
}

// Takes ownership of the new snapshot and deletes the old one; null just clears it. The equality
// test keeps a snapshot that is set again from being deleted while still in use. The alarm and
// routing setters follow the same rule.
void KvRTUserProperties::setSnapShot(KvSnapShot* snapshot) {
  if (snapshot == m_snapshot) return;
  delete m_snapshot;
  m_snapshot = snapshot;
}

void KvRTUserProperties::setAlarmNotice(KvAlarmNotice* alarm) {
  if (alarm == m_alarm) return;
  delete m_alarm;
  m_alarm = alarm;
}

void KvRTUserProperties::setRoutingInfo(KvRoutingInfo* routing) {
  if (routing == m_routing) return;
  delete m_routing;
  m_routing = routing;
}

KvRTUserProperties* KvRTUserProperties::getFirstRuntimeUser() {
  KvRTUserProperties* node = this;
  // A tree is finite, so is the walk up (a loaded tree is checked to be one).
  while (node->m_prev) node = node->m_prev;
  return node;
}

// Copies this node with everything below it. The parent link is cut only for the copying and is
// put back even when that throws. The copy points to newParent but is not yet in its child list,
// so the caller must still add it.
KvRTUserProperties* KvRTUserProperties::deepCopy(KvRTUserProperties* newParent) {
  // Stored without its parent, or the whole tree above would come along.
  KvRTUserProperties* parent = m_prev;
  m_prev = nullptr;
  KvRTUserProperties* copy = nullptr;
  try {
    copy = copyOf(this);
  } catch (...) {
    m_prev = parent;
    throw;
  }
  m_prev = parent;
  copy->m_prev = newParent;
  return copy;
}

// Appends to the text already in name, so callers normally pass an empty string. For member "Ann"
// of a group with role name "Sales" the result is "Sales:Ann"; a group without a role name gives
// its authored name instead.
void KvRTUserProperties::getDisplayName(CString& name) const {
  if (isRoleProp()) {
    KvUserProperties::getDisplayName(name);
    return;
  }
  if (isGroupMember())
    name += m_prev->getRoleName().IsEmpty() ? m_prev->getAuthoredName() : m_prev->getRoleName();
  if (!name.IsEmpty()) name += ":";
  name += getAuthoredName();
}

BOOL KvRTUserProperties::getGroupName(CString& name) const {
  if (!isGroupMember()) return FALSE;
  name = m_prev->getAuthoredName();
  return TRUE;
}

BOOL KvRTUserProperties::hasGroupAsAPrevUser() const {
  // The walk starts at this node, so a group counts itself.
  for (const KvRTUserProperties* node = this; node; node = node->m_prev)
    if (node->m_group) return TRUE;
  return FALSE;
}

// Finds who handed the item on, passing over groups. If Ann is followed by a group and the group
// by reassigned Bob, Bob's answer is Ann.
KvRTUserProperties* KvRTUserProperties::getPrevAssignedUser() const {
  if (m_userType != RT_REASSIGNED) return nullptr;
  for (KvRTUserProperties* node = m_prev; node; node = node->m_prev)
    if (!node->m_group) return node;
  return nullptr;
}

BOOL KvRTUserProperties::hasReassigned() const {
  // The first child alone decides.
  KvRTUserProperties* first = getNext(0);
  return first && first->isReassignedUser();
}

KvRTUserProperties* KvRTUserProperties::getNextRuntimeUser(const char* address) const {
  for (int i = 0; i < m_next.GetSize(); ++i)
    if (getNext(i)->isSameEmailAddress(address)) return getNext(i);
  return nullptr;
}

KvRTUserProperties* KvRTUserProperties::findSameNextUser(const KvUserKey& key) const {
  return kvFindSameUser(m_next, key);
}

// Searches this node first, then each child's whole subtree in list order, and returns the first
// match.
KvRTUserProperties* KvRTUserProperties::getUserWithKeyFromTree(const KvUserKey& key) {
  if (isEqual(key)) return this;
  for (int i = 0; i < m_next.GetSize(); ++i)
    if (KvRTUserProperties* found = getNext(i)->getUserWithKeyFromTree(key)) return found;
  return nullptr;
}

BOOL KvRTUserProperties::treeHasAnyRuntimeData() const {
  if (m_snapshot || m_alarm || m_routing) return TRUE;
  for (int i = 0; i < m_next.GetSize(); ++i)
    if (getNext(i)->treeHasAnyRuntimeData()) return TRUE;
  return FALSE;
}

void KvRTUserProperties::getAllRuntimeUsers(KvObjArray& users) {
  users.Add(this);
  for (int i = 0; i < m_next.GetSize(); ++i) getNext(i)->getAllRuntimeUsers(users);
}

void KvRTUserProperties::getAllLeafRTUsers(KvObjArray& users) {
  if (isLeafRTUser()) users.Add(this);
  for (int i = 0; i < m_next.GetSize(); ++i) getNext(i)->getAllLeafRTUsers(users);
}

// Leaves out groups but still visits their members. A child of a non-group user should be a
// reassigned one; the first that is not gets logged, and the break ends only this check, so the
// recursion below still covers all children.
void KvRTUserProperties::getAllNonGroupUsers(KvObjArray& users) {
  if (!m_group) {
    users.Add(this);
    for (int i = 0; i < m_next.GetSize(); ++i) {
      if (getNext(i)->m_userType != RT_REASSIGNED) {
        writeDebugLog(DBG_ERROR,
                      "[RTUPROP::getAllNonGroupUsers] ERROR name [%s], role [%s], email address "
                      "[%s].\r\n",
                      static_cast<const char*>(getAuthoredName()),
                      static_cast<const char*>(getRoleName()),
                      static_cast<const char*>(getEmailAddress()));
        break;
      }
    }
  }
  for (int i = 0; i < m_next.GetSize(); ++i) getNext(i)->getAllNonGroupUsers(users);
}

void KvRTUserProperties::becomeReassignPlaceHolder(short stepIndex) {
  becomeReassignPlaceHolderAt(stepIndex, CTime::GetCurrentTime());
}

// Marks this user as having handed the item on. The alarm and snapshot carry user keys of their
// own, so the flag is set there too, to keep them in step with this user.
void KvRTUserProperties::becomeReassignPlaceHolderAt(short stepIndex, CTime now) {
  m_group = FALSE;
  setReassignPlaceHolder(TRUE);
  if (m_alarm) m_alarm->getKey().getUserKey().setReassignPlaceHolder(TRUE);
  if (!m_snapshot) m_snapshot = new KvSnapShot(KvSnapShotKey(stepIndex, *this), now);
  // A repeated call keeps the done time of the first handover.
  if (m_snapshot->getState() != KvSnapShot::HANDED_ON) {
    m_snapshot->setState(KvSnapShot::HANDED_ON);
    m_snapshot->setDoneTime(now);
  }
  m_snapshot->getKey().getUserKey().setReassignPlaceHolder(TRUE);
  setRoutingInfo(nullptr);
}

// Merges another tree into this one. The group flag, once set, stays set, and the type is taken
// over. An existing snapshot takes just the progress of the other, while an absent snapshot, alarm
// or routing object is filled with a copy.
void KvRTUserProperties::copyAllRuntimeDataToTree(KvRTUserProperties& other, short stepIndex) {
  m_group = m_group || other.m_group;
  m_userType = other.m_userType;
  if (!m_snapshot && other.m_snapshot)
    m_snapshot = copyOf(other.m_snapshot);
  else if (m_snapshot && other.m_snapshot)
    m_snapshot->getProgress() = other.m_snapshot->getProgress();
  if (!m_alarm && other.m_alarm) m_alarm = copyOf(other.m_alarm);
  if (!m_routing && other.m_routing) m_routing = copyOf(other.m_routing);
  mergeChildren(other, stepIndex, false);
}

// Refreshes an alarm only where both sides have one; it creates none. Snapshots and routing data
// of matched users stay as they are.
void KvRTUserProperties::updateMonitorDataToTree(KvRTUserProperties& other, short stepIndex) {
  if (m_alarm && other.m_alarm) m_alarm->updateData(*other.m_alarm);
  mergeChildren(other, stepIndex, true);
}

// Children known only to this tree remain. An unmatched arrival that is not a placeholder joins if
// it is reassigned, a group or completed; outside monitor mode an open one joins as well.
void KvRTUserProperties::mergeChildren(KvRTUserProperties& other, short stepIndex, bool monitor) {
  for (int i = 0; i < other.m_next.GetSize(); ++i) {
    KvRTUserProperties& incoming = *other.getNext(i);
    if (KvRTUserProperties* same = findSameNextUser(incoming)) {
      if (monitor)
        same->updateMonitorDataToTree(incoming, stepIndex);
      else
        same->copyAllRuntimeDataToTree(incoming, stepIndex);
    } else {
      kvMergeNewUser(m_next, this, incoming, monitor ? KV_MERGE_MONITOR : KV_MERGE_COPY);
    }
  }
}

// Fills gaps only: routing data and snapshots already present are not overwritten, and every
// unmatched child joins.
void KvRTUserProperties::addRoutingInfoToTree(KvRTUserProperties& other) {
  if (!m_routing && other.m_routing) m_routing = copyOf(other.m_routing);
  if (!m_snapshot && other.m_snapshot) m_snapshot = copyOf(other.m_snapshot);
  for (int i = 0; i < other.m_next.GetSize(); ++i) {
    KvRTUserProperties& incoming = *other.getNext(i);
    if (KvRTUserProperties* same = findSameNextUser(incoming))
      same->addRoutingInfoToTree(incoming);
    else
      kvMergeNewUser(m_next, this, incoming, KV_MERGE_ROUTING);
  }
}

// Clears the data but keeps the users and the shape of the tree.
void KvRTUserProperties::removeAllRuntimeDataFromTree() {
  setSnapShot(nullptr);
  setAlarmNotice(nullptr);
  setRoutingInfo(nullptr);
  for (int i = 0; i < m_next.GetSize(); ++i) getNext(i)->removeAllRuntimeDataFromTree();
}

// Loading reads in exactly the order of storing. The parent goes before the children, and because
// the archive writes an object once and then refers to it, each child's parent entry is just a
// reference to this node.
void KvRTUserProperties::Serialize(CArchive& ar) {
  KvUserProperties::Serialize(ar);
  if (ar.IsStoring()) {
    m_rtVersion.Serialize(ar);
    ar << m_snapshot << m_alarm << m_routing;
    ar << m_group << static_cast<LONG>(m_userType) << m_byTracker;
    ar << m_prev;
    m_next.Serialize(ar);
    m_rtExtra.archive(ar);
    return;
  }
  WORD stored = kvLoadVersion(ar, m_rtVersion);
  setSnapShot(static_cast<KvSnapShot*>(kvReadOwnedObject(ar, RUNTIME_CLASS(KvSnapShot))));
  setAlarmNotice(static_cast<KvAlarmNotice*>(kvReadOwnedObject(ar, RUNTIME_CLASS(KvAlarmNotice))));
  setRoutingInfo(static_cast<KvRoutingInfo*>(kvReadOwnedObject(ar, RUNTIME_CLASS(KvRoutingInfo))));
  LONG type = RT_PARTICIPANT;
  ar >> m_group >> type >> m_byTracker;
  // Any stored value other than RT_REASSIGNED is read as a participant, so m_userType holds one of
  // these two after a load.
  m_userType = type == RT_REASSIGNED ? RT_REASSIGNED : RT_PARTICIPANT;
  // The parent was written before this node: it can only be a reference to
  // a node already read (its parent check follows below).
  bool made = false;
  CObject* parent = kvReadObject(ar, RUNTIME_CLASS(KvRTUserProperties), made);
  if (made && parent) {
    delete parent;
    AfxThrowArchiveException(CArchiveException::badIndex, nullptr);
  }
  m_prev = static_cast<KvRTUserProperties*>(parent);
  m_next.cleanAll();
  kvLoadOwnedArray(ar, m_next, RUNTIME_CLASS(KvRTUserProperties), false);
  // Each child must name this node as its parent: the tree is a tree.
  for (int i = 0; i < m_next.GetSize(); ++i)
    if (getNext(i)->m_prev != this) AfxThrowArchiveException(CArchiveException::generic, nullptr);
  kvLoadExtraBlocks(ar, m_rtVersion, stored, CLASS_VERSION, m_rtExtra);
}
