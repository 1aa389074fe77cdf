#include "xebase/model/KvStepStates.h"

#include <vector>

#include "xebase/model/KvStepData.h"
#include "xebase/model/KvTwayRouteData.h"

namespace {

// The memory of the outermost object open on this thread.
thread_local std::unordered_map<const KvStepData*, LONG>* t_memory = nullptr;

// The state of an idle step after one of its predecessors is known.
LONG afterPredecessor(LONG state, LONG previous, const KvStepData& source,
                      const KvTwayRouteData& route) {
  switch (previous) {
    case KvStepData::STATE_PREDECESSOR_ACTIVE:
    case KvStepData::STATE_ROUTED_HERE:
      return state == KvStepData::STATE_IDLE ? KvStepData::STATE_PREDECESSOR_ACTIVE : state;
    case KvStepData::STATE_SOME_DONE:
      return source.hasRoutedAlong(route) ? KvStepData::STATE_ROUTED_HERE
                                          : KvStepData::STATE_PREDECESSOR_ACTIVE;
    case KvStepData::STATE_ALL_DONE:
      return source.hasRoutedAlong(route) ? KvStepData::STATE_ROUTED_HERE : state;
    default:
      return state;
  }
}

}  // namespace

KvStepStates::KvStepStates() {
  if (!t_memory) {
    m_owned = std::make_unique<Memory>();
    t_memory = m_owned.get();
  }
  m_memory = t_memory;
}

KvStepStates::~KvStepStates() {
  if (m_owned) t_memory = nullptr;
}

LONG KvStepStates::of(KvStepData& step) {
  LONG state = KvStepData::STATE_COMPUTED;
  if (known(step, state)) return state;
  compute(step);
  return (*m_memory)[&step];
}

bool KvStepStates::known(KvStepData& step, LONG& state) const {
  if (LONG fixed = step.getStateOverride()) {
    state = fixed;
    return true;
  }
  if (step.isOrgStepData()) {
    // The originator step answers (and keeps) its own state.
    state = step.getStepTwayState();
    return true;
  }
  auto found = m_memory->find(&step);
  if (found == m_memory->end()) return false;
  state = found->second;
  return true;
}

void KvStepStates::compute(KvStepData& target) {
  // One walk per step whose predecessors are being looked at, innermost
  // last: where it stands among the incoming routes and its state so far.
  struct Walk {
    KvStepData* step;
    int position;
    LONG state;
  };
  std::vector<Walk> walks;
  // A step's own participants decide first; only an idle step looks back.
  // Until its walk ends it counts as idle, so a cycle ends there.
  auto start = [&](KvStepData& step) {
    LONG own = step.getOwnStepTwayState();
    (*m_memory)[&step] = own;
    if (own == KvStepData::STATE_IDLE) walks.push_back({&step, 0, own});
  };
  start(target);
  while (!walks.empty()) {
    size_t top = walks.size() - 1;
    KvStepData& step = *walks[top].step;
    const KvMapObjToObj& sources = step.prevRoutes();
    bool deeper = false;
    // Sources in map order, until work is found routed here.
    while (!deeper && walks[top].state != KvStepData::STATE_ROUTED_HERE &&
           walks[top].position < sources.getCount()) {
      KvAssoc* entry = sources.getEntry(walks[top].position);
      auto* node = static_cast<KvBaseStepData*>(entry->getKey());
      if (node->IsKindOf(RUNTIME_CLASS(KvStepData))) {
        auto& source = *static_cast<KvStepData*>(node);
        LONG previous = KvStepData::STATE_COMPUTED;
        if (!known(source, previous)) {
          start(source);
          // Its walk comes first; this one goes on at the same source.
          deeper = walks.size() > top + 1;
          if (deeper) continue;
          previous = (*m_memory)[&source];
        }
        walks[top].state = afterPredecessor(walks[top].state, previous, source,
                                            *static_cast<KvTwayRouteData*>(entry->getValue()));
      }
      ++walks[top].position;
    }
    if (deeper) continue;
    (*m_memory)[&step] = walks[top].state;
    walks.pop_back();
  }
}
