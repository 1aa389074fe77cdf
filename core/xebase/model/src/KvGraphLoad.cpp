#include "xebase/model/KvGraphLoad.h"

#include <algorithm>

#include "xebase/foundation/KvArchiveUtil.h"
#include "xebase/model/KvBaseStepData.h"
#include "xebase/model/KvStepData.h"
#include "xebase/model/KvTwayRouteData.h"

namespace {

// The loads in progress on this thread, innermost last.
thread_local std::vector<KvGraphLoad*> t_loads;
// Set while a record is read at a place of the graph, until the node or
// route it makes registers.
thread_local bool t_graphPlace = false;

// Takes the place mark for one registration.
bool takeGraphPlace() {
  bool place = t_graphPlace;
  t_graphPlace = false;
  return place;
}

[[noreturn]] void unsound() { AfxThrowArchiveException(CArchiveException::generic, nullptr); }

}  // namespace

KvGraphLoad* KvGraphLoad::current(CArchive& ar) {
  for (auto it = t_loads.rbegin(); it != t_loads.rend(); ++it)
    if ((*it)->m_archive == &ar) return *it;
  return nullptr;
}

KvGraphLoad::KvGraphLoad(CArchive& ar, KvBaseStepData* container)
    : m_archive(&ar), m_container(container) {
  t_loads.push_back(this);
}

KvGraphLoad::~KvGraphLoad() { t_loads.erase(std::find(t_loads.begin(), t_loads.end(), this)); }

// ---- Scope

KvGraphLoad::Scope::Scope(CArchive& ar, KvBaseStepData* container) {
  if (!ar.IsLoading()) return;
  KvGraphLoad* load = current(ar);
  if (!load) {
    takeGraphPlace();
    m_load = new KvGraphLoad(ar, container);
    return;
  }
  // The container's own classes open a scope each: the first owns the load.
  // Another container inside a graph has no place there.
  if (load->m_container != container) AfxThrowArchiveException(CArchiveException::badClass, nullptr);
}

KvGraphLoad::Scope::~Scope() {
  if (!m_load) return;
  m_load->deleteRegistered();
  delete m_load;
}

void KvGraphLoad::Scope::complete() {
  if (!m_load) return;
  m_load->check();
  m_load->link();
  delete m_load;
  m_load = nullptr;
}

// ---- registration

CObject* KvGraphLoad::readGraphObject(CArchive& ar, const CRuntimeClass* requested, bool& made) {
  t_graphPlace = true;
  CObject* object = nullptr;
  try {
    object = kvReadObject(ar, requested, made);
  } catch (...) {
    t_graphPlace = false;
    throw;
  }
  t_graphPlace = false;
  return object;
}

CObject* KvGraphLoad::readGraphObject(CArchive& ar, const CRuntimeClass* requested) {
  bool made = false;
  return readGraphObject(ar, requested, made);
}

void KvGraphLoad::registerNode(CArchive& ar, KvBaseStepData* node) {
  KvGraphLoad* load = current(ar);
  bool place = takeGraphPlace();
  if (!load || (node != load->m_container && !place))
    AfxThrowArchiveException(CArchiveException::badClass, nullptr);
  node->setLinked(FALSE);
  load->m_nodes.insert(node);
}

void KvGraphLoad::registerRoute(CArchive& ar, KvTwayRouteData* route) {
  KvGraphLoad* load = current(ar);
  if (!takeGraphPlace() || !load) AfxThrowArchiveException(CArchiveException::badClass, nullptr);
  route->setLinked(FALSE);
  load->m_routes.insert(route);
}

void KvGraphLoad::forgetNode(KvBaseStepData* node) {
  for (KvGraphLoad* load : t_loads) load->m_nodes.erase(node);
}

void KvGraphLoad::forgetRoute(KvTwayRouteData* route) {
  for (KvGraphLoad* load : t_loads) load->m_routes.erase(route);
}

// ---- completion

void KvGraphLoad::check() const {
  auto isNode = [this](CObject* object) {
    return m_nodes.count(static_cast<KvBaseStepData*>(object)) != 0;
  };
  auto isRoute = [this](CObject* object) {
    return object && m_routes.count(static_cast<KvTwayRouteData*>(object)) != 0;
  };
  if (!m_nodes.count(m_container)) unsound();
  for (KvBaseStepData* node : m_nodes) {
    if (node->isContainer() && node != m_container) unsound();
    // Outgoing: each entry is a route from this node to its key, which
    // lists the same route under this node.
    std::unordered_set<CObject*> keys;
    const KvMapObjToObj& next = node->nextRoutes();
    for (int i = 0; i < next.getCount(); ++i) {
      KvAssoc* entry = next.getEntry(i);
      CObject* key = entry->getKey();
      if (!key || !isNode(key) || !keys.insert(key).second || !isRoute(entry->getValue())) unsound();
      auto* route = static_cast<KvTwayRouteData*>(entry->getValue());
      auto* target = static_cast<KvStepData*>(key);
      if (route->prevStep() != node || route->nextStep() != target) unsound();
      if (target->prevRoutes().lookup(node) != route) unsound();
    }
    if (!node->IsKindOf(RUNTIME_CLASS(KvStepData))) continue;
    auto* step = static_cast<KvStepData*>(node);
    keys.clear();
    const KvMapObjToObj& prev = step->prevRoutes();
    for (int i = 0; i < prev.getCount(); ++i) {
      KvAssoc* entry = prev.getEntry(i);
      CObject* key = entry->getKey();
      if (!key || !isNode(key) || !keys.insert(key).second || !isRoute(entry->getValue())) unsound();
      auto* route = static_cast<KvTwayRouteData*>(entry->getValue());
      if (route->nextStep() != step || route->prevStep() != key) unsound();
      if (static_cast<KvBaseStepData*>(key)->nextRoutes().lookup(step) != route) unsound();
    }
  }
  // Every route sits in the maps of its ends (checked above from the maps'
  // side: a route no map holds has no place in the graph).
  for (KvTwayRouteData* route : m_routes) {
    KvBaseStepData* source = route->prevStep();
    if (!source || !route->nextStep() || !isNode(source) || !isNode(route->nextStep())) unsound();
    if (source->nextRoutes().lookup(route->nextStep()) != route) unsound();
  }
  // Every node hangs from the container.
  std::unordered_set<KvBaseStepData*> reached = {m_container};
  std::vector<KvBaseStepData*> pending = {m_container};
  while (!pending.empty()) {
    KvBaseStepData* node = pending.back();
    pending.pop_back();
    for (int i = 0; i < node->nextRoutes().getCount(); ++i) {
      auto* target = static_cast<KvBaseStepData*>(node->nextRoutes().getEntry(i)->getKey());
      if (reached.insert(target).second) pending.push_back(target);
    }
  }
  if (reached.size() != m_nodes.size()) unsound();
}

void KvGraphLoad::link() {
  for (KvBaseStepData* node : m_nodes) node->setLinked(TRUE);
  for (KvTwayRouteData* route : m_routes) route->setLinked(TRUE);
  m_nodes.clear();
  m_routes.clear();
}

void KvGraphLoad::deleteRegistered() {
  // Unlinked nodes and routes touch nothing else when deleted; the container
  // itself is deleted by whoever read it.
  m_nodes.erase(m_container);
  std::vector<KvBaseStepData*> nodes(m_nodes.begin(), m_nodes.end());
  std::vector<KvTwayRouteData*> routes(m_routes.begin(), m_routes.end());
  m_nodes.clear();
  m_routes.clear();
  for (KvBaseStepData* node : nodes) delete node;
  for (KvTwayRouteData* route : routes) delete route;
}
