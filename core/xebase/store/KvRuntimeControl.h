// The one object through which the programs handle running workflows: the
// delivery programs hand it received workflow, status and graph files; the
// work item processor and the status tracker open, save and finish items
// through it; the in-box lists and removes them; the designer sends a new
// workflow through it. A program makes one for one task. It holds a runtime
// store (work items) and a monitor store (status objects) and adds the
// mailbox side: messages marked read or completed, and the workflow mail
// that moves a workflow on.
#pragma once

#include <functional>
#include <memory>

#include "afx/afx.h"

class KvFileRepository;
class KvOrgStepProperties;
class KvRTUserProperties;
class KvRoot;
class KvRuntimeRoot;
class KvRuntimeRootKey;
class KvSendJournal;
class KvSnapShotKey;
class KvTwayRecordSet;
class KvUserStepData;

class KvRuntimeControl {
 public:
  KvRuntimeControl();
  virtual ~KvRuntimeControl();
  // A control owns its stores: it is not copied.
  KvRuntimeControl(const KvRuntimeControl&) = delete;
  KvRuntimeControl& operator=(const KvRuntimeControl&) = delete;

  // Deletes both stores at once (the delivery programs' exception path);
  // afterwards only destruction remains.
  void abort();
  void setMarkMessageReadFlag(int flag) { m_markMessageRead = flag; }

  // ---- the stores
  virtual int getAllMonitorObjects(KvTwayRecordSet& set);
  virtual int getAllTaskwayObjects(KvTwayRecordSet& set);
  int taskwayObjectExist(CString messageId, int& exists, KvRuntimeRootKey** key);
  int monitorObjectExist(CString messageId, int& exists, KvRuntimeRootKey** key);
  KvRuntimeRoot* deliverTaskwayFile(CString path, CString messageId, LONG receivedTime);
  KvRuntimeRoot* deliverMonitorFile(CString path, CString messageId, LONG receivedTime);
  int deliverGraphFile(CString path);
  // Why the last deliverTaskwayFile (or, with `monitor`, deliverMonitorFile)
  // gave nothing without raising a refusal; `lasting` tells a file turned
  // down for good from one this desktop could not take now. Empty after a
  // delivery that gave an object.
  CString whyNotDelivered(bool monitor, bool& lasting) const;
  KvRuntimeRoot* collateTaskwayFromEmailMsg(CString messageId);
  KvRuntimeRoot* collateMonitorFromEmailMsg(CString messageId);
  KvRuntimeRoot* openTaskwayFromKey(KvRuntimeRootKey& key);
  KvRuntimeRoot* openMonitorFromKey(KvRuntimeRootKey& key);
  // Parses the key; with the mark-read flag, the messages of an opened item
  // are marked read.
  KvRuntimeRoot* openTaskwayFromKey(const char* key);
  KvRuntimeRoot* openMonitorFromKey(const char* key);
  int saveTaskway(KvRuntimeRoot& instance);
  int saveMonitor(KvRuntimeRoot& instance);
  int removeTaskway(KvRuntimeRootKey& key);
  int removeMonitor(KvRuntimeRootKey& key);
  int removeTaskway(const char* key);
  int removeMonitor(const char* key);

  // ---- moving a workflow on (1 when every message went out). A routing
  // that stopped part-way goes on, when it is run again, with the messages
  // that did not go out (KvSendJournal): a retry sends nothing twice.
  //
  // Sends a new workflow made from the definition. When the definition's
  // last send stopped part-way, its workflow goes on instead of another
  // being started. `prepare` (when given) readies a new instance before it
  // goes out (the author's files on the originator's step); false stops the
  // send.
  int executeTaskway(KvRoot& definition);
  int executeTaskway(KvRoot& definition, const std::function<bool(KvRuntimeRoot&)>& prepare);
  int routeTaskway(KvRuntimeRoot& instance);
  // The participant's step is done: the instance is routed on by the routes
  // its response selects, then marked completed or removed. When routing
  // fails the item stays stored and the answer is 0.
  int completeTaskway(KvRuntimeRoot& instance);
  // Keeps the item for later (a completed one that is not to be kept is
  // removed); 1 when the store took it.
  int suspendTaskway(KvRuntimeRoot& instance);
  int sendTaskwayProgress(KvRuntimeRoot& instance);
  int reassignTaskway(CString newName, CString newAddress, CString comment, KvRuntimeRoot& instance);
  int resendWorkItemFromMonitorObject(KvUserStepData& step, KvRTUserProperties& user);
  int reassignWorkItemFromMonitorObject(KvUserStepData& step, KvRTUserProperties& holder,
                                        CString newName, CString newAddress, CString comment);

  // ---- the workflow mail (1 sent, 0 failed)
  int routeTaskwayGraphMsg(KvRuntimeRoot& instance);
  int routeTaskwayDataMsg(KvRuntimeRoot& instance);
  int routeMonitorDataMsg(KvRuntimeRoot& instance);
  int sendRoutingInfoMsg(KvRuntimeRoot& instance);
  int routeReassignGraphMsg(KvRuntimeRoot& instance, CString newName, CString newAddress);
  int routeReassignTaskwayMsg(KvRuntimeRoot& instance, CString newName, CString newAddress);
  int routeReassignMonitorMsg(KvRuntimeRoot& instance);
  int routeRemoteResendGraphMsg(KvUserStepData& step, KvRTUserProperties& user);
  int routeRemoteResendWorkItem(KvUserStepData& step, KvRTUserProperties& user);
  int routeRTReassignmentNotification(CString reassigner, KvRuntimeRootKey& key, CString subject,
                                      KvRTUserProperties& newUser, CString comment);
  int routeMonReassignmentNotification(CString reassigner, KvRuntimeRootKey& key,
                                       KvOrgStepProperties& properties, CString subject,
                                       KvSnapShotKey& snapshot, KvRTUserProperties& newUser,
                                       CString comment);

 private:
  KvRuntimeRoot* openFromKey(KvFileRepository* store, const char* key);
  int removeFromKey(KvFileRepository* store, const char* key);

  KvFileRepository* m_runtime;
  KvFileRepository* m_monitor;
  int m_markMessageRead = 1;
  // The record of the routing under way: the senders skip what it says went
  // out and add what goes out.
  KvSendJournal* m_journal = nullptr;
};
