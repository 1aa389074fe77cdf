/*
 * Implements a step as a node of the workflow graph, with its incoming routes keyed by source
 * step, its attachment rights, its agent and its cycles. A step in the graph hangs either from its
 * container, a root or a collection, or from real predecessors. addPrevRoute drops the container's
 * route when a predecessor arrives, and removePrevRoute restores it when the last predecessor
 * goes. getContainer, getRoot and isDisconnected rely on this, as they look at the first incoming
 * route. Routes tie themselves to their steps when created, which is why they are made here
 * without being stored.
 */
#include "xebase/model/KvStepData.h"

#include <memory>
#include <unordered_set>
#include <vector>

#include "xebase/model/KvGraphLoad.h"
#include "xebase/model/KvGraphWalk.h"
#include "xebase/foundation/KvModelArchive.h"
#include "xebase/model/KvRTStepCycleInst.h"
#include "xebase/model/KvRoot.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvStepCollection.h"
#include "xebase/model/KvTwayRouteData.h"

IMPLEMENT_DYNAMIC(KvStepData, KvBaseStepData)

void KvStepData::initMaps() {
  // Loading the map needs these classes and the reader function, so every constructor comes
  // through here before Serialize can run.
  m_prevRoutes.setEntryClasses(RUNTIME_CLASS(KvBaseStepData), RUNTIME_CLASS(KvTwayRouteData),
                               KvGraphLoad::readGraphObject);
}

KvStepData::KvStepData() : m_version(CLASS_VERSION) { initMaps(); }

KvStepData::KvStepData(const char* name, KvStepDataType type)
    : KvBaseStepData(name), m_type(type), m_version(CLASS_VERSION) {
  initMaps();
}

KvStepData::KvStepData(const char* name, KvStepDataType type, KvRoot* root)
    : KvStepData(name, type) {
  joinRoot(root);
}

KvStepData::KvStepData(const char* name, KvStepDataType type, const KvAttachSecurityMgr& security,
                       KvRoot* root)
    : KvStepData(name, type) {
  m_security = security;
  joinRoot(root);
}

// Gives the step a fresh index and hangs it from the root, which must not be null.
void KvStepData::joinRoot(KvRoot* root) {
  setIndex(root->createStepIndex());
  new KvTwayRouteData("", root, this, KvTwayRouteData::ORDINARY_ROUTE);
}

// Keeps the index, so that KvStepCollection::addSteps can match the copy to its original. Cycles
// and routes are not copied; the copy's one route comes from the collection.
KvStepData::KvStepData(const KvStepData& step, KvStepCollection* collection)
    : KvStepData(step.getName(), step.m_type) {
  setIndex(step.getIndex());
  m_x = step.m_x;
  m_y = step.m_y;
  m_bmpDir = step.m_bmpDir;
  m_bmpFile = step.m_bmpFile;
  m_security = step.m_security;
  m_newUser = step.m_newUser;
  m_agent.setAgentItem(step.m_agent);
  new KvTwayRouteData("", collection, this, KvTwayRouteData::ORDINARY_ROUTE);
}

KvStepData::~KvStepData() {
  m_cycles.cleanAll();
  if (!isLinked()) return;  // a node of a load that failed: no graph to undo
  // Tells removePrevRoute not to hang this step from its container again while its last routes are
  // being removed.
  m_destroying = TRUE;
  // The outgoing routes must go first. A successor that loses its last predecessor asks this step
  // for its container, and getContainer needs the incoming routes to find it.
  removeNextRoutes();
  removePrevRoutes();
}

KvStepData& KvStepData::operator=(const KvStepData& other) {
  // Routes and cycles stay those of the target, so an assignment does not move the step in the
  // graph.
  if (&other == this) return *this;
  KvBaseStepData::operator=(other);
  m_x = other.m_x;
  m_y = other.m_y;
  m_bmpDir = other.m_bmpDir;
  m_bmpFile = other.m_bmpFile;
  m_type = other.m_type;
  m_security = other.m_security;
  m_newUser = other.m_newUser;
  m_agent.setAgentItem(other.m_agent);
  return *this;
}

void KvStepData::setAgentItem(const KvAgentItem* item) {
  // Null leaves the present agent in place.
  if (item) m_agent.setAgentItem(*item);
}

KvTwayRouteData* KvStepData::prevRoute(KvBaseStepData& source) const {
  return static_cast<KvTwayRouteData*>(m_prevRoutes.lookup(&source));
}

void KvStepData::getPrevRoutes(KvObjArray& routes) const {
  for (int i = 0; i < m_prevRoutes.getCount(); ++i) {
    KvAssoc* entry = m_prevRoutes.getEntry(i);
    // A route from a container just keeps the step attached and is no real predecessor, so it is
    // left out.
    if (!static_cast<KvBaseStepData*>(entry->getKey())->isContainer()) routes.Add(entry->getValue());
  }
}

void KvStepData::getAllAdjacentRoutes(KvObjArray& routes) const {
  getPrevRoutes(routes);
  getNextRoutes(routes);
}

KvBaseStepData* KvStepData::getContainer() const {
  // Up the first incoming routes; a graph with a cycle and no container on
  // it has none.
  std::unordered_set<const KvStepData*> seen;
  const KvStepData* step = this;
  // The insert fails on a step met before, which ends the walk on a loop: with 2 and 3 leading to
  // each other, starting at 2 visits 3 and stops on the return to 2.
  while (seen.insert(step).second) {
    KvAssoc* first = step->m_prevRoutes.getEntry(0);
    // A step with no incoming route left cannot reach a container.
    if (!first) return nullptr;
    auto* source = static_cast<KvBaseStepData*>(first->getKey());
    if (source->isContainer()) return source;
    if (!source->IsKindOf(RUNTIME_CLASS(KvStepData))) return nullptr;
    step = static_cast<const KvStepData*>(source);
  }
  return nullptr;
}

// Null for a step that hangs from a collection or another kind of container, so callers must test
// the result.
KvRuntimeRoot* KvStepData::getRoot() const {
  KvBaseStepData* container = getContainer();
  return container && container->IsKindOf(RUNTIME_CLASS(KvRuntimeRoot))
             ? static_cast<KvRuntimeRoot*>(container)
             : nullptr;
}

BOOL KvStepData::isDisconnected() const {
  // The first entry is enough, because a container's route is dropped once a real predecessor
  // arrives. A step without incoming routes, or one hanging from a collection, gives FALSE.
  KvAssoc* first = m_prevRoutes.getEntry(0);
  return first && first->getKey()->IsKindOf(RUNTIME_CLASS(KvRoot));
}

KvStepData* KvStepData::nextStep(short routeIndex) const {
  KvTwayRouteData* route = nextRoute(routeIndex);
  return route ? route->nextStep() : nullptr;
}

void KvStepData::collectAllAncestorUserSteps(KvObjArray& steps) {
  std::unordered_set<CObject*> listed;
  // Steps already in the caller's array count as visited: they are not added twice, and the walk
  // does not go on past them.
  for (int i = 0; i < steps.GetSize(); ++i) listed.insert(steps.GetAt(i));
  // Depth-first over the incoming routes: each user step not listed yet is
  // appended, then its own sources are walked before the next source.
  kvWalkDepthFirst(
      *this, [](KvStepData& step) -> const KvMapObjToObj& { return step.m_prevRoutes; },
      [&](KvBaseStepData& source, KvTwayRouteData*) -> KvStepData* {
        // Null stops the walk at this source. That happens at originator steps, containers and
        // steps already listed, so a loop in the graph cannot run for ever.
        if (!source.isUserStepData() || !listed.insert(&source).second) return nullptr;
        steps.Add(&source);
        return static_cast<KvStepData*>(&source);
      });
}

KvObjArray* KvStepData::unroutableSteps() { return KvBaseStepData::unroutableSteps(); }

BOOL KvStepData::isValid(KvValidation&) { return TRUE; }

void KvStepData::addPrevRoute(KvBaseStepData* source, KvTwayRouteData* route) {
  // Only a lone route can be the container's, so with more entries there is nothing to drop.
  if (m_prevRoutes.getCount() == 1) {
    KvAssoc* only = m_prevRoutes.getEntry(0);
    auto* onlySource = static_cast<KvBaseStepData*>(only->getKey());
    // The second test keeps a route from deleting itself when it is registered again.
    if (onlySource->isContainer() && only->getValue() != route) {
      // Removing a container's route does not hang the step up again, because removePrevRoute
      // returns early for such a source.
      delete only->getValue();
      // The route deleted may have shared its source with the new one.
      if (source && source->nextRoute(*this) != route) source->addNextRoute(this, route);
    }
  }
  m_prevRoutes.setAt(source, route);
}

void KvStepData::removePrevRoute(KvBaseStepData* source) {
  if (!m_prevRoutes.hasKey(source)) return;
  // The entry must be gone before the emptiness test below, which asks whether this was the last
  // one.
  m_prevRoutes.removeKey(source);
  // A new hanging route is needed just when a real predecessor was the last one and the step lives
  // on. Doing it for a container would bring back the route addPrevRoute is dropping.
  if (m_destroying || !m_prevRoutes.isEmpty() || !source || source->isContainer()) return;
  // The step lost its last predecessor: it hangs from its former
  // predecessor's container again.
  KvBaseStepData* container = source->IsKindOf(RUNTIME_CLASS(KvStepData))
                                  ? static_cast<KvStepData*>(source)->getContainer()
                                  : nullptr;
  // If 2 has 1 as its sole predecessor and that route is removed, 2 hangs from the container of 1.
  // If 1 reaches no container, 2 is left without an incoming route.
  if (container) new KvTwayRouteData("", container, this, KvTwayRouteData::ORDINARY_ROUTE);
}

void KvStepData::reRoutePrevRoute(KvBaseStepData* oldSource, KvBaseStepData* newSource) {
  if (!m_prevRoutes.hasKey(oldSource)) return;
  // The route object survives and is filed under its new source. This avoids removePrevRoute,
  // which might hang the step from its container in between.
  CObject* route = m_prevRoutes.removeKey(oldSource);
  m_prevRoutes.setAt(newSource, route);
}

void KvStepData::removePrevRoutes() {
  // Deleting a route changes m_prevRoutes, so the loop runs over a separate list of the values;
  // the pointer frees that list.
  std::unique_ptr<KvObjArray> routes(m_prevRoutes.setOfValues());
  for (int i = 0; i < routes->GetSize(); ++i) delete routes->GetAt(i);
}

void KvStepData::serializeKind(CArchive& ar, CObject& properties, KvVersionData& version,
                               WORD classVersion, KvExtraDataArray& extra) {
  if (ar.IsStoring()) {
    // The version is stored first because the load needs it to deal with the extra blocks at the
    // end. The class version comes from the caller, as the properties and the extra data do.
    version.Serialize(ar);
    properties.Serialize(ar);
    extra.archive(ar);
    return;
  }
  WORD stored = kvLoadVersion(ar, version);
  properties.Serialize(ar);
  kvLoadExtraBlocks(ar, version, stored, classVersion, extra);
}

void KvStepData::Serialize(CArchive& ar) {
  KvBaseStepData::Serialize(ar);
  if (ar.IsStoring()) {
    m_version.Serialize(ar);
    m_cycles.Serialize(ar);
    m_prevRoutes.Serialize(ar);
    // The type goes out as a LONG and is read back as one, so the archive does not depend on the
    // size of the enum.
    ar << static_cast<LONG>(m_type) << m_x << m_y << m_bmpDir << m_bmpFile;
    m_security.Serialize(ar);
    m_agent.Serialize(ar);
    ar << m_newUser;
    m_extra.archive(ar);
    return;
  }
  WORD stored = kvLoadVersion(ar, m_version);
  // Loading replaces the cycles, so the old ones are cleared before the array is filled.
  m_cycles.cleanAll();
  kvLoadOwnedArray(ar, m_cycles, RUNTIME_CLASS(KvRTStepCycleInst), false);
  m_prevRoutes.Serialize(ar);
  LONG type = ORDINARY_STEP;
  ar >> type >> m_x >> m_y >> m_bmpDir >> m_bmpFile;
  m_type = static_cast<KvStepDataType>(type);
  m_security.Serialize(ar);
  m_agent.Serialize(ar);
  ar >> m_newUser;
  // The extra blocks were stored last and are read last, after each field known to this class.
  kvLoadExtraBlocks(ar, m_version, stored, CLASS_VERSION, m_extra);
}
