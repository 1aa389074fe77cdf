// A step of the workflow graph: where people work. The common base of the
// originator step and the participant steps: position and picture on the
// designer's canvas, attachment rights, agent, incoming routes, and the
// run-time data an instance collects at the step (one cycle per pass).
#pragma once

#include "afx/afx.h"
#include "xebase/model/KvAgentItem.h"
#include "xebase/model/KvAttachSecurityMgr.h"
#include "xebase/model/KvBaseStepData.h"
#include "xebase/foundation/KvOwningList.h"

class KvAlarmNotice;
class KvAttachParam;
class KvAttachmentRecord;
class KvRTStepCycleInst;
class KvRTUserProperties;
class KvRoot;
class KvRoutingInfo;
class KvRuntimeRoot;
class KvSnapShot;
class KvSnapShotKey;
class KvStepCollection;
class KvUserKey;
class KvValidation;

class KvStepData : public KvBaseStepData {
  DECLARE_DYNAMIC(KvStepData)

 public:
  static constexpr WORD CLASS_VERSION = 1;

  enum KvStepDataType : LONG {
    ORDINARY_STEP = 0,        // the originator and every participant step
    REPORT_STEP = 1,          // the report step, hidden (workflow type not 0)
    VISIBLE_REPORT_STEP = 3,  // the report step of workflow type 0
  };
  // The state of a step in an instance, as the status tracker shows it.
  enum KvStepTwayStates : LONG {
    STATE_COMPUTED = 0,           // (override: compute the state)
    STATE_IDLE = 1,               // nothing has arrived, no predecessor busy
    STATE_PREDECESSOR_ACTIVE = 2,
    STATE_ROUTED_HERE = 3,        // a finished predecessor routed work here
    STATE_SOME_DONE = 4,          // some participants have routed on
    STATE_ALL_DONE = 5,
  };

  // Deletes the run-time cycles, the outgoing routes, then the incoming ones.
  ~KvStepData() override;
  // Name, position, picture, step type, attachment rights, new-user flag and
  // agent item (not the index, routes or run-time data).
  KvStepData& operator=(const KvStepData& other);

  LONG getX() const { return m_x; }
  LONG getY() const { return m_y; }
  void setPosition(LONG x, LONG y) {
    m_x = x;
    m_y = y;
  }
  const CString& getBmpDir() const { return m_bmpDir; }
  void setBmpDir(const char* directory) { m_bmpDir = directory; }
  const CString& getBmpFile() const { return m_bmpFile; }
  void setBmpFile(const char* file) { m_bmpFile = file; }
  KvAttachSecurityMgr& getAttachSecurity() { return m_security; }
  KvStepDataType getStepDataType() const { return m_type; }
  BOOL isNewUser() const { return m_newUser; }
  void setNewUser(BOOL newUser) { m_newUser = newUser; }
  KvAgentItem& getAgentItem() { return m_agent; }
  // Label, file name, start method and start status of the other item.
  void setAgentItem(const KvAgentItem* item);
  void setAgentInfo(const KvAgentInfo* info) { m_agent.setAgentInfo(info); }
  KvAgentInfo* getAgentInfo(int showMessage) { return m_agent.getAgentInfo(showMessage); }
  LONG getStateOverride() const { return m_stateOverride; }
  void setStateOverride(LONG state) { m_stateOverride = state; }

  // Source node -> route.
  KvMapObjToObj& prevRoutes() { return m_prevRoutes; }
  const KvMapObjToObj& prevRoutes() const { return m_prevRoutes; }
  // A new array of the sources; the caller deletes it.
  KvObjArray* prevSteps() const { return m_prevRoutes.setOfKeys(); }
  KvTwayRouteData* prevRoute(KvBaseStepData& source) const;
  // The incoming routes whose source is not a container.
  void getPrevRoutes(KvObjArray& routes) const;
  // Those, then the outgoing routes.
  void getAllAdjacentRoutes(KvObjArray& routes) const;

  // The container the step hangs from (through its first incoming routes);
  // null when none is found.
  KvBaseStepData* getContainer() const;
  // The container when it is a workflow instance.
  KvRuntimeRoot* getRoot() const;
  // The first incoming route comes from a workflow root.
  BOOL isDisconnected() const;
  // The target of the outgoing route of that route index.
  KvStepData* nextStep(short routeIndex) const;
  // The user steps before this one, depth-first over incoming routes.
  void collectAllAncestorUserSteps(KvObjArray& steps);

  KvObjArray* unroutableSteps() override;

  // ---- run-time data (one cycle per pass; without a cycle number: cycle 0)
  KvRTStepCycleInst* getRTCycleInst(LONG cycle) const;
  BOOL isRuntimeObject() const { return m_cycles.GetSize() > 0; }
  KvRTUserProperties* getRuntimeUser(const KvSnapShotKey& key) const;
  KvRTUserProperties* getRuntimeUser(const KvUserKey& key) const;
  void getAllFirstRTUsers(KvObjArray& users, LONG cycle) const;
  void getAllNonGroupUsers(KvObjArray& users, LONG cycle) const;
  void getAllLeafRTUsers(KvObjArray& users, LONG cycle) const;
  void getAllRuntimeUsers(KvObjArray& users, LONG cycle) const;
  void getAllSnapShots(KvObjArray& snapshots, LONG cycle) const;
  void getAllAlarmNotices(KvObjArray& alarms, LONG cycle) const;
  void getAllRoutingInfo(KvObjArray& routing, LONG cycle) const;
  // Appends each run-time user whose address is not in the list yet.
  void addRTUsersToList(KvObjArray& users, LONG cycle) const;
  BOOL hasAnyRuntimeData(LONG cycle) const;
  BOOL hasMoreThanOneRTUsers(LONG cycle) const;
  void addRoutingInfo(KvRTUserProperties& tree);
  // The steps the participant's routing decision excluded, with everything
  // after them. The caller deletes the array.
  KvObjArray* getStepsForCountMeOut(const KvSnapShotKey& key);

  virtual void copyAllRuntimeData(KvStepData& other);
  virtual void removeAllRuntimeData();
  void updateMonitorData(KvStepData& other);
  void updateCurRuntimeData(KvStepData& other, const KvSnapShotKey& key);

  // The step's checks before sending (none here: 1).
  virtual BOOL isValid(KvValidation& validation);
  // Turns a definition step into an instance step.
  virtual void asRuntimeObject();
  virtual BOOL isCollector();
  virtual BOOL waitForMoreTway();
  // The override, or the state computed (once per query, KvStepStates).
  virtual LONG getStepTwayState();
  // The state the step's own participants give: some or all have routed on
  // (4, 5), else idle (1).
  LONG getOwnStepTwayState() const;
  // A leaf user of the step has routed on along the route.
  BOOL hasRoutedAlong(const KvTwayRouteData& route) const;

  // Overdue checks of cycle 0's alarms.
  void getEarliestOverDueTime(CTime& time) const;
  BOOL setOverDueAlarmAfterTime(const CTime& time);
  BOOL hasAnyOverDueAlarmSet() const;

  // ---- attachments of the current participant (an instance step)
  // A new record in the participant's snapshot, with an access option
  // under its key; raises KvGenericException (Stepdata) when no author is
  // given and the mail user cannot be found.
  KvAttachmentRecord* addAttachment(KvAttachParam& param);
  // Moves the record to the snapshot's deleted records and drops its access
  // entry; its former position, -1 when not held.
  int deleteAttachment(KvAttachmentRecord* record);
  // Deep copies of the records of `from` that `to` does not hold the file
  // of yet; a file record of a file `to` holds already loses its copy.
  void collectAttachments(KvSnapShot* from, KvSnapShot* to);
  // The records cleared by clearAttachmentFlags go, with their access
  // entries here and in every step after this one.
  void delNonExistentAttachments();

  // Attachment rights passed on to the descendants of a node, at design time
  // and at run time; and taken over from another copy of this step.
  void propagateAttachSecurity(KvBaseStepData* node);
  void propagateRuntimeAttachSecurity();
  void copyAttachSecurity(KvStepData* other);

  // Record: the node's record, version, run-time cycles, previous-route map,
  // step type, x, y, bitmap directory and file, attachment rights, agent
  // item, new-user flag, extension blocks.
  void Serialize(CArchive& ar) override;

 protected:
  friend class KvTwayRouteData;
  friend class KvGraphLoad;

  // A new step of the root: the next index and a container route.
  KvStepData(const char* name, KvStepDataType type, KvRoot* root);
  KvStepData(const char* name, KvStepDataType type, const KvAttachSecurityMgr& security,
             KvRoot* root);
  // A step of no graph yet.
  KvStepData(const char* name, KvStepDataType type);
  // A copy for a step collection: no routes, no run-time data.
  KvStepData(const KvStepData& step, KvStepCollection* collection);
  KvStepData();

  KvOwningList<KvObjArray>& getRuntimeCycles() { return m_cycles; }
  void setStepDataType(KvStepDataType type) { m_type = type; }

  void addPrevRoute(KvBaseStepData* source, KvTwayRouteData* route);
  void removePrevRoute(KvBaseStepData* source);
  void reRoutePrevRoute(KvBaseStepData* oldSource, KvBaseStepData* newSource);
  // Deletes every incoming route object.
  void removePrevRoutes();

  // A step kind's record after the step's: its version, its properties
  // (inline) and its extension blocks.
  void serializeKind(CArchive& ar, CObject& properties, KvVersionData& version, WORD classVersion,
                     KvExtraDataArray& extra);

  // The rights of the attachments a working copy deleted are dropped.
  void forgetDeletedAttachments(KvSnapShot& snapshot);

 private:
  void initMaps();
  // The root's next index, and a container route from it: a new top-level
  // step.
  void joinRoot(KvRoot* root);

  LONG m_x = 0;
  LONG m_y = 0;
  CString m_bmpDir;
  CString m_bmpFile;
  KvAttachSecurityMgr m_security;
  BOOL m_destroying = FALSE;
  KvOwningList<KvObjArray> m_cycles;
  KvMapObjToObj m_prevRoutes;
  KvStepDataType m_type = ORDINARY_STEP;
  KvAgentItem m_agent;
  BOOL m_newUser = FALSE;
  LONG m_stateOverride = STATE_COMPUTED;
  KvVersionData m_version;
  KvExtraDataArray m_extra;
};
