// A node of the workflow graph: the workflow root, a step or a step
// collection. A node has a name, an index and its outgoing routes, kept in a
// map keyed by the target node (one route from a node to a given node).
#pragma once

#include "afx/afx.h"
#include "xebase/foundation/KvArchVersion.h"
#include "xebase/foundation/KvMapObjToObj.h"
#include "xebase/foundation/KvObjArray.h"
#include "xebase/foundation/KvSet.h"

class KvTwayRouteData;
class KvGraphLoad;

class KvBaseStepData : public CObject {
  DECLARE_SERIAL(KvBaseStepData)

 public:
  static constexpr WORD CLASS_VERSION = 1;

  KvBaseStepData();
  explicit KvBaseStepData(const char* name);
  ~KvBaseStepData() override;
  KvBaseStepData(const KvBaseStepData&) = delete;
  // The name only.
  KvBaseStepData& operator=(const KvBaseStepData& other);

  const CString& getName() const { return m_name; }
  void setName(const char* name) { m_name = name; }
  short getIndex() const { return m_index; }
  virtual void setIndex(short index) { m_index = index; }

  // Target node -> route.
  KvMapObjToObj& nextRoutes() { return m_nextRoutes; }
  const KvMapObjToObj& nextRoutes() const { return m_nextRoutes; }
  // A new array of the target nodes; the caller deletes the array.
  KvObjArray* nextSteps() const;
  // The route to the node, or null.
  KvTwayRouteData* nextRoute(KvBaseStepData& target) const;
  // The outgoing route of that route index, or null.
  KvTwayRouteData* nextRoute(short routeIndex) const;
  // Appends every outgoing route.
  void getNextRoutes(KvObjArray& routes) const;

  // Depth-first over next nodes in map order; a node not yet in the array is
  // appended and then descended into. Ends on any graph, cycles included.
  void collectAllDescendants(KvObjArray& nodes);
  // The same walk, appending only user steps; an originator step is walked
  // through without being appended; other nodes end the walk.
  void collectAllUserDescendants(KvObjArray& nodes);
  // Every route not yet in the array, continuing from its target.
  void collectAllRoutes(KvObjArray& routes);

  void addDependent(CObject* object) { m_dependents.addDependent(object); }
  void removeDependent(CObject* object) { m_dependents.removeDependent(object); }
  CObject* getDependent(const CRuntimeClass* runtimeClass) const {
    return m_dependents.getDependent(runtimeClass);
  }

  // A new array of the nodes no new route from this node may go to: the
  // next nodes and the node itself. The caller deletes it.
  virtual KvObjArray* unroutableSteps();
  virtual BOOL isContainer() const { return FALSE; }
  virtual BOOL isOrgStepData() const { return FALSE; }
  virtual BOOL isUserStepData() const { return FALSE; }
  virtual void addNextRoute(KvBaseStepData* target, KvTwayRouteData* route);
  // Moves the entry of the old target to the new one (nothing when absent).
  virtual void reRouteNextRoute(KvBaseStepData* oldTarget, KvBaseStepData* newTarget);

  // Record: version, next-route map, name, index (a sign-extended word),
  // extension blocks.
  void Serialize(CArchive& ar) override;

  // False while the node is read from an archive and its graph is not yet
  // checked: such a node touches no other node or route when deleted.
  BOOL isLinked() const { return m_linked; }

 protected:
  friend class KvTwayRouteData;
  friend class KvGraphLoad;

  void removeNextRoute(KvBaseStepData* target);
  // Deletes every outgoing route object.
  void removeNextRoutes();
  void setLinked(BOOL linked) { m_linked = linked; }

 private:
  void archive(CArchive& ar);
  void deArchive(CArchive& ar);

  CString m_name;
  short m_index = -1;
  KvMapObjToObj m_nextRoutes;
  KvVersionData m_version;
  KvExtraDataArray m_extra;
  KvDependObject m_dependents;
  BOOL m_linked = TRUE;
};
