/*
 * Represents a participant step: its users and roles, its place among the routes, and the checks
 * made before and after routing. A step can be built from an address item, whose members become
 * participant entries. The checks read the route maps kept by the base class: incoming routes
 * yield the steps that must not become targets, and outgoing routes show which responses lead
 * nowhere.
 */
#include "xebase/model/KvUserStepData.h"

#include <unordered_set>
#include <vector>

#include "xebase/model/KvAddressItemData.h"
#include "xebase/model/KvEMailUserInfo.h"
#include "xebase/model/KvOrgStepData.h"
#include "xebase/model/KvTwayRouteData.h"

IMPLEMENT_SERIAL(KvUserStepData, KvStepData, 1)

KvUserStepData::KvUserStepData() : m_version(CLASS_VERSION) {}

KvUserStepData::KvUserStepData(KvAddressItemData* item, const POINT& point)
    : KvStepData(item->getLabel(), ORDINARY_STEP), m_version(CLASS_VERSION) {
  setPosition(point.x, point.y);
  setBmpDir(item->getBmpDir());
  setBmpFile(item->getBmpFile());
  setNewUser(item->isNewUser());
  setAgentItem(&item->getAgentItem());
  KvOwningList<KvObjArray>* members = item->getProp();
  for (int i = 0; i < members->GetSize(); ++i) {
    CObject* member = members->GetAt(i);
    // Null members and members that are neither mail users nor roles add no participant.
    if (!member) continue;
    if (member->IsKindOf(RUNTIME_CLASS(KvEMailUserInfo))) {
      auto* user = static_cast<KvEMailUserInfo*>(member);
      m_properties.getUsers().Add(new KvUserProperties(user->getName(), user->getEmailAddress(), 0L));
    } else if (member->IsKindOf(RUNTIME_CLASS(KvWFRoleInfo))) {
      auto* role = static_cast<KvWFRoleInfo*>(member);
      m_properties.getUsers().Add(new KvUserProperties(role->getRoleName(), role->getRoleType()));
    }
  }
}

KvUserStepData::KvUserStepData(const char* name, KvStepDataType type,
                               const KvAttachSecurityMgr& security, KvRoot* root)
    : KvStepData(name, type, security, root), m_version(CLASS_VERSION) {}

KvUserStepData::KvUserStepData(KvStepCollection* collection, const KvUserStepData& step)
    : KvStepData(step, collection), m_version(CLASS_VERSION) {
  m_properties = step.m_properties;
}

KvUserStepData::~KvUserStepData() = default;

KvUserStepData& KvUserStepData::operator=(const KvUserStepData& other) {
  KvStepData::operator=(other);
  m_properties = other.m_properties;
  return *this;
}

// The caller owns the returned array. It has one element per incoming route: participant indexes
// come first, and zeros fill the rest. Three sources with one participant step of index 4 give 4,
// 0, 0.
CUIntArray* KvUserStepData::getPrevUserStepsIndex() const {
  auto* indexes = new CUIntArray;
  const KvMapObjToObj& sources = prevRoutes();
  for (int i = 0; i < sources.getCount(); ++i) {
    auto* source = static_cast<KvBaseStepData*>(sources.getEntry(i)->getKey());
    if (source->isUserStepData()) indexes->Add(static_cast<UINT>(source->getIndex()));
  }
  while (indexes->GetSize() < sources.getCount()) indexes->Add(0);
  return indexes;
}

KvObjArray* KvUserStepData::unroutableSteps() {
  KvObjArray* nodes = KvBaseStepData::unroutableSteps();
  std::unordered_set<CObject*> listed;
  // Starts from what the base class already listed, so that no node is added twice.
  for (int i = 0; i < nodes->GetSize(); ++i) listed.insert(nodes->GetAt(i));
  auto list = [&](CObject* node) {
    if (node && listed.insert(node).second) nodes->Add(node);
  };
  // Every ancestor: a route from here to any of them would close a cycle.
  std::vector<KvStepData*> pending = {this};
  // Remembers the steps already queued, so the walk ends even if routes form a cycle and a step
  // reached along two paths is expanded once. With A to B to this step, the first pass lists B and
  // the second lists A.
  std::unordered_set<KvStepData*> walked = {this};
  while (!pending.empty()) {
    KvStepData* step = pending.back();
    pending.pop_back();
    const KvMapObjToObj& sources = step->prevRoutes();
    for (int i = 0; i < sources.getCount(); ++i) {
      auto* source = static_cast<KvBaseStepData*>(sources.getEntry(i)->getKey());
      if (listed.count(source)) continue;
      if (source->isContainer()) {
        // A container stands for its originator step.
        const KvMapObjToObj& top = source->nextRoutes();
        // Only the first originator step found among the container's next routes is listed. The
        // container itself is not.
        for (int j = 0; j < top.getCount(); ++j) {
          auto* candidate = static_cast<KvBaseStepData*>(top.getEntry(j)->getKey());
          if (candidate->isOrgStepData()) {
            list(candidate);
            break;
          }
        }
      } else {
        list(source);
        // Originator steps and nodes that are not a KvStepData are listed but not walked further.
        if (!source->isOrgStepData() && source->IsKindOf(RUNTIME_CLASS(KvStepData)) &&
            walked.insert(static_cast<KvStepData*>(source)).second)
          pending.push_back(static_cast<KvStepData*>(source));
      }
    }
  }
  return nodes;
}

// TRUE means that routing is incomplete. With the responses Yes and No and one route that takes
// only Yes, the list holds No and the result is TRUE. A step without responses can also answer
// TRUE, and the list is then empty.
BOOL KvUserStepData::getNoneRoutableResponses(CStringArray& responses) const {
  responses.RemoveAll();
  const CStringArray& own = m_properties.getResponses();
  const KvMapObjToObj& routes = nextRoutes();
  auto routeAt = [&routes](int i) { return static_cast<KvTwayRouteData*>(routes.getEntry(i)->getValue()); };
  if (own.GetSize() == 0) {
    // Without responses: unroutable unless one route takes any response.
    for (int i = 0; i < routes.getCount(); ++i)
      if (routeAt(i)->getResponses().GetSize() == 0) return FALSE;
    return TRUE;
  }
  for (int r = 0; r < own.GetSize(); ++r) {
    bool accepted = false;
    // The search stops at the first route that accepts the response; one is enough.
    for (int i = 0; i < routes.getCount() && !accepted; ++i)
      accepted = routeAt(i)->responseIsOk(own.GetAt(r)) != 0;
    if (!accepted) responses.Add(own.GetAt(r));
  }
  // No response selects any route: an end step.
  if (responses.GetSize() == own.GetSize()) return FALSE;
  return responses.GetSize() > 0;
}

void KvUserStepData::Serialize(CArchive& ar) {
  KvStepData::Serialize(ar);
  serializeKind(ar, m_properties, m_version, CLASS_VERSION, m_extra);
}
