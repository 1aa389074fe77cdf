/*
 * Forms the nodes of a step graph, where each node maps its next steps to the routes leading
 * there. The collect methods share one depth-first walk and differ in what they list and where
 * they stop; since routes can loop, each keeps a set of what it has met. Loading registers a node
 * before reading its routes, and the destructor withdraws a node that was never linked.
 */
#include "xebase/model/KvBaseStepData.h"

#include <functional>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "xebase/model/KvGraphLoad.h"
#include "xebase/model/KvGraphWalk.h"
#include "xebase/foundation/KvModelArchive.h"
#include "xebase/model/KvStepData.h"
#include "xebase/model/KvTwayRouteData.h"

IMPLEMENT_SERIAL(KvBaseStepData, CObject, 1)

namespace {

// Depth-first over the next-route maps, in map order. `visit` is called
// once per entry met and answers whether to descend into the entry's target.
void walkNext(KvBaseStepData& start,
              const std::function<bool(KvBaseStepData& target, KvTwayRouteData* route)>& visit) {
  kvWalkDepthFirst(
      start, [](KvBaseStepData& node) -> const KvMapObjToObj& { return node.nextRoutes(); },
      [&](KvBaseStepData& target, KvTwayRouteData* route) {
        // Returning the target makes the walk descend into it; null ends that branch.
        return visit(target, route) ? &target : nullptr;
      });
}

// The elements of an array, for membership tests.
std::unordered_set<CObject*> elementsOf(const KvObjArray& array) {
  std::unordered_set<CObject*> elements;
  for (int i = 0; i < array.GetSize(); ++i) elements.insert(array.GetAt(i));
  return elements;
}

}  // namespace

KvBaseStepData::KvBaseStepData() : m_version(CLASS_VERSION) {
  m_nextRoutes.setEntryClasses(RUNTIME_CLASS(KvStepData), RUNTIME_CLASS(KvTwayRouteData),
                               KvGraphLoad::readGraphObject);
}

// Delegates so that a named node also gets its map's entry classes; without them set the map would
// lack what the default constructor gives it.
KvBaseStepData::KvBaseStepData(const char* name) : KvBaseStepData() { m_name = name; }

KvBaseStepData::~KvBaseStepData() {
  // Undoes the registration made in deArchive, so that no pointer to a destroyed node is kept
  // there.
  if (!m_linked) KvGraphLoad::forgetNode(this);
}

KvBaseStepData& KvBaseStepData::operator=(const KvBaseStepData& other) {
  // Only the name is taken over. Routes and index describe this node's own place in the graph and
  // stay.
  m_name = other.m_name;
  return *this;
}

KvObjArray* KvBaseStepData::nextSteps() const { return m_nextRoutes.setOfKeys(); }

KvTwayRouteData* KvBaseStepData::nextRoute(KvBaseStepData& target) const {
  return static_cast<KvTwayRouteData*>(m_nextRoutes.lookup(&target));
}

KvTwayRouteData* KvBaseStepData::nextRoute(short routeIndex) const {
  for (int i = 0; i < m_nextRoutes.getCount(); ++i) {
    auto* route = static_cast<KvTwayRouteData*>(m_nextRoutes.getEntry(i)->getValue());
    // Entries without a route are passed over; if two routes share an index, the first in map
    // order wins.
    if (route && route->getIndex() == routeIndex) return route;
  }
  return nullptr;
}

void KvBaseStepData::getNextRoutes(KvObjArray& routes) const {
  for (int i = 0; i < m_nextRoutes.getCount(); ++i) routes.Add(m_nextRoutes.getEntry(i)->getValue());
}

void KvBaseStepData::collectAllDescendants(KvObjArray& nodes) {
  // Steps already in the caller's array count as seen: they are neither added again nor walked
  // through. The start is not marked, so with A to B and B back to A, a call on A lists B and then
  // A.
  std::unordered_set<CObject*> seen = elementsOf(nodes);
  walkNext(*this, [&](KvBaseStepData& target, KvTwayRouteData*) {
    if (!seen.insert(&target).second) return false;
    nodes.Add(&target);
    return true;
  });
}

void KvBaseStepData::collectAllUserDescendants(KvObjArray& nodes) {
  std::unordered_set<CObject*> listed = elementsOf(nodes);
  // Originator steps are not listed, so they need a set of their own to keep a loop through one
  // from running forever.
  std::unordered_set<CObject*> walked;
  walkNext(*this, [&](KvBaseStepData& target, KvTwayRouteData*) {
    if (target.isUserStepData()) {
      if (!listed.insert(&target).second) return false;
      nodes.Add(&target);
      return true;
    }
    // The originator step is walked through; other nodes end the walk.
    return target.isOrgStepData() && walked.insert(&target).second;
  });
}

void KvBaseStepData::collectAllRoutes(KvObjArray& routes) {
  std::unordered_set<CObject*> seen = elementsOf(routes);
  walkNext(*this, [&](KvBaseStepData&, KvTwayRouteData* route) {
    // Tests the route, not its target, so two routes leading to the same step are both listed.
    if (!seen.insert(route).second) return false;
    routes.Add(route);
    return true;
  });
}

KvObjArray* KvBaseStepData::unroutableSteps() {
  KvObjArray* nodes = nextSteps();
  // The node's own direct next steps plus itself, not the further descendants. The array is
  // extended here, so nextSteps must return a separate one, which passes to the caller.
  nodes->Add(this);
  return nodes;
}

void KvBaseStepData::addNextRoute(KvBaseStepData* target, KvTwayRouteData* route) {
  m_nextRoutes.setAt(target, route);
}

void KvBaseStepData::reRouteNextRoute(KvBaseStepData* oldTarget, KvBaseStepData* newTarget) {
  // Without an entry for oldTarget there is no route to carry over, so newTarget gets no entry
  // either. The route object itself is moved, not copied.
  if (!m_nextRoutes.hasKey(oldTarget)) return;
  CObject* route = m_nextRoutes.removeKey(oldTarget);
  m_nextRoutes.setAt(newTarget, route);
}

// Drops the map entry only: removeKey hands the route back instead of deleting it, as
// reRouteNextRoute relies on.
void KvBaseStepData::removeNextRoute(KvBaseStepData* target) { m_nextRoutes.removeKey(target); }

void KvBaseStepData::removeNextRoutes() {
  // Each route unlinks itself from both ends as it goes.
  std::unique_ptr<KvObjArray> routes(m_nextRoutes.setOfValues());
  // Walks a separate list, because each deletion shrinks m_nextRoutes.
  for (int i = 0; i < routes->GetSize(); ++i) delete routes->GetAt(i);
}

void KvBaseStepData::Serialize(CArchive& ar) {
  if (ar.IsStoring())
    archive(ar);
  else
    deArchive(ar);
}

void KvBaseStepData::archive(CArchive& ar) {
  // deArchive reads in this same order: version, routes, name, index, extra blocks. A change here
  // must be matched there.
  m_version.Serialize(ar);
  m_nextRoutes.Serialize(ar);
  ar << m_name << static_cast<LONG>(m_index);
  m_extra.archive(ar);
}

void KvBaseStepData::deArchive(CArchive& ar) {
  // Must come before the routes are read, since they lead to other nodes whose routes can lead
  // back to this one.
  KvGraphLoad::registerNode(ar, this);
  WORD stored = kvLoadVersion(ar, m_version);
  m_nextRoutes.Serialize(ar);
  LONG index = 0;
  ar >> m_name >> index;
  m_index = static_cast<short>(index);
  kvLoadExtraBlocks(ar, m_version, stored, CLASS_VERSION, m_extra);
}
