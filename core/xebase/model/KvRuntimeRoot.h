// A running workflow: the definition graph with the run-time data its steps
// collect, and which copy of the instance this is: the step and participant
// it is for (the current snapshot key), the participant it came from (the
// previous snapshot key) and the local flags. Every desktop holds its own
// copies; nothing but copies of the instance travels between desktops.
#pragma once

#include <vector>

#include "xebase/model/KvRoot.h"
#include "xebase/model/KvSnapShotKey.h"

class KvAlarmNotice;
class KvFileRecord;
class KvRTUserProperties;
class KvRoutingInfo;
class KvRuntimeControl;
class KvFileRepository;

class KvRuntimeRoot : public KvRoot {
  DECLARE_SERIAL(KvRuntimeRoot)

 public:
  static constexpr WORD CLASS_VERSION = 1;
  // The registry value that remembers the last workflow id handed out.
  static constexpr const char* LAST_ID_KEY = "Velmora1.0\\Workflow\\LastTaskwayID";

  KvRuntimeRoot();
  KvRuntimeRoot(const char* name, KvTaskwayOwner owner);
  KvRuntimeRoot(const char* name, KvTaskwayOwner owner, const char* orgAuthoredName,
                const char* orgAddress, LONG type);
  ~KvRuntimeRoot() override;

  // The instance made from this definition: a deep copy with a new key, the
  // report step and every step in run-time form. Null when this is an
  // instance already. The caller owns it.
  KvRuntimeRoot* asRuntimeObject(const char* userName, const char* address) override;

  // Reads a workflow file; null (after a message) when it holds no instance.
  static KvRuntimeRoot* loadFromFile(const char* path);

  // The participant's run-time data when the work item is taken in: under
  // the group of `groupKey` when given.
  void createCurRuntimeData(const KvUserKey* groupKey, const CString& name, CTime received);
  // The database key and the current snapshot key take the key.
  void setDatabaseKey(const KvRuntimeRootKey& key);
  // The key of the status object: the originator step and its run-time
  // user. The caller deletes it.
  KvRuntimeRootKey* makeMonitorKey() const;

  const KvSnapShotKey& getCurSnapShotKey() const { return m_curKey; }
  void setCurSnapShotKey(const KvSnapShotKey& key) { m_curKey = key; }
  const KvSnapShotKey& getPrevSnapShotKey() const { return m_prevKey; }
  void setPrevSnapShotKey(const KvSnapShotKey& key) { m_prevKey = key; }
  BOOL isOrphan() const { return m_orphan; }
  void orphan(BOOL value) { m_orphan = value; }
  BOOL keepInDatabase() const { return m_keepInDatabase; }
  void keepInDatabase(BOOL value) { m_keepInDatabase = value; }
  BOOL isViewedByUser() const { return m_viewed; }
  void isViewedByUser(BOOL value) { m_viewed = value; }
  BOOL isCompleted() const { return m_completed; }
  void completed(BOOL value);
  CTime getReceivedTimeStamp() const { return m_received; }
  void setReceivedTimeStamp(CTime time) { m_received = time; }
  CTime getCompletedTime() const { return m_completedTime; }
  void setCompletedTime(CTime time) { m_completedTime = time; }

  // ---- the current copy
  KvStepData* getCurStepData();
  KvUserStepData* getCurUserStepData();
  KvStepData* getPrevStepData();
  KvStepData* getNextUserStepData(KvStepData& step, short routeIndex);
  KvRTUserProperties* getCurRuntimeUser();
  KvSnapShot* getCurSnapShot();
  KvAlarmNotice* getCurAlarmNotice();
  KvRoutingInfo* getCurRoutingInfo();
  void removeCurRoutingInfo();
  KvRTUserProperties* getRuntimeUser(const KvSnapShotKey& key);
  KvSnapShot* getSnapShot(const KvSnapShotKey& key);
  BOOL hasSnapShot(const KvSnapShotKey& key) { return getSnapShot(key) != nullptr; }
  KvAlarmNotice* getAlarmNotice(const KvSnapShotKey& key);
  KvSnapShot* getPrevSnapShot();
  // The current participant hands the item on (`byTracker` 1: a
  // reassignment from the status tracker, 0: a delegation).
  void reassignTway(const CString& by, int byTracker, const CString& newName,
                    const CString& newAddress, LONG userIndex, const CString& comment);
  void addRoutingInfo(short stepIndex, KvRTUserProperties& tree);

  // ---- the whole instance (participating user steps, cycle 0)
  BOOL isMonitorObject() const;
  BOOL isFirstMonitor();
  void getAllSnapShots(KvObjArray& snapshots);
  void getPrevSnapShots(KvObjArray& snapshots);
  void getAllPrevSnapShots(KvObjArray& snapshots);
  BOOL hasAllSnapShots();
  BOOL hasAllPrevSnapShots(KvUserStepData& step);
  // A new list the caller deletes (not its users).
  KvObjArray* getAllParticipants();
  KvObjArray* getUsersForCountMeOut();
  // The files of the file records: for a status object those of every
  // snapshot that have a copy here, else those of the current snapshot.
  void getAllAttachedFiles(CStringArray& files);
  // Deletes those files (this desktop's copies).
  void removeAllAttachedFiles();
  void getEarliestOverDueTime(CTime& time);
  BOOL setOverDueAlarmAfterTime(const CTime& time);
  BOOL hasAnyOverDueAlarmSet();

  // The keys under which `address` holds this workflow here: as a monitor
  // (the status object's key) and as each run-time user of a participating
  // step (with the mail user's own address). New keys the caller deletes;
  // none without a mail user.
  void getDatabaseKeys(const char* address, KvObjArray& keys);
  // A work item addressed in a form other than the one the mail system
  // reports for the current user takes the mail user's address (database
  // key and current snapshot key); `oldKey` gets the key it had (the
  // caller deletes it), `userName` the mail user's name. 0 without a mail
  // user.
  BOOL fixKeyOfDeliveredTway(KvRuntimeRootKey*& oldKey, CString& userName);

  // ---- merges of an arriving copy
  void copyAllRuntimeData(KvRuntimeRoot& other);
  void updateCurRuntimeData(KvRuntimeRoot& other);
  void updateMonitorData(KvRuntimeRoot& other);

  // Record: the root's record, version, current and previous snapshot keys,
  // completed time, received time, orphan, completed, keep-in-database and
  // viewed flags, extension blocks.
  void Serialize(CArchive& ar) override;

  // ---- copies for other desktops, made for the run-time control and the
  // repository (the caller owns each)
  void prepForRoutingToNextSteps(KvObjArray& copies);
  KvRuntimeRoot* prepForRoutingToMonitor();
  KvRuntimeRoot* createReassignTway();
  KvRuntimeRoot* createReassignGraph();
  KvRuntimeRoot* createReassignMonitor();
  KvRuntimeRoot* reassignFromMonitorObject(const CString& by, const KvSnapShotKey& key,
                                           const CString& newName, const CString& newAddress,
                                           const CString& comment);
  KvRuntimeRoot* prepForResendingWorkItem(const KvSnapShotKey& key);
  KvRuntimeRoot* createResendGraph(const KvSnapShotKey& key);
  void createAlarmNotices();
  void removeAllRuntimeData();
  void removeStepsWithNoRuntimeData();

 protected:
  friend class KvRuntimeControl;
  friend class KvFileRepository;
  friend class KvGraphDictionary;

  // A locked load (the file stays locked by the instance).
  static KvRuntimeRoot* loadFromFile(const char* path, BOOL lock);

 private:
  // The file records whose files belong to this copy.
  void attachedFiles(std::vector<KvFileRecord*>& records);
  // A copy of this instance through the archive form.
  KvRuntimeRoot* copy();
  void generateNextTaskways(KvObjArray& copies);
  // The next steps of the current step that the current participant's
  // response selects; the indexes of the routes not taken go to `routing`.
  void selectNextSteps(KvObjArray& steps, KvRoutingInfo* routing);
  void clearFlags();
  // A copy in which the current participant has handed the item on to the
  // first user under it: the copy is addressed to that user.
  KvRuntimeRoot* reassignedCopy();
  // The workflow id for a new instance: never one handed out before here.
  static LONG newTaskwayID();

  KvSnapShotKey m_curKey;
  KvSnapShotKey m_prevKey;
  BOOL m_orphan = FALSE;
  BOOL m_keepInDatabase = FALSE;
  BOOL m_viewed = FALSE;
  BOOL m_completed = FALSE;
  CTime m_received;
  CTime m_completedTime;
  KvVersionData m_version;
  KvExtraDataArray m_extra;
};
