/*
 * Adds an originator, monitors and a ready-made runtime record to an ordinary step. The
 * constructors that take a name build one cycle holding one user with one snapshot;
 * getRTUserProperties and getSnapShot walk down that chain and return null where a link is absent.
 */
#include "xebase/model/KvOrgStepData.h"

#include "xebase/model/KvRTStepCycleInst.h"
#include "xebase/model/KvRTUserProperties.h"
#include "xebase/model/KvRoot.h"
#include "xebase/model/KvRoutingInfo.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/model/KvValidation.h"

IMPLEMENT_SERIAL(KvOrgStepData, KvStepData, 1)

KvOrgStepData::KvOrgStepData() : m_version(CLASS_VERSION) {}

KvOrgStepData::KvOrgStepData(const char* name, KvRoot* root)
    : KvStepData(name, ORDINARY_STEP, root), m_version(CLASS_VERSION) {
  createSnapShot();
}

KvOrgStepData::KvOrgStepData(const char* name, const char* authoredName, const char* address,
                             KvRoot* root)
    : KvStepData(name, ORDINARY_STEP, root),
      m_properties(authoredName, address),
      m_version(CLASS_VERSION) {
  createSnapShot();
}

KvOrgStepData::KvOrgStepData(KvStepCollection* collection, const KvOrgStepData& step)
    : KvStepData(step, collection), m_version(CLASS_VERSION) {}

KvOrgStepData::~KvOrgStepData() = default;

// Runs after m_properties is built, because the runtime user is made from its originator. The
// cycle and user become entry 0 of their lists in a new step, which is where the getters look.
void KvOrgStepData::createSnapShot() {
  auto* cycle = new KvRTStepCycleInst;
  getRuntimeCycles().Add(cycle);
  auto* user = new KvRTUserProperties(m_properties.getOriginator());
  cycle->addRuntimeUser(user);
  user->setSnapShot(new KvSnapShot(getIndex(), *user));
}

KvRTUserProperties* KvOrgStepData::getRTUserProperties() const {
  KvRTStepCycleInst* cycle = getRTCycleInst(0);
  return cycle ? cycle->getRoot(0) : nullptr;
}

KvSnapShot* KvOrgStepData::getSnapShot() const {
  KvRTUserProperties* user = getRTUserProperties();
  return user ? user->getSnapShot() : nullptr;
}

// Adds pointers to the users held in m_properties, not copies, so the list must not outlive this
// step. Addresses already listed are skipped. The originator comes last, so a monitor with the
// same address stands in for it.
void KvOrgStepData::addUsersToList(KvObjArray& users) {
  auto listed = [&users](const KvUserKey& user) {
    for (int i = 0; i < users.GetSize(); ++i)
      if (static_cast<KvUserKey*>(users.GetAt(i))->isSameEmailAddress(user.getEmailAddress()))
        return true;
    return false;
  };
  KvOwningList<KvObjArray>& monitors = m_properties.getMonitors();
  for (int i = 0; i < monitors.GetSize(); ++i) {
    auto* monitor = static_cast<KvUserProperties*>(monitors.GetAt(i));
    if (!listed(*monitor)) users.Add(monitor);
  }
  if (!listed(m_properties.getOriginator())) users.Add(&m_properties.getOriginator());
}

// Also records the state as the override, so asking for it changes the step.
LONG KvOrgStepData::getStepTwayState() {
  setStateOverride(STATE_ALL_DONE);
  return STATE_ALL_DONE;
}

void KvOrgStepData::Serialize(CArchive& ar) {
  KvStepData::Serialize(ar);
  serializeKind(ar, m_properties, m_version, CLASS_VERSION, m_extra);
}
