// The local store of the workflows one mail user holds on this desktop, and
// the reader and writer of the workflow files that carry them between
// desktops. There are two stores with the same code: the runtime store (work
// items, runtime.db, instance files "yfr") and the monitor store (status
// objects, monitor.db, "yfs"). Each instance lives in one archive file of the
// database directory; the store's dictionary maps its key to that file, or
// to a grave marker once the user finished with it. A repository object has
// no state of its own: every operation loads what it needs and releases it
// before returning. One object per use; the caller deletes it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "afx/afx.h"
#include "xebase/foundation/KvDatabaseDir.h"
#include "xebase/store/KvGraveMarker.h"
#include "xebase/store/KvWorkflowFile.h"

class KvDbDictionaries;
class KvGraphDictionary;
class KvObjArray;
struct KvReceivedFile;
class KvRTUserProperties;
class KvRuntimeRoot;
class KvRuntimeRootKey;
class KvSnapShotKey;
class KvTwayRecordSet;
class KvUserProperties;

// The database directory and its settings (getDatabasePath, createDbFile,
// useSeparateGraph) are the repository's calls too.
class KvFileRepository : public CObject, public KvDatabaseDir {
 public:
  enum RepositoryType : LONG {
    RUNTIME_REPOSITORY = 0,
    MONITOR_REPOSITORY = 1,
  };
  using TaskwayFile = KvWorkflowFile::Type;

  // Grave-marker refusals (KvTwayGraveMarkerException codes).
  enum : LONG {
    REFUSE_NO_ROUTING_INFO = 5710,
    REFUSE_REMOVED = 5711,
    REFUSE_COMPLETED = 5712,
    REFUSE_REASSIGNED = 5713,
    REFUSE_DELEGATED = 5714,
    REFUSE_REPORT_REMOVED = 5715,
    REFUSE_REPORT_COMPLETED = 5716,
    REFUSE_REPORT_REASSIGNED = 5717,
    REFUSE_REPORT_DELEGATED = 5718,
    REFUSE_STATUS_REMOVED = 5719,
    REFUSE_STATUS_COMPLETED = 5720,
  };
  // A workflow file that could not be read.
  static constexpr LONG READ_FAILED = 5707;

  // A new repository of each kind; the caller deletes it.
  static KvFileRepository* getRuntimeRepository();
  static KvFileRepository* getMonitorRepository();
  ~KvFileRepository() override;

  RepositoryType getType() const { return m_type; }
  const CString& getExtension() const { return m_extension; }

  // ---- the store
  // The stored instance of the key (not locked; the caller owns it), or
  // null; a key the user finished with raises KvTwayGraveMarkerException.
  KvRuntimeRoot* getObjectFromKey(KvRuntimeRootKey& key);
  // The key's state in the store; 5 when the store cannot be consulted.
  GraveMarkerType getGraveMarker(KvRuntimeRootKey& key);
  // `exists`: the key has a live entry. 0 without user or store.
  int objectExist(KvRuntimeRootKey& key, int& exists);
  // `exists`: msg.db records the message; `key` (when given) gets a copy of
  // its key. 0 when msg.db cannot be read.
  int objectExist(CString messageId, int& exists, KvRuntimeRootKey** key);
  int getAllObjects(KvTwayRecordSet& set);
  void getAllKeys(CStringArray& keys);
  // Folds a changed instance into the stored copy; 0 when the key has gone
  // meanwhile (a grave marker) or the save failed.
  int saveObject(KvRuntimeRoot& instance);
  // The user deletes, completes or hands on an item: its files go, a grave
  // marker says why, its mail messages are deleted.
  int removeObject(KvRuntimeRootKey& key);

  // ---- received workflow files
  // Why the last received file this repository collated came to nothing
  // without a refusal raised: the reason, and whether the file is turned
  // down for good (`lasting`: its sender may not change the item, it is
  // not addressed here, it is of a kind this store does not take) or this
  // desktop could not take it now (its store or files could not be read or
  // written). Empty once a collate gave an object.
  struct Failure {
    CString reason;
    bool lasting = false;
  };
  const Failure& getLastFailure() const { return m_failure; }
  KvRuntimeRoot* collateObjectFromEmailMsg(CString messageId);
  KvRuntimeRoot* collateObjectFromFile(CString path, CString messageId, LONG receivedTime) {
    return getObjectFromFile(path, messageId, receivedTime);
  }
  KvRuntimeRoot* getObjectFromFile(CString path, CString messageId, LONG receivedTime);
  // Graphs, reassign and resend graphs and routing information: into graph.db.
  static int collateGraphFromFile(CString path);
  static int collateGraphObject(KvRuntimeRoot& graph, const char* recipient);
  static int collateReassignGraphObject(KvRuntimeRoot& graph);
  static int collateResendGraphObject(KvRuntimeRoot& graph);
  int addRoutingInfo(KvRuntimeRootKey& key, KvRTUserProperties& tree);
  int addRoutingInfoToRepos(KvRuntimeRootKey& key, KvRTUserProperties& tree);

  // ---- workflow files to send (in the temporary directory; the caller
  // sends and deletes them). 1 written, 0 failed (shown).
  int pack(CString& path, KvRuntimeRoot& instance, TaskwayFile type, const char* recipient);
  int packRoutingInfo(CString& path, KvRuntimeRoot& instance);
  int packRTReassignNotificationMsg(CString& path, const CString& reassigner, KvRuntimeRootKey& key,
                                    KvRTUserProperties& newUser, CString& comment);
  int packMonReassignNotificationMsg(CString& path, const CString& reassigner, KvRuntimeRootKey& key,
                                     KvSnapShotKey& snapshot, KvRTUserProperties& newUser,
                                     CString& comment);

 protected:
  KvFileRepository(const CString& extension, RepositoryType type);
  // A copy of the database directory.
  virtual CString getDBPath();

 private:
  // The store's dictionaries; null for an unknown type or a file that
  // cannot be read.
  virtual KvDbDictionaries* loadDictionaries(int lock);
  // The current mail user's address, or empty.
  void getCurUserID(CString& address);

  // Locates the key's instance: the answer is the look-up's state (4 live
  // or no entry, 0-3 a grave marker, 5 the store cannot be consulted). 0
  // when the store cannot be consulted or the file cannot be loaded.
  // `path` (when given) gets the instance file of a live entry.
  int getObject(KvRuntimeRootKey& key, KvRuntimeRoot*& out, int lock, GraveMarkerType& answer,
                CString* path = nullptr);
  int getObject(CString messageId, KvRuntimeRoot*& out);
  KvRuntimeRoot* getObjectFromMsgId(CString messageId);
  // Looks the key's text up in the current user's dictionary, read without
  // the lock. 0 when there is no user or no dictionary to read; otherwise
  // 1, with whether it has an entry, its file and its state.
  int lookupKey(const CString& text, CString& user, BOOL& found, CString& path, GraveMarkerType& state);
  // What saveNewObject did: the key was stored already; the grave marker
  // the new entry replaced (GRAVE_LIVE for none); the instance file.
  struct NewEntry {
    bool alreadyStored = false;
    GraveMarkerType replaced = GRAVE_LIVE;
    CString path;
  };
  // Stores an instance not yet stored. 0 when the key is stored already or
  // a save fails (nothing is left behind). The in-box is not told: the
  // caller tells it once the item is wholly in.
  int saveNewObject(KvRuntimeRoot& instance, int keepLocked, NewEntry* entry = nullptr);
  // Takes a new entry out again: the key loses its file entry (and gets
  // back the marker it replaced) and the file goes. The in-box never heard
  // of it.
  void undoNewObject(KvRuntimeRoot& instance, const NewEntry& entry);
  int saveAndUnlockObject(KvRuntimeRoot& instance);
  int addToMsgDatabase(CString messageId, KvRuntimeRootKey& key);
  int removeFromMsgDatabase(KvRuntimeRootKey& key);

  // ---- collating (one per file kind)
  KvRuntimeRoot* collateTaskway(KvRuntimeRoot& received, KvRuntimeRootKey* oldKey,
                                const CString& userName, KvReceivedFile& content, const CString& messageId,
                                LONG receivedTime);
  KvRuntimeRoot* addReassignTaskway(KvRuntimeRoot& received, KvRuntimeRootKey* oldKey,
                                    const CString& userName, KvReceivedFile& content, const CString& messageId,
                                    LONG receivedTime);
  KvRuntimeRoot* collateResendTaskway(KvRuntimeRoot& received, KvRuntimeRootKey* oldKey,
                                      const CString& userName, KvReceivedFile& content,
                                      const CString& messageId, LONG receivedTime);
  KvRuntimeRoot* collateMonitor(KvRuntimeRoot& received, TaskwayFile type, KvReceivedFile& content,
                                const CString& messageId, LONG receivedTime);
  // A new instance from the stored graph (or, when graphs do not travel
  // apart, from the received copy itself). `again` is set when the key was
  // stored meanwhile by another program.
  KvRuntimeRoot* createTaskwayObject(KvRuntimeRoot& received, KvRuntimeRootKey* oldKey,
                                     const CString& userName, LONG receivedTime,
                                     KvGraphDictionary*& graphs, bool& again);
  // The status report's sender is checked against the graph before the
  // report is merged in.
  KvRuntimeRoot* createMonitorObject(KvRuntimeRoot& received, LONG receivedTime, const CString& messageId,
                                     KvGraphDictionary*& graphs, bool& again);
  // Stores a new instance, consumes its graph entry and records the message;
  // on a failure nothing of it stays. 1 stored; 0 failed; -1 the key was
  // stored meanwhile by another program (collate again).
  int storeNewInstance(KvRuntimeRoot& instance, KvGraphDictionary* graphs,
                       const CString& messageId);
  // A new object for a received one: `build` makes it from the graph (and
  // hands over the locked graph dictionary), `readFiles` sets it up and
  // reads its attached files out of the workflow file, then it is stored;
  // what was copied goes again when it is not. Null when nothing was
  // stored; `again` when another program stored the key meanwhile.
  using Build = std::function<KvRuntimeRoot*(KvGraphDictionary*& graphs, bool& again)>;
  using ReadFiles = std::function<bool(KvRuntimeRoot& made, CObArray& copied)>;
  KvRuntimeRoot* storeBuilt(const Build& build, const ReadFiles& readFiles, const CString& messageId,
                            bool& again);
  // A work item not stored yet: refused by the key's grave marker
  // (`answer`), else built from its graph and stored as storeBuilt does.
  KvRuntimeRoot* storeNewTaskway(KvRuntimeRoot& received, GraveMarkerType answer,
                                 KvRuntimeRootKey* oldKey, const CString& userName, LONG receivedTime,
                                 const ReadFiles& readFiles, const CString& messageId, bool& again);
  // A received copy of an item stored already that changes nothing of it:
  // the stored item is unlocked and only the message is recorded.
  KvRuntimeRoot* keepWithMessage(std::unique_ptr<KvRuntimeRoot> stored, const CString& messageId);
  // What createTaskwayObject and createMonitorObject share: the graph
  // dictionary loaded locked (handed to the caller) and the graph made into
  // the new object by `make` (which may turn the graph down: then nothing
  // comes back). Without a graph the key's grave marker
  // decides: `again` when another program stored the key meanwhile, else
  // `refusal` throws what the marker says (or nothing comes back). `caller`
  // and `graphName` name them in the traces.
  using MakeFromGraph = std::function<bool(KvRuntimeRoot& graph)>;
  using Refusal = std::function<void(GraveMarkerType state)>;
  KvRuntimeRoot* fromGraph(KvRuntimeRoot& received, const char* caller, const char* graphName,
                           KvGraphDictionary*& graphs, bool& again, const MakeFromGraph& make,
                           const Refusal& refusal);
  // An item stored already has consumed its graph: a graph entry its key
  // still has (a delivery cut short between storing the item and taking the
  // entry) goes, and its file when no other key uses it.
  void dropConsumedGraph(KvRuntimeRootKey& key);
  // Saves a stored copy that took a received one in and records the
  // message (its graph entry, if any, goes); when the record fails the
  // copy's file gets back `previous`.
  int saveMerged(KvRuntimeRoot& stored, const KvRuntimeRoot& previous, const CString& path,
                 const CString& messageId);
  // Throws the refusal of a grave marker (report steps have their own
  // codes; 4 refuses as no routing information).
  void refuse(KvRuntimeRoot& received, GraveMarkerType state);
  // Whether the mail's sender may change the stored object: its originator
  // or one of its monitors (and, with `participants`, one of its
  // participants). A file handed over without a message is this desktop's
  // own.
  bool senderMayChange(KvRuntimeRoot& stored, const CString& messageId, bool participants);

  // ---- attached files (1 read, 0 failed: what was copied is removed).
  // The records that got a copy are added to `copied`, so a caller whose
  // later step fails can remove the copies.
  int saveRuntimeAttachments(KvRuntimeRoot& instance, CFile& file, CObArray& copied);
  int saveReassignAttachments(KvRuntimeRoot& instance, CFile& file, CObArray& copied);
  int saveMonitorAttachments(KvRuntimeRoot& instance, CFile& file, CObArray& copied);
  int saveResendRuntimeAttachments(KvRuntimeRoot& instance, KvObjArray& users, CFile& file,
                                   CObArray& copied);

  // ---- reassign notifications, read already
  KvRuntimeRoot* handleRTReassignNotification(KvWorkflowFile::ReassignNotice& notice, const CString& messageId);
  KvRuntimeRoot* handleMonReassignNotification(KvWorkflowFile::ReassignNotice& notice, const CString& messageId);

  // Records why a collate gives nothing; answers null for it to return.
  KvRuntimeRoot* fail(const char* reason, bool lasting);
  // A collate runs in rounds, each reading the attached files again from
  // where they start in the received value: a round that found the key
  // stored meanwhile by another program (`again`) is run again, a few times.
  KvRuntimeRoot* inRounds(KvReceivedFile& content,
                          const std::function<KvRuntimeRoot*(CFile& files, bool& again)>& round);

  // ---- in-box notification
  void refreshViewItem(CString key);
  void removeViewItem(CString key);

  // What a collate did to the store, told once it has ended: the in-box
  // hears of a stored item once; a work item's delivery agents run on what
  // was stored.
  struct Collated {
    bool stored = false;
    bool deliveryAgents = false;
  };
  void tellCollated(KvRuntimeRoot& result);

  CString m_extension;
  RepositoryType m_type;
  Failure m_failure;
  Collated m_collated;
};
