// Depth-first walks over the graph's route maps, without recursion: a
// received graph may be long, or have cycles.
#pragma once

#include <utility>
#include <vector>

#include "xebase/model/KvBaseStepData.h"
#include "xebase/foundation/KvMapObjToObj.h"
#include "xebase/model/KvTwayRouteData.h"

// Walks from `start` over the entries of routesOf(node) (a KvMapObjToObj of
// node -> route), in map order. visit(node met, route) is called once per
// entry met and answers the node to descend into next, or null to go on
// with the next entry. The walk is depth-first: a node's entries are
// finished before the next entry of the node it was met from.
template <class Node, class RoutesOf, class Visit>
void kvWalkDepthFirst(Node& start, RoutesOf routesOf, Visit visit) {
  std::vector<std::pair<Node*, int>> stack;
  stack.emplace_back(&start, 0);
  while (!stack.empty()) {
    auto& [node, position] = stack.back();
    KvAssoc* entry = routesOf(*node).getEntry(position++);
    if (!entry) {
      stack.pop_back();
      continue;
    }
    if (Node* next = visit(*static_cast<KvBaseStepData*>(entry->getKey()),
                           static_cast<KvTwayRouteData*>(entry->getValue())))
      stack.emplace_back(next, 0);
  }
}
