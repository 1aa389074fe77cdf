// The states of the steps of an instance, each computed once.
//
// A step's state depends on the states of the steps before it, and in a
// graph of parallel branches a step is reached along many paths: asked anew
// along every path, the cost would double with every layer of the graph. So
// while a KvStepStates lives, each step's state is computed once, from those
// of its predecessors, and kept. Every query of step states opens one for
// its own walk; a caller that asks for the states of many steps (a tracker
// drawing the graph) opens one around all of them, so that they cost one
// walk of the graph together. The instance must not change while one is
// open: a kept state would be out of date.
//
// The walk needs no recursion (a received graph may be long), and a state
// asked again while it is being computed (a graph with a cycle) is idle.
#pragma once

#include <memory>
#include <unordered_map>

#include "afx/afx.h"

class KvStepData;

class KvStepStates {
 public:
  // Opens the memory of this thread's states, or joins the one open.
  KvStepStates();
  // The outermost object forgets the states.
  ~KvStepStates();
  KvStepStates(const KvStepStates&) = delete;
  KvStepStates& operator=(const KvStepStates&) = delete;

  // The step's state: its override, the state kept, or the state computed
  // now (with those of the steps before it that are not known yet).
  LONG of(KvStepData& step);

 private:
  using Memory = std::unordered_map<const KvStepData*, LONG>;

  // The state of a predecessor when it is known without a walk.
  bool known(KvStepData& step, LONG& state) const;
  // Computes the state of a step no state is kept for.
  void compute(KvStepData& step);

  std::unique_ptr<Memory> m_owned;
  Memory* m_memory;
};
