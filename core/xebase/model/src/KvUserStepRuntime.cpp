// The run-time data of participant steps and of the originator step: a step
// becoming an instance step, a participant receiving a work item, and a
// participant handing it on.
#include <memory>

#include "xebase/model/KvAlarmNotice.h"
#include "xebase/attachments/KvAttachmentRecord.h"
#include "xebase/model/KvEMailUserInfo.h"
#include "xebase/model/KvModelMail.h"
#include "xebase/model/KvOrgStepData.h"
#include "xebase/model/KvRTStepCycleInst.h"
#include "xebase/model/KvRTUserProperties.h"
#include "xebase/model/KvRoleDB.h"
#include "xebase/model/KvRoutingInfo.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/model/KvUserStepData.h"
#include "xebase/foundation/KvUtil.h"
#include "xebase/foundation/KvXebaseStr.h"

namespace {

// The opening text of the note that reassignCurRuntimeData writes: the first for a `reassign`
// value of 1, the second for any other value.
constexpr UINT IDS_REASSIGNED_BY = 8021;
constexpr UINT IDS_DELEGATED_BY = 8022;

// Leaves the role name, type and index alone, so an entry made from a role still tells which role
// it came from.
void takeMailUser(KvUserProperties& entry, const KvEMailUserInfo& user) {
  entry.setEmailAddress(user.getEmailAddress());
  entry.setAuthoredName(user.getName());
  entry.setMailFlags(user.getMailFlags());
}

}  // namespace

// ---- participant steps

void KvUserStepData::asRuntimeObject() {
  // The base class converts its part first. Then the participants move from the step properties
  // into a new cycle, which is where run-time users are kept from here on.
  KvStepData::asRuntimeObject();
  CMapStringToOb& rights = getAttachSecurity().getMap();
  CString key;
  CObject* option = nullptr;
  for (POSITION pos = rights.GetStartPosition(); pos != nullptr;) {
    rights.GetNextAssoc(pos, key, option);
    // Each security option of this step stops following the defaults.
    static_cast<KvSecurityOption*>(option)->setUseDefaults(FALSE);
  }
  auto* cycle = new KvRTStepCycleInst;
  getRuntimeCycles().Add(cycle);
  KvOwningList<KvObjArray>& participants = m_properties.getUsers();
  for (int i = 0; i < participants.GetSize(); ++i)
    cycle->addRuntimeUser(new KvRTUserProperties(*static_cast<KvUserProperties*>(participants.GetAt(i))));
  // The cycle has its own run-time entries by now, so the design-time entries can be deleted.
  participants.cleanAll();

  // Roles become their members; the originator role the current user.
  KvOwningList<KvObjArray>& users = cycle->getRuntimeUsers();
  KvRoleDB roles;
  // Runs backwards because a role is replaced in place by any number of members. In A, R, B with R
  // standing for X and Y, R at position 1 is removed and X and Y go in at 1 and 2, giving A, X, Y,
  // B. The next position is 0, so inserted members are not visited again.
  for (int i = users.GetSize() - 1; i >= 0; --i) {
    auto* user = static_cast<KvRTUserProperties*>(users.GetAt(i));
    if (user->isOriginator()) {
      KvEMailUserInfo current;
      // If the current mail user cannot be found, the originator entry stays as it is.
      if (kvMailCurrentUser(current)) takeMailUser(*user, current);
      continue;
    }
    if (!user->isPersonalRole() && !user->isSharedRole()) continue;
    KvObjArray* members = nullptr;
    auto type = user->isPersonalRole() ? KvWFRoleInfo::PERSONAL_ROLE : KvWFRoleInfo::SHARED_ROLE;
    // The entry leaves the list before the lookup, so a role that cannot be resolved or has no
    // members disappears from the cycle.
    users.RemoveAt(i);
    if (roles.resolveRole(user->getRoleName(), members, type) && members) {
      for (int m = 0; m < members->GetSize(); ++m) {
        auto* member = static_cast<KvEMailUserInfo*>(members->GetAt(m));
        auto* entry = new KvRTUserProperties(*user, nullptr);
        takeMailUser(*entry, *member);
        users.InsertAt(i + m, entry);
      }
    }
    // Deleted only now, because each member entry above is built from it.
    delete user;
  }
}

void KvUserStepData::createRuntimeData(const KvUserKey* groupKey, const CString& name,
                                       const KvSnapShotKey& key, CTime received) {
  KvRTUserProperties* user = nullptr;
  // With a group key, the receiver becomes a new user below that group, sharing its index and
  // type. Without one, the receiver must already be among the run-time users. If the group or the
  // user is not found, nothing is changed.
  if (groupKey) {
    KvRTUserProperties* group = getRuntimeUser(*groupKey);
    if (!group) return;
    group->becomeUserGroup();
    user = new KvRTUserProperties(name, key.getUserKey().getEmailAddress(),
                                  groupKey->getUserIndex(), group->getUserType(), FALSE, group);
  } else {
    user = getRuntimeUser(key);
  }
  if (!user) return;
  KvRTUserProperties* assigner = user->isReassignedUser() ? user->getPrevAssignedUser() : nullptr;
  if (assigner && assigner->getSnapShot()) {
    // The item came by reassignment: it starts from the assigner's snapshot,
    // without its attachment records.
    auto* snapshot = new KvSnapShot(*assigner->getSnapShot(), received, key);
    snapshot->getAttachments().cleanAll();
    user->setSnapShot(snapshot);
    // A reassigned item takes a copy of the assigner's alarm and starts no new deadline. If the
    // assigner has no alarm, the new user gets none either.
    if (KvAlarmNotice* alarm = assigner->getAlarmNotice()) {
      user->setAlarmNotice(static_cast<KvAlarmNotice*>(deepCopy(alarm)));
      alarm->becomeReassigned();
    }
    return;
  }
  user->setSnapShot(new KvSnapShot(key, received));
  if (m_properties.getDeadline().getKind() != KvDeadline::NO_DEADLINE)
    user->setAlarmNotice(new KvAlarmNotice(key, m_properties.getDeadline(), received));
}

void KvUserStepData::reassignCurRuntimeData(const CString& by, int reassign,
                                            const KvSnapShotKey& key, const CString& newName,
                                            const CString& newAddress, LONG userIndex,
                                            const CString& comment) {
  KvRTUserProperties* user = getRuntimeUser(key);
  if (!user) return;
  CTime now = CTime::GetCurrentTime();
  // A user who has no snapshot yet gets one now, since the done time, the notes and the state are
  // all stored there.
  if (!user->getSnapShot()) user->setSnapShot(new KvSnapShot(key, now));
  KvSnapShot* snapshot = user->getSnapShot();
  snapshot->setDoneTime(now);
  CString when;
  cTimeToCString(now, when);
  CString notes;
  KvXebaseStr::getString(notes, reassign == 1 ? IDS_REASSIGNED_BY : IDS_DELEGATED_BY);
  notes += by + "  " + when + "\r\n\r\n" + comment + "\r\n" + CString('-', 80) + "\r\n";
  // The new note goes on top and the older text follows below the dashed line. A user who got the
  // item by reassignment builds on the snapshot's own instructions, which keeps the earlier notes;
  // a first handover starts from the step's instructions.
  notes += user->isReassignedUser() ? snapshot->getInstructions() : m_properties.getInstructions();
  snapshot->setInstructions(notes);
  snapshot->setState(KvSnapShot::HANDED_ON);
  new KvRTUserProperties(newName, newAddress,
                         userIndex ? userIndex : static_cast<LONG>(now.GetTime()),
                         KvRTUserProperties::RT_REASSIGNED, reassign, user);
}

// ---- the originator step

void KvOrgStepData::asRuntimeObject() {
  KvStepData::asRuntimeObject();
  // The properties are converted before the originator is read from them below.
  m_properties.asRuntimeObject();
  KvRTUserProperties* user = getRTUserProperties();
  if (!user) return;
  const KvUserProperties& originator = m_properties.getOriginator();
  user->setAuthoredName(originator.getAuthoredName());
  user->setEmailAddress(originator.getEmailAddress());
  user->setMailFlags(originator.getMailFlags());
  KvSnapShot* snapshot = user->getSnapShot();
  if (!snapshot) return;
  // Only the KvUserKey part of the user is assigned: address, index and placeholder. It must be
  // set before the routing info is built from this key.
  snapshot->getKey().getUserKey() = *user;
  snapshot->setDoneTime(CTime::GetCurrentTime());
  // The originator's own step counts as done from the moment the instance is created.
  snapshot->setState(KvSnapShot::COMPLETED);
  user->setRoutingInfo(new KvRoutingInfo(snapshot->getKey()));
  for (int i = 0; i < snapshot->getAttachments().GetSize(); ++i)
    snapshot->getAttachment(i)->asRuntimeObject();
}
