// A workflow definition: the root of the graph and the container of all its
// steps. It holds the workflow-wide data of the graph (the step-index
// counter, the workflow type and owner, the instance key) and is what the
// programs that show or edit a workflow work on. Every stored workflow is a
// KvRuntimeRoot, which derives from it.
#pragma once

#include "afx/afx.h"
#include "xebase/model/KvBaseStepData.h"

class KvDbFile;
class KvOrgStepData;
class KvOrgStepProperties;
class KvRuntimeRoot;
class KvRuntimeRootKey;
class KvSecurityOption;
class KvSnapShot;
class KvStepCollection;
class KvStepData;
class KvTwayRouteData;
class KvUserProperties;
class KvUserStepData;
class KvUserStepProperties;
class KvValidation;

class KvRoot : public KvBaseStepData {
  DECLARE_DYNAMIC(KvRoot)

 public:
  static constexpr WORD CLASS_VERSION = 1;
  // "Originator": the name of the originator step.
  static constexpr UINT IDS_ORIGINATOR_STEP = 8002;
  static constexpr UINT IDS_CANNOT_RETRIEVE = 8501;
  static constexpr UINT IDS_CANNOT_SAVE = 8502;
  static constexpr UINT IDS_INCOMPATIBLE = 8517;

  // With 0 or 1 every next step of a finished step is taken; otherwise a
  // next step only when its route accepts the participant's response. The
  // designer stores 2, new workflows have 3.
  enum KvTaskwayType : LONG {
    TYPE_ALL_ROUTES = 0,
    TYPE_ALL_ROUTES_1 = 1,
    TYPE_DESIGNED = 2,
    TYPE_NEW = 3,
  };
  enum KvTaskwayOwner : LONG {
    OWNER_LOCAL_STORE = 0,
    OWNER_ODMA = 1,
  };

  // Deletes every step (and so every route), the key, the security maps'
  // objects and the lock.
  ~KvRoot() override;

  KvTaskwayOwner getTaskwayOwner() const { return m_owner; }
  void setTaskwayOwner(KvTaskwayOwner owner) { m_owner = owner; }
  LONG getTaskwayType() const { return m_type; }
  void setTaskwayType(LONG type) { m_type = type; }
  // True for the types whose next steps are all taken.
  BOOL takesEveryRoute() const { return m_type == TYPE_ALL_ROUTES || m_type == TYPE_ALL_ROUTES_1; }
  KvRuntimeRootKey* getDatabaseKey() const { return m_key; }
  const CString& getAppId() const { return m_appId; }
  void setAppId(const CString& id) { m_appId = id; }
  BOOL isRuntimeObj() const { return m_runtime; }
  BOOL isReadOnly() const { return m_readOnly; }
  void readOnly(int readOnly) { m_readOnly = readOnly; }
  CMapStringToOb& getSecurityMap() { return m_securityMap; }
  CMapStringToOb& getSecurityRegMap() { return m_securityRegMap; }

  BOOL isContainer() const override { return TRUE; }
  short createStepIndex() { return ++m_nextIndex; }

  // Every step of the graph, disconnected ones included.
  void getAllStepData(KvObjArray& steps);
  void getAllUserStepData(KvObjArray& steps);
  // The user steps reachable from the originator step.
  void getAllParticipatingUserSteps(KvObjArray& steps);
  // New arrays the caller deletes: the user steps but the hidden report
  // step; the routes reachable from the top-level steps; those but the
  // report routes.
  KvObjArray* getVisibleUserStepData();
  KvObjArray* getTwayRoutes();
  KvObjArray* getVisibleTwayRoutes();

  KvOrgStepData* getOrgStepData() const;
  KvUserProperties* getOrgUser() const;
  KvOrgStepProperties* getOrgStepProp() const;
  KvSnapShot* getOrgStepSnapShot() const;
  void setOrgUserProp(const char* authoredName, const char* address);

  // The step of that index (null for -1 or when absent).
  KvStepData* getStepData(short index);
  KvUserStepData* getUserStepData(short index);
  KvUserStepProperties* getUserStepProp(short index);

  // A new participant step with a copy of the originator's attachment
  // rights.
  KvUserStepData* newUserStepData(const char* name, LONG stepType);
  // For a user step: a new user step like it; null for other steps.
  KvUserStepData* newEquivalentStepData(KvStepData& step);
  KvTwayRouteData* newKvTwayRouteData(const char* name, KvBaseStepData* from, KvStepData* to);

  // Copy and paste through a step collection (see KvStepCollection).
  KvStepCollection* createCopyOfSteps(KvObjArray& steps);
  KvObjArray* copyStepsFromColl(KvStepCollection& collection);

  BOOL hasDisconnectedGraph() const { return nextRoutes().getCount() > 1; }
  void getKeyString(CString& text) const;
  KvSecurityOption* getDefaultSecurity() const;
  void setDefaultSecurity(const KvSecurityOption& option);

  // The report step every end of the workflow leads to (made when the
  // definition becomes an instance).
  void addReportStep();
  // Checks every step; 1 when the validation then has no errors.
  BOOL isValid(KvValidation& validation);

  // The instance made from this definition (null when it is one already).
  virtual KvRuntimeRoot* asRuntimeObject(const char* userName, const char* address) = 0;

  // Writes the workflow to a file without keeping it locked; 0 after a
  // failure (shown to the user).
  BOOL saveObject(const char* path);
  // Writes the workflow and keeps the file locked (with `lock`).
  BOOL saveObject(const char* path, BOOL lock);
  // Writes the workflow into the file it holds locked and releases the lock;
  // 0 (shown) without a lock or after a failure.
  BOOL saveAndUnlockObject();
  // Releases the lock without writing.
  void unlockObject();

  // Record: the node's record (the whole graph follows from its top-level
  // steps), version, security map, security registry map, run-time flag,
  // next step index, type, owner, database key, application id, extension
  // blocks.
  void Serialize(CArchive& ar) override;

 protected:
  friend class KvAuthorControl;

  KvRoot();
  KvRoot(const char* name, KvTaskwayOwner owner);
  KvRoot(const char* name, const char* orgAuthoredName, const char* orgAddress,
         KvTaskwayOwner owner, LONG type);

  // Reads a workflow file; with `lock` the file stays locked by the root.
  // Failures are shown with `showErrors` and give null.
  static KvRoot* loadFromFile(const char* path, BOOL lock, BOOL showErrors);
  void setRuntimeObj(BOOL runtime) { m_runtime = runtime; }
  // Replaces the database key (the root owns the new one).
  void setDatabaseKeyObject(KvRuntimeRootKey* key);

 private:
  void initDatabaseKey();
  void deleteSecurityMaps();

  BOOL m_readOnly = FALSE;
  BOOL m_runtime = FALSE;
  short m_nextIndex = -1;
  LONG m_type = TYPE_NEW;
  KvTaskwayOwner m_owner = OWNER_LOCAL_STORE;
  KvRuntimeRootKey* m_key = nullptr;
  CString m_appId;
  CMapStringToOb m_securityRegMap;
  CMapStringToOb m_securityMap;
  KvVersionData m_version;
  KvExtraDataArray m_extra;
  KvDbFile* m_lock = nullptr;
};
