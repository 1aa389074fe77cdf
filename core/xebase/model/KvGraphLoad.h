// Loading a workflow graph from outside data.
//
// The archive form of a graph is the graph itself: every node record holds
// its route maps, and every route names both of its ends, so nodes and routes
// refer to each other in every direction and none of them owns another until
// the graph is complete. While a container (a workflow root or a step
// collection) loads, every node and route read is registered with the load;
// they stay "unlinked" (their destructors touch no other node or route).
// When the container's record is complete the graph is checked: the route
// maps of every node agree with the ends of every route, every node hangs
// from the container, there is no second container. Only then are the nodes
// and routes linked, and the container owns them as a built graph does. A
// load that fails or finds the graph inconsistent deletes every node and
// route it registered, so nothing is leaked or deleted twice.
//
// Nodes and routes are read only inside a container's load; met anywhere
// else they are refused as a bad class.
#pragma once

#include <unordered_set>
#include <vector>

#include "afx/afx.h"

class KvBaseStepData;
class KvTwayRouteData;

class KvGraphLoad {
 public:
  // Opened by a container at the start of its load (each class of the
  // container along the chain opens one; only the first for the object
  // owns the load). `complete` at the end of the record checks and links the
  // graph; leaving without it (an exception) deletes what was registered.
  class Scope {
   public:
    Scope(CArchive& ar, KvBaseStepData* container);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    void complete();

   private:
    KvGraphLoad* m_load = nullptr;  // set when this scope owns the load
  };

  // Reads a node or route where the graph has one: a key or value of a
  // route map, or an end of a route. Nodes and routes met anywhere else (in
  // a list that would own them) are refused as a bad class.
  static CObject* readGraphObject(CArchive& ar, const CRuntimeClass* requested, bool& made);
  static CObject* readGraphObject(CArchive& ar, const CRuntimeClass* requested);

  // A node or route whose record is being read: registered with the load of
  // its archive; raises the bad-class exception outside a container's load
  // or outside a place of the graph.
  static void registerNode(CArchive& ar, KvBaseStepData* node);
  static void registerRoute(CArchive& ar, KvTwayRouteData* route);
  // A registered object that is deleted (a half-read record) leaves the load.
  static void forgetNode(KvBaseStepData* node);
  static void forgetRoute(KvTwayRouteData* route);

 private:
  KvGraphLoad(CArchive& ar, KvBaseStepData* container);
  ~KvGraphLoad();

  static KvGraphLoad* current(CArchive& ar);
  // Throws the archive's generic exception when the graph is not sound.
  void check() const;
  void link();
  void deleteRegistered();

  CArchive* m_archive;
  KvBaseStepData* m_container;
  std::unordered_set<KvBaseStepData*> m_nodes;
  std::unordered_set<KvTwayRouteData*> m_routes;
};
