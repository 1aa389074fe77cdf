// One pass of a workflow instance through a step: the trees of run-time
// users the step was sent to.
#pragma once

#include "afx/afx.h"
#include "xebase/foundation/KvArchVersion.h"
#include "xebase/foundation/KvObjArray.h"
#include "xebase/foundation/KvOwningList.h"

class KvRTUserProperties;
class KvUserKey;

class KvRTStepCycleInst : public CObject {
  DECLARE_SERIAL(KvRTStepCycleInst)

 public:
  static constexpr WORD CLASS_VERSION = 1;

  KvRTStepCycleInst();
  // Deletes the users.
  ~KvRTStepCycleInst() override;
  KvRTStepCycleInst(const KvRTStepCycleInst&) = delete;

  // The root users, owned.
  KvOwningList<KvObjArray>& getRuntimeUsers() { return m_users; }
  int getRootCount() const { return m_users.GetSize(); }
  KvRTUserProperties* getRoot(int index) const;
  // Appends a root user (without parent).
  void addRuntimeUser(KvRTUserProperties* user);

  KvRTUserProperties* findSameRootUser(const KvUserKey& key) const;
  KvRTUserProperties* getNextRuntimeUser(const char* address) const;
  // The first user of that key in any tree, depth-first, roots in order.
  KvRTUserProperties* getUserWithKey(const KvUserKey& key) const;
  void getAllRuntimeUsers(KvObjArray& users) const;
  void getAllLeafRTUsers(KvObjArray& users) const;
  void getAllNonGroupUsers(KvObjArray& users) const;
  BOOL hasAnyRuntimeData() const;
  void removeAllRuntimeData();

  // Merges an arriving copy's cycle: a work item's, or a status copy's.
  void copyAllRuntimeData(KvRTStepCycleInst& other, short stepIndex);
  void updateMonitorData(KvRTStepCycleInst& other, short stepIndex);
  // Routing information arriving for a graph: a tree of users.
  void addRoutingInfo(KvRTUserProperties& tree);

  // Record: version, the root users (object-array form), extension blocks.
  void Serialize(CArchive& ar) override;

 private:
  KvOwningList<KvObjArray> m_users;
  KvVersionData m_version;
  KvExtraDataArray m_extra;
};
