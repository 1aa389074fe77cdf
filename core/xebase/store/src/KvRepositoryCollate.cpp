// Collating received workflow files into the store: a work item becomes a
// stored instance built from its graph, a further copy of a stored instance
// is merged into it, a status report updates a status object. Items this
// user already finished with are refused through their grave markers.
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "support/xecommon.h"
#include "xebase/model/KvAgentItem.h"
#include "xebase/foundation/KvArchVersion.h"
#include "xebase/attachments/KvAttachmentRecord.h"
#include "xebase/foundation/KvException.h"
#include "xebase/foundation/KvException32.h"
#include "xebase/attachments/KvFileRecord.h"
#include "xebase/store/src/KvFileRepository.h"
#include "xebase/store/src/KvReceivedFile.h"
#include "xebase/store/KvGraphDictionary.h"
#include "xebase/mail/KvMailMgr.h"
#include "xebase/store/KvMsgMarks.h"
#include "xebase/model/KvOrgStepProperties.h"
#include "xebase/model/KvRTUserProperties.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvRuntimeRootKey.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/model/KvStepData.h"
#include "xebase/model/KvUserStepData.h"
#include "xebase/foundation/KvUtil.h"

namespace {

// A key stored meanwhile by another program is collated again, a few times.
constexpr int kCollateRounds = 3;

CString keyTextOf(const KvRuntimeRootKey& key) {
  CString text;
  key.getKeyString(text);
  return text;
}

// A missing step counts as no report step, so refuse then takes the wording for work items.
bool isReportStep(KvStepData* step) {
  return step && (step->getStepDataType() == KvStepData::REPORT_STEP ||
                  step->getStepDataType() == KvStepData::VISIBLE_REPORT_STEP);
}

void throwRefusal(LONG code) {
  KvTwayGraveMarkerException::shared().throwError("Filerpos", __LINE__, code, TRUE, nullptr);
}

// Writes a file back under its name, unless something took the name
// meanwhile.
void writeNewFile(const CString& path, const std::string& bytes) {
  // CREATE_NEW fails when the name exists, so a file made there meanwhile is not overwritten.
  HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  BOOL whole = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
               written == bytes.size();
  CloseHandle(h);
  // A partly written file is removed, as it could later be taken for a whole one.
  if (!whole) DeleteFileA(path);
}

// Undoes the attachment copies when the item itself could not be stored. The records belong to the
// instance, so this must run while the instance is still alive.
void removeCopies(CObArray& copied) {
  for (int i = 0; i < copied.GetSize(); ++i) static_cast<KvFileRecord*>(copied[i])->removeFile();
  copied.RemoveAll();
}

void runDeliveryAgents(KvRuntimeRoot& instance) {
  if (KvStepData* step = instance.getCurStepData())
    step->getAgentItem().run(&instance, KvAgentItem::EVENT_DELIVERY);
}

bool sameAddress(const KvUserKey* user, const CString& address) {
  return user && user->isSameEmailAddress(address);
}

// The stored graph of a received instance; without graphs travelling apart,
// each instance carries the whole graph, so a copy of it without its run-time
// data stands in. Null when neither is at hand.
KvRuntimeRoot* graphOf(KvGraphDictionary& graphs, KvRuntimeRoot& received) {
  // The key may be dereferenced because KvReceivedFile::read refuses an instance without one. The
  // caller owns the returned graph.
  KvRuntimeRoot* graph = graphs.getGraphWithKey(*received.getDatabaseKey());
  if (!graph && !KvFileRepository::useSeparateGraph()) {
    // The copy is stripped, not the received instance, whose run-time data is still to be merged
    // into the graph.
    graph = static_cast<KvRuntimeRoot*>(deepCopy(&received));
    graph->removeAllRuntimeData();
  }
  return graph;
}

// Why a collate gives nothing.
constexpr const char* kStoreNotRead = "This desktop's store cannot be read.";
constexpr const char* kStoreNotWritten = "This desktop's store cannot be written.";
constexpr const char* kFilesNotSaved = "An attached file cannot be saved in the database directory.";

}  // namespace

// ---- entry points

KvRuntimeRoot* KvFileRepository::inRounds(
    KvReceivedFile& received, const std::function<KvRuntimeRoot*(CFile& files, bool& again)>& round) {
  // Each round gets the attached files from their start, because an earlier round may have read
  // them. A round asks for another by setting again. If the first finds the key stored meanwhile,
  // the second looks the item up afresh and merges into it; if all three ask again, the delivery
  // fails, but not lastingly.
  for (int n = 0; n < kCollateRounds; ++n) {
    bool again = false;
    KvRuntimeRoot* result = round(received.attachedFiles(), again);
    if (!again) return result;
  }
  return fail("Other programs kept storing the item meanwhile.", false);
}

// Notes the reason and returns null, so that callers can leave with it in one statement. The
// lasting flag is set for causes in the file itself or in a finished item, and clear for trouble
// with the store, where a later try may succeed.
KvRuntimeRoot* KvFileRepository::fail(const char* reason, bool lasting) {
  m_failure.reason = reason;
  m_failure.lasting = lasting;
  writeDebugLog(DBG_ERROR, "[FILERPOS] Not collated: %s\r\n", reason);
  return nullptr;
}

KvRuntimeRoot* KvFileRepository::collateObjectFromEmailMsg(CString messageId) {
  // The current time stands in for the receipt time unless the mail call puts another into when.
  LONG received = static_cast<LONG>(std::time(nullptr));
  if (KvRuntimeRoot* collated = getObjectFromMsgId(messageId)) return collated;  // delivered before
  char path[256] = "";
  time_t when = received;
  KvMailMgr mail;
  if (mail.getEmailAttachment(messageId, path, 255, &when) != 0) return nullptr;
  KvRuntimeRoot* result = nullptr;
  try {
    // The attachment was fetched into a file of its own, which is deleted on both ways out, after
    // an exception as well as after a normal return.
    result = getObjectFromFile(path, messageId, static_cast<LONG>(when));
  } catch (...) {
    DeleteFileA(path);
    throw;
  }
  DeleteFileA(path);
  return result;
}

KvRuntimeRoot* KvFileRepository::getObjectFromFile(CString path, CString messageId, LONG receivedTime) {
  // The outcome of an earlier call is cleared first, since both members live in the repository and
  // outlast a single delivery.
  m_failure = Failure();
  m_collated = Collated();
  KvReceivedFile received;
  try {
    // Read: the whole file, once.
    if (!received.read(path)) return fail("The workflow file cannot be opened.", false);
    // Decide: what this store takes of the kind the file is.
    TaskwayFile type = received.type;
    KvRuntimeRoot* result = nullptr;
    if (type == KvWorkflowFile::RT_REASSIGN_NOTICE) {
      result = handleRTReassignNotification(received.notice, messageId);
    } else if (type == KvWorkflowFile::MON_REASSIGN_NOTICE) {
      result = handleMonReassignNotification(received.notice, messageId);
    } else if (!received.isKnown()) {
      return fail("The workflow file is of a kind this program does not know.", true);
    } else if (m_type == MONITOR_REPOSITORY) {
      // Store: each kind merges into what is stored or makes it new.
      if (type == KvWorkflowFile::STATUS || type == KvWorkflowFile::REASSIGNED_STATUS)
        result = collateMonitor(*received.instance, type, received, messageId, receivedTime);
      else
        fail("The workflow file is not a status report.", true);
    } else {
      // fixKeyOfDeliveredTway adapts the received key to this desktop's user and hands back a key
      // through fixed. From then on oldKey owns it, while fixed stays the plain pointer passed to
      // the collating methods.
      KvRuntimeRootKey* fixed = nullptr;
      CString userName;
      std::unique_ptr<KvRuntimeRootKey> oldKey;
      if (type != KvWorkflowFile::WORK_ITEM && type != KvWorkflowFile::REASSIGNED_WORK_ITEM &&
          type != KvWorkflowFile::RESENT_WORK_ITEM) {
        // The result stays null here; the noted failure tells the caller why.
        fail("The workflow file is not a work item.", true);
      } else if (!received.instance->fixKeyOfDeliveredTway(fixed, userName)) {
        fail("The work item is not addressed to this desktop's mail user.", true);
      } else {
        oldKey.reset(fixed);
        KvRuntimeRoot& item = *received.instance;
        if (type == KvWorkflowFile::WORK_ITEM)
          result = collateTaskway(item, fixed, userName, received, messageId, receivedTime);
        else if (type == KvWorkflowFile::REASSIGNED_WORK_ITEM)
          result = addReassignTaskway(item, fixed, userName, received, messageId, receivedTime);
        else
          result = collateResendTaskway(item, fixed, userName, received, messageId, receivedTime);
      }
    }
    // Tell: the in-box, then the delivery agents, once all is stored.
    if (result) {
      // A reason noted on the way no longer counts once there is a result.
      m_failure = Failure();
      tellCollated(*result);
    }
    return result;
  } catch (CException* e) {
    writeDebugLog(DBG_ERROR, "Exception caught in KvFileRepository::getObjectFromFile() : [%s]",
                  e->GetRuntimeClass()->m_lpszClassName);
    // Archive and file exceptions mean that the content did not read and are reported as an
    // unreadable workflow file. Other exceptions of the class library go on to the caller as they
    // are.
    if (e->IsKindOf(RUNTIME_CLASS(CArchiveException)) || e->IsKindOf(RUNTIME_CLASS(CFileException)))
      KvWorkflowFile::throwUnreadable(e);
    throw;
  } catch (KvOdmaException& e) {
    // A document record of the first version asks its document-management
    // system for its name while it is read; a system that fails must not
    // take the delivery program down.
    writeDebugLog(DBG_ERROR, "Exception caught in KvFileRepository::getObjectFromFile() : [KvOdmaException]");
    KvWorkflowFile::throwUnreadable(e);
  }
}

// Uses the flags the collating methods set. A copy kept by keepWithMessage sets neither, so an
// item delivered twice is not announced again. The delivery agents run for ordinary work items
// alone, because only collateTaskway asks for them.
void KvFileRepository::tellCollated(KvRuntimeRoot& result) {
  if (m_collated.stored && result.getDatabaseKey()) refreshViewItem(keyTextOf(*result.getDatabaseKey()));
  if (m_collated.deliveryAgents) runDeliveryAgents(result);
}

// ---- refusals and senders

void KvFileRepository::refuse(KvRuntimeRoot& received, GraveMarkerType state) {
  bool report = isReportStep(received.getCurStepData());
  switch (state) {
    case GRAVE_LIVE: throwRefusal(REFUSE_NO_ROUTING_INFO); break;
    case GRAVE_NOT_DONE: throwRefusal(report ? REFUSE_REPORT_REMOVED : REFUSE_REMOVED); break;
    case GRAVE_DONE: throwRefusal(report ? REFUSE_REPORT_COMPLETED : REFUSE_COMPLETED); break;
    case GRAVE_REASSIGNED: throwRefusal(report ? REFUSE_REPORT_REASSIGNED : REFUSE_REASSIGNED); break;
    case GRAVE_DELEGATED: throwRefusal(report ? REFUSE_REPORT_DELEGATED : REFUSE_DELEGATED); break;
    default: break;
  }
}

// Looks for the message's sender among the originator, the monitors and, if participants is set,
// the workflow's participants. The first match ends the search. When nobody matches, a lasting
// failure is noted and false returned.
bool KvFileRepository::senderMayChange(KvRuntimeRoot& stored, const CString& messageId,
                                       bool participants) {
  if (messageId.IsEmpty()) return true;  // a file this desktop handed over itself
  CString sender;
  KvMailMgr mail;
  auto stranger = [&] {
    fail(participants ? "Its sender is neither the workflow's originator, one of its monitors nor a participant."
                      : "Its sender is neither the workflow's originator nor one of its monitors.",
         true);
    return false;
  };
  // A sender that cannot be found out is treated like one the workflow does not know.
  if (mail.messageSender(messageId, sender) != 0 || sender.IsEmpty()) return stranger();
  if (sameAddress(stored.getOrgUser(), sender)) return true;
  if (KvOrgStepProperties* properties = stored.getOrgStepProp()) {
    KvOwningList<KvObjArray>& monitors = properties->getMonitors();
    for (int i = 0; i < monitors.GetSize(); ++i)
      if (sameAddress(static_cast<KvUserKey*>(monitors[i]), sender)) return true;
  }
  if (!participants) return stranger();
  std::unique_ptr<KvObjArray> all(stored.getAllParticipants());
  for (int i = 0; i < all->GetSize(); ++i)
    if (sameAddress(static_cast<KvUserKey*>(all->GetAt(i)), sender)) return true;
  // Users entered in the workflow's user steps count as well, besides those getAllParticipants
  // gives.
  KvObjArray steps;
  stored.getAllUserStepData(steps);
  for (int s = 0; s < steps.GetSize(); ++s) {
    KvOwningList<KvObjArray>& users = static_cast<KvUserStepData*>(steps[s])->getProperties().getUsers();
    for (int i = 0; i < users.GetSize(); ++i)
      if (sameAddress(static_cast<KvUserKey*>(users[i]), sender)) return true;
  }
  return stranger();
}

// ---- storing what was collated

int KvFileRepository::storeNewInstance(KvRuntimeRoot& instance, KvGraphDictionary* graphs,
                                       const CString& messageId) {
  // Three steps make a delivery complete: the object is saved, its graph entry goes, and the
  // message is recorded. If a later one fails, the earlier ones are taken back. The result is 1
  // when stored, 0 when it failed, and -1 when another program had stored the same key first.
  KvRuntimeRootKey& key = *instance.getDatabaseKey();
  NewEntry entry;
  // Nothing else has been touched yet, so there is nothing to undo. The entry keeps what
  // undoNewObject needs later.
  if (!saveNewObject(instance, FALSE, &entry)) return entry.alreadyStored ? -1 : 0;
  // The instance consumed its graph entry. A graph file no other key uses
  // goes before graph.db stops naming it: a delivery killed in between
  // leaves an entry whose file is gone, which the next delivery of the item
  // takes out, where the other order would leave a file nothing names. Its
  // bytes are kept should the delivery have to be undone.
  CString graphPath, unusedGraph;
  std::string graphBytes;
  // The path is asked for before removeKey forgets it. It is needed again if the entry has to be
  // restored.
  bool hadGraph = graphs && graphs->getGraphFileWithKey(key, graphPath);
  if (graphs) {
    graphs->removeKey(key, &unusedGraph);
    // A graph file whose bytes cannot be read could not be written back, so its name is cleared
    // and the file is left in place.
    if (!unusedGraph.IsEmpty() && !kvReadWholeFile(unusedGraph, graphBytes)) unusedGraph.Empty();
    if (!unusedGraph.IsEmpty()) DeleteFileA(unusedGraph);
    if (!graphs->saveAndUnlockObject()) {
      // The old graph.db still names the file, so the file must be back before the new object is
      // undone.
      if (!unusedGraph.IsEmpty()) writeNewFile(unusedGraph, graphBytes);
      undoNewObject(instance, entry);
      return 0;
    }
  }
  if (!addToMsgDatabase(messageId, key)) {
    // The graph dictionary was saved and unlocked above, so it is loaded again with a lock to put
    // the entry back. Without an entry beforehand, as when the received copy served as its own
    // graph, there is nothing to restore.
    if (hadGraph) {
      if (!unusedGraph.IsEmpty()) writeNewFile(unusedGraph, graphBytes);
      std::unique_ptr<KvGraphDictionary> again(KvGraphDictionary::loadFromFile(TRUE));
      if (again) {
        again->assocGraphFileWithKey(key, graphPath);
        again->saveAndUnlockObject();
      }
    }
    undoNewObject(instance, entry);
    return 0;
  }
  return 1;
}

void KvFileRepository::dropConsumedGraph(KvRuntimeRootKey& key) {
  CString path, unused;
  // The first look takes no lock, so an item without a graph entry, which needs no change, does
  // not hold up other programs.
  std::unique_ptr<KvGraphDictionary> graphs(KvGraphDictionary::loadFromFile(FALSE));
  if (!graphs || !graphs->getGraphFileWithKey(key, path)) return;
  // The dictionary is read afresh under the lock. Another program may have removed the entry since
  // the first look, and removeKey then ends the work.
  graphs.reset(KvGraphDictionary::loadFromFile(TRUE));
  if (!graphs || !graphs->removeKey(key, &unused)) return;
  writeDebugLog(DBG_ERROR, "[FILERPOS] The stored item's graph goes.");
  // Here the file goes after the dictionary is saved. If saving fails, the entry and its file both
  // remain and still match.
  if (graphs->saveAndUnlockObject() && !unused.IsEmpty()) DeleteFileA(unused);
}

// Saves a merged item and records its message, returning 1 when both succeed. The previous
// argument must be a copy made before the merge, as it is written back to path when the message
// cannot be recorded. After a 0 the caller removes the attachment copies.
int KvFileRepository::saveMerged(KvRuntimeRoot& stored, const KvRuntimeRoot& previous,
                                 const CString& path, const CString& messageId) {
  if (!stored.saveAndUnlockObject()) return 0;
  if (addToMsgDatabase(messageId, *stored.getDatabaseKey())) {
    dropConsumedGraph(*stored.getDatabaseKey());
    m_collated.stored = true;
    return 1;
  }
  // The message is not recorded: the stored copy goes back to what it was,
  // so the delivery can be done again.
  const_cast<KvRuntimeRoot&>(previous).saveObject(path);
  return 0;
}

// Builds a new item, copies its attached files and stores it, in that order, so that the stored
// item already refers to files in place. The caller owns the returned item.
KvRuntimeRoot* KvFileRepository::storeBuilt(const Build& build, const ReadFiles& readFiles,
                                            const CString& messageId, bool& again) {
  KvGraphDictionary* graphs = nullptr;
  std::unique_ptr<KvRuntimeRoot> made(build(graphs, again));
  // The dictionary comes back from the build still locked. It is held until storeNewInstance has
  // removed the item's entry, so that no other program uses the same graph meanwhile.
  std::unique_ptr<KvGraphDictionary> graphsHeld(graphs);
  if (!made) return nullptr;
  CObArray copied;
  // The read functions remove their own copies when they fail, so none are left to clear here.
  if (!readFiles(*made, copied)) return fail(kFilesNotSaved, false);
  int stored = storeNewInstance(*made, graphsHeld.get(), messageId);
  if (stored <= 0) removeCopies(copied);
  // With -1 the copies are removed, again becomes true and null is returned without a reason, so
  // inRounds starts over. With 0 the reason is noted and the delivery ends.
  again = stored < 0;
  if (stored == 0) fail(kStoreNotWritten, false);
  if (stored > 0) m_collated.stored = true;
  return stored > 0 ? made.release() : nullptr;
}

// Finds the graph for a received instance and lets make fill it. On success the caller gets the
// graph as the result and the locked dictionary through graphs, and owns both. On the other ways
// out the dictionary is deleted and graphs is null, so the caller cannot delete it twice.
KvRuntimeRoot* KvFileRepository::fromGraph(KvRuntimeRoot& received, const char* caller, const char* graphName,
                                           KvGraphDictionary*& graphs, bool& again, const MakeFromGraph& make,
                                           const Refusal& refusal) {
  again = false;
  graphs = KvGraphDictionary::loadFromFile(TRUE);
  if (!graphs) return fail("This desktop's graph database cannot be read.", false);
  KvRuntimeRoot* graph = nullptr;
  try {
    graph = graphOf(*graphs, received);
    if (graph) {
      writeDebugLog(DBG_ERROR, "[FILERPOS] Got %s graph.", graphName);
      // When make declines, it has noted the reason itself, so only the two objects are cleaned
      // up.
      if (make(*graph)) return graph;
      delete graph;
      delete graphs;
      graphs = nullptr;
      return nullptr;
    }
    writeDebugLog(DBG_ERROR, "[FILERPOS] Don't have %s graph.", graphName);
    delete graphs;
    graphs = nullptr;
    GraveMarkerType state = getGraveMarker(*received.getDatabaseKey());
    int exists = 0;
    // Another program stored the item since it was looked up.
    if (state == GRAVE_LIVE && objectExist(*received.getDatabaseKey(), exists) && exists) {
      again = true;
      return nullptr;
    }
    // The refusal throws for the states it has a code for. The return below serves the others, and
    // treats an unreadable store as passing but a finished item as lasting.
    refusal(state);
    return fail(state == GRAVE_UNKNOWN ? kStoreNotRead : "This desktop is finished with the item.", state != GRAVE_UNKNOWN);
  } catch (CException* e) {
    writeDebugLog(DBG_ERROR, "Exception caught in KvFileRepository::%s() : [%s]", caller,
                  e->GetRuntimeClass()->m_lpszClassName);
    delete graphs;
    graphs = nullptr;
    // The graph is still null if the exception came before it was found, and deleting null does
    // nothing.
    delete graph;
    throw;
  }
}

// ---- work items

KvRuntimeRoot* KvFileRepository::collateTaskway(KvRuntimeRoot& received, KvRuntimeRootKey* oldKey,
                                                const CString& userName, KvReceivedFile& content,
                                                const CString& messageId, LONG receivedTime) {
  return inRounds(content, [&](CFile& file, bool& again) -> KvRuntimeRoot* {
    KvRuntimeRoot* found = nullptr;
    GraveMarkerType answer = GRAVE_UNKNOWN;
    CString path;
    // A true result with no object means the store was read but holds no such item; answer then
    // tells from the grave marker what became of it. The object is asked for with a lock, since it
    // may be changed and saved below.
    if (!getObject(*received.getDatabaseKey(), found, TRUE, answer, &path)) return fail(kStoreNotRead, false);
    std::unique_ptr<KvRuntimeRoot> stored(found);
    if (stored) {
      writeDebugLog(DBG_ERROR, "[FILERPOS] Collate to existing workflow.");
      writeDebugLog(DBG_ERROR, "[FILERPOS] Collate previous snapshot.");
      // This copy is taken before the first change, because saveMerged may have to restore it.
      std::unique_ptr<KvRuntimeRoot> previous(static_cast<KvRuntimeRoot*>(deepCopy(stored.get())));
      // The key must be set before the attachments are read: saveRuntimeAttachments takes the
      // snapshot it names as the one the files belong to.
      stored->setPrevSnapShotKey(received.getPrevSnapShotKey());
      stored->copyAllRuntimeData(received);
      CObArray copied;
      if (!saveRuntimeAttachments(*stored, file, copied)) return fail(kFilesNotSaved, false);
      if (!saveMerged(*stored, *previous, path, messageId)) {
        removeCopies(copied);
        return fail(kStoreNotWritten, false);
      }
      // Set only after the merge is stored, so a failed delivery starts no agents.
      m_collated.deliveryAgents = true;
      return stored.release();
    }
    KvRuntimeRoot* made = storeNewTaskway(
        received, answer, oldKey, userName, receivedTime,
        [&](KvRuntimeRoot& item, CObArray& copied) {
          if (answer == GRAVE_NOT_DONE) {
            // This user removed an earlier copy without finishing it.
            if (KvSnapShot* snapshot = item.getCurSnapShot()) snapshot->setState(KvSnapShot::OPEN);
            item.orphan(TRUE);
          }
          return saveRuntimeAttachments(item, file, copied) != 0;
        },
        messageId, again);
    if (made) m_collated.deliveryAgents = true;
    return made;
  });
}

KvRuntimeRoot* KvFileRepository::addReassignTaskway(KvRuntimeRoot& received, KvRuntimeRootKey* oldKey,
                                                    const CString& userName, KvReceivedFile& content,
                                                    const CString& messageId, LONG receivedTime) {
  return inRounds(content, [&](CFile& file, bool& again) -> KvRuntimeRoot* {
    KvRuntimeRoot* found = nullptr;
    GraveMarkerType answer = GRAVE_UNKNOWN;
    // No path is asked for, because a stored item is not merged here and so never has to be
    // restored.
    if (!getObject(*received.getDatabaseKey(), found, TRUE, answer)) return fail(kStoreNotRead, false);
    std::unique_ptr<KvRuntimeRoot> stored(found);
    if (stored) {
      // The item is here already: only the message is recorded.
      return keepWithMessage(std::move(stored), messageId);
    }
    return storeNewTaskway(
        received, answer, oldKey, userName, receivedTime,
        [&](KvRuntimeRoot& item, CObArray& copied) { return saveReassignAttachments(item, file, copied) != 0; },
        messageId, again);
  });
}

KvRuntimeRoot* KvFileRepository::collateResendTaskway(KvRuntimeRoot& received, KvRuntimeRootKey* oldKey,
                                                      const CString& userName, KvReceivedFile& content,
                                                      const CString& messageId, LONG receivedTime) {
  // Gathers the run-time users at the leaves of the steps before the current one, whose snapshots
  // the resent files may belong to. Without a current step the list stays empty.
  auto leavesBefore = [](KvRuntimeRoot& instance, KvObjArray& users) {
    KvStepData* step = instance.getCurStepData();
    if (!step) return;
    std::unique_ptr<KvObjArray> sources(step->prevSteps());
    for (int s = 0; s < sources->GetSize(); ++s) {
      auto* source = static_cast<KvBaseStepData*>(sources->GetAt(s));
      if (source->IsKindOf(RUNTIME_CLASS(KvStepData)))
        static_cast<KvStepData*>(source)->getAllLeafRTUsers(users, 0);
    }
  };
  return inRounds(content, [&](CFile& file, bool& again) -> KvRuntimeRoot* {
    KvRuntimeRoot* found = nullptr;
    GraveMarkerType answer = GRAVE_UNKNOWN;
    CString path;
    if (!getObject(*received.getDatabaseKey(), found, TRUE, answer, &path)) return fail(kStoreNotRead, false);
    std::unique_ptr<KvRuntimeRoot> stored(found);
    if (stored) {
      KvRTUserProperties* current = stored->getCurRuntimeUser();
      // An item that was reassigned to its current user is not merged with the resent copy; only
      // the message is recorded.
      if (current && current->isReassignedUser()) {
        return keepWithMessage(std::move(stored), messageId);
      }
      std::unique_ptr<KvRuntimeRoot> previous(static_cast<KvRuntimeRoot*>(deepCopy(stored.get())));
      // Comparing the users before and after the merge shows whose data is new. If before holds A
      // and after holds A and B, fresh holds B alone: B's files are saved, while the files of A's
      // snapshot, already known, are passed over.
      KvObjArray before, after, fresh;
      leavesBefore(*stored, before);
      stored->copyAllRuntimeData(received);
      leavesBefore(*stored, after);
      for (int i = 0; i < after.GetSize(); ++i)
        if (!before.find(after[i])) fresh.Add(after[i]);
      CObArray copied;
      if (!saveResendRuntimeAttachments(*stored, fresh, file, copied)) return fail(kFilesNotSaved, false);
      if (!saveMerged(*stored, *previous, path, messageId)) {
        removeCopies(copied);
        return fail(kStoreNotWritten, false);
      }
      return stored.release();
    }
    return storeNewTaskway(
        received, answer, oldKey, userName, receivedTime,
        [&](KvRuntimeRoot& item, CObArray& copied) {
          if (KvSnapShot* snapshot = item.getCurSnapShot()) snapshot->setState(KvSnapShot::OPEN);
          item.orphan(TRUE);
          KvObjArray users;
          // A new item has nothing to compare with, so all the users found may receive files.
          leavesBefore(item, users);
          return saveResendRuntimeAttachments(item, users, file, copied) != 0;
        },
        messageId, again);
  });
}

KvRuntimeRoot* KvFileRepository::storeNewTaskway(KvRuntimeRoot& received, GraveMarkerType answer,
                                                 KvRuntimeRootKey* oldKey, const CString& userName,
                                                 LONG receivedTime, const ReadFiles& readFiles,
                                                 const CString& messageId, bool& again) {
  // An item may be built if it has no grave marker or if the user removed it unfinished. For other
  // states refuse throws the matching refusal, and the plain null return remains for a state it
  // has no code for.
  if (answer != GRAVE_LIVE && answer != GRAVE_NOT_DONE) {
    refuse(received, answer);
    return nullptr;
  }
  return storeBuilt(
      [&](KvGraphDictionary*& graphs, bool& meanwhile) {
        return createTaskwayObject(received, oldKey, userName, receivedTime, graphs, meanwhile);
      },
      readFiles, messageId, again);
}

KvRuntimeRoot* KvFileRepository::keepWithMessage(std::unique_ptr<KvRuntimeRoot> stored,
                                                 const CString& messageId) {
  // The item was not changed, so the lock is given up without saving. Recording the message lets a
  // repeated delivery find the item at once by its message id.
  stored->unlockObject();
  if (!addToMsgDatabase(messageId, *stored->getDatabaseKey())) return fail(kStoreNotWritten, false);
  dropConsumedGraph(*stored->getDatabaseKey());
  return stored.release();
}

KvRuntimeRoot* KvFileRepository::createTaskwayObject(KvRuntimeRoot& received, KvRuntimeRootKey* oldKey,
                                                     const CString& userName, LONG receivedTime,
                                                     KvGraphDictionary*& graphs, bool& again) {
  return fromGraph(
      received, "createTaskwayObject", "workflow", graphs, again,
      [&](KvRuntimeRoot& graph) {
        // The snapshot keys come from the received copy, since the graph is the workflow without a
        // run and does not know which step was reached.
        graph.setPrevSnapShotKey(received.getPrevSnapShotKey());
        graph.setCurSnapShotKey(received.getCurSnapShotKey());
        graph.copyAllRuntimeData(received);
        // This comes after the merge, so that the data for this desktop's user is made on top of
        // the received run-time data. The user key from before the correction goes along when
        // there is one.
        graph.createCurRuntimeData(oldKey ? &oldKey->getUserKey() : nullptr, userName,
                                   CTime(static_cast<time_t>(receivedTime)));
        return true;
      },
      [&](GraveMarkerType state) { refuse(received, state); });
}

// ---- status objects

KvRuntimeRoot* KvFileRepository::collateMonitor(KvRuntimeRoot& received, TaskwayFile type, KvReceivedFile& content,
                                                const CString& messageId, LONG receivedTime) {
  return inRounds(content, [&](CFile& file, bool& again) -> KvRuntimeRoot* {
    KvRuntimeRoot* found = nullptr;
    GraveMarkerType answer = GRAVE_UNKNOWN;
    CString path;
    if (!getObject(*received.getDatabaseKey(), found, TRUE, answer, &path)) return fail(kStoreNotRead, false);
    std::unique_ptr<KvRuntimeRoot> stored(found);
    if (stored) {
      // The sender is checked before anything is changed, so a declined report only has to unlock
      // the object.
      if (!senderMayChange(*stored, messageId, true)) {
        writeDebugLog(DBG_ERROR, "[FILERPOS] A status report from a sender the workflow does not know is ignored.");
        stored->unlockObject();
        return nullptr;
      }
      KvSnapShot* reported = stored->getSnapShot(received.getPrevSnapShotKey());
      // A snapshot that is no longer open already has its report. The stored object is returned
      // unchanged and without the stored flag, so the repetition is not announced.
      if (reported && reported->getState() != KvSnapShot::OPEN) {
        stored->unlockObject();
        return stored.release();  // reported before
      }
      std::unique_ptr<KvRuntimeRoot> previous(static_cast<KvRuntimeRoot*>(deepCopy(stored.get())));
      // An open snapshot reported again is replaced; its files go once the
      // new report is stored.
      std::vector<CString> replacedFiles;
      if (reported) {
        // The names are noted now because taking the snapshot from its user below drops the
        // records. Only files kept in the database are listed; a record pointing elsewhere leaves
        // its file alone.
        for (int i = 0; i < reported->getAttachments().GetSize(); ++i) {
          KvAttachmentRecord* record = reported->getAttachment(i);
          if (record->isFileRecord() && static_cast<KvFileRecord*>(record)->isDbFile())
            replacedFiles.push_back(static_cast<KvFileRecord*>(record)->getDbFileName());
        }
        if (KvRTUserProperties* user = stored->getRuntimeUser(received.getPrevSnapShotKey()))
          user->setSnapShot(nullptr);
      }
      stored->copyAllRuntimeData(received);
      // Completion is kept once reached: a late report from a copy not yet completed does not
      // reopen the status object.
      bool completes = stored->isCompleted() || received.isCompleted();
      if (completes) stored->completed(TRUE);
      if (KvSnapShot* done = received.getPrevSnapShot()) stored->setCompletedTime(done->getDoneTime());
      KvSnapShotKey prevKey = received.getPrevSnapShotKey();
      // A reassigned status is filed under the placeholder form of the user's key, so the previous
      // snapshot looked up for the attachments is the reassigned one.
      if (type == KvWorkflowFile::REASSIGNED_STATUS) prevKey.getUserKey().setReassignPlaceHolder(TRUE);
      stored->setPrevSnapShotKey(prevKey);
      CObArray copied;
      if (!saveMonitorAttachments(*stored, file, copied)) return fail(kFilesNotSaved, false);
      if (!saveMerged(*stored, *previous, path, messageId)) {
        removeCopies(copied);
        return fail(kStoreNotWritten, false);
      }
      for (const CString& gone : replacedFiles) {
        // Copies may have been made read-only, and Windows does not delete a file with that
        // attribute.
        SetFileAttributesA(gone, FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(gone);
      }
      if (completes) kvMarkMsgAsComplete(keyTextOf(*stored->getDatabaseKey()));
      return stored.release();
    }
    // A completed status object has its own refusal. The check below turns the remaining finished
    // states into a lasting failure.
    if (answer == GRAVE_DONE) throwRefusal(REFUSE_STATUS_COMPLETED);
    if (answer != GRAVE_LIVE && answer != GRAVE_NOT_DONE)
      return fail("This desktop is finished with the status object.", true);
    return storeBuilt(
        [&](KvGraphDictionary*& graphs, bool& meanwhile) {
          return createMonitorObject(received, receivedTime, messageId, graphs, meanwhile);
        },
        [&](KvRuntimeRoot& status, CObArray& copied) {
          // The user removed this status object before it was done, so it comes back as not
          // completed and marked as an orphan.
          if (answer == GRAVE_NOT_DONE) {
            status.completed(FALSE);
            status.orphan(TRUE);
          }
          return saveMonitorAttachments(status, file, copied) != 0;
        },
        messageId, again);
  });
}

// Builds a status object from the graph through fromGraph. Unlike createTaskwayObject, its make
// step can decline, which ends the delivery with the reason senderMayChange noted.
KvRuntimeRoot* KvFileRepository::createMonitorObject(KvRuntimeRoot& received, LONG receivedTime,
                                                     const CString& messageId, KvGraphDictionary*& graphs,
                                                     bool& again) {
  return fromGraph(
      received, "createMonitorObject", "monitor", graphs, again,
      [&](KvRuntimeRoot& graph) {
        // The sender is checked against the workflow as this desktop holds
        // it, before the received copy is merged in: run-time users written
        // into the copy itself do not make its sender a participant.
        if (!senderMayChange(graph, messageId, true)) {
          writeDebugLog(DBG_ERROR, "[FILERPOS] A status report from a sender the workflow does not know is ignored.");
          return false;
        }
        graph.setReceivedTimeStamp(CTime(static_cast<time_t>(receivedTime)));
        graph.copyAllRuntimeData(received);
        // The previous snapshot key names the reported snapshot, which saveMonitorAttachments
        // needs to place the files.
        graph.setPrevSnapShotKey(received.getPrevSnapShotKey());
        return true;
      },
      [&](GraveMarkerType state) {
        // States without a case here, such as a reassigned or delegated item, return to fromGraph,
        // which notes the failure.
        if (state == GRAVE_LIVE) throwRefusal(REFUSE_NO_ROUTING_INFO);
        if (state == GRAVE_NOT_DONE) throwRefusal(REFUSE_STATUS_REMOVED);
        if (state == GRAVE_DONE) throwRefusal(REFUSE_STATUS_COMPLETED);
      });
}
