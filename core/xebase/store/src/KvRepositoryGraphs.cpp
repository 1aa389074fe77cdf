// Graphs, reassign and resend graphs and routing information: what a
// desktop keeps of a workflow before its work items arrive.
#include <memory>
#include <set>

#include "support/xecommon.h"
#include "xebase/foundation/KvArchVersion.h"
#include "xebase/store/KvDbDictionaries.h"
#include "xebase/model/KvEMailUserInfo.h"
#include "xebase/foundation/KvException.h"
#include "xebase/foundation/KvException32.h"
#include "xebase/store/src/KvFileRepository.h"
#include "xebase/store/KvStoreHost.h"
#include "xebase/store/KvGraphDictionary.h"
#include "xebase/model/KvRTUserProperties.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvRuntimeRootKey.h"
#include "xebase/store/KvUserDBDictionary.h"

namespace {

// Takes in a received workflow file and files its content by the type given in its head. The three
// graph methods share one order: lock the graph dictionary, note the files it names, add the
// graph, save. Routing information goes to the runtime repository instead, which updates the graph
// dictionary first and then the current user's stored items of the same workflow. The int results
// are 1 for done and 0 for failed. An exception while reading ends in throwUnreadable(), except
// for an archive version error, which gives 0.
constexpr int kArchiveBuffer = 4096;

// The graph files a dictionary names.
std::set<CString> graphFiles(const KvGraphDictionary& graphs) {
  CStringArray files;
  graphs.getAllGraphFiles(files);
  std::set<CString> named;
  for (int i = 0; i < files.GetSize(); ++i) named.insert(files[i]);
  return named;
}

// Saves the dictionary a graph was added to. When the save fails, a graph
// file made for it goes again: no file stays that the dictionary does not
// name.
int saveAddedGraph(KvGraphDictionary& graphs, const std::set<CString>& before, const char* saved) {
  // The names are taken after the add and before saveAndUnlockObject() gives up the lock. With
  // before = {a, b} and made = {a, b, c}, a failed save deletes only c, since a and b were named
  // before this graph came.
  std::set<CString> made = graphFiles(graphs);
  int result = graphs.saveAndUnlockObject();
  writeDebugLog(DBG_ERROR, "%s", saved);
  if (result) return 1;
  for (const CString& file : made)
    if (!before.count(file)) DeleteFileA(file);
  return 0;
}

}  // namespace

int KvFileRepository::collateGraphFromFile(CString path) {
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) {
    writeDebugLog(DBG_ERROR, "KvFileRepository::collateGraphFromFile() ERROR - Unable to open graph file.");
    return 0;
  }
  std::unique_ptr<KvArchVersion> stamp;
  std::unique_ptr<KvRuntimeRoot> graph;
  CArchive ar(&file, CArchive::load, kArchiveBuffer);
  try {
    TaskwayFile type = KvWorkflowFile::loadHead(ar, stamp);
    // Stays 0 for a type that no branch below takes, so such a file counts as not collated.
    int result = 0;
    if (type == KvWorkflowFile::ROUTING_INFO) {
      KvWorkflowFile::RoutingInfo routing;
      routing.load(ar);
      // The runtime repository does this whatever the type of this one, because addRoutingInfo()
      // goes on to stored items only when m_type is RUNTIME_REPOSITORY.
      std::unique_ptr<KvFileRepository> runtime(getRuntimeRepository());
      result = runtime->addRoutingInfo(*routing.key, *routing.tree);
    } else if (type == KvWorkflowFile::GRAPH || type == KvWorkflowFile::REASSIGN_GRAPH ||
               type == KvWorkflowFile::RESEND_GRAPH) {
      graph.reset(KvWorkflowFile::loadInstance(ar));
      if (type == KvWorkflowFile::GRAPH) {
        // Only a GRAPH carries a recipient, written by pack() straight after the graph, so it has
        // to be read in that order and from the same archive.
        CString recipient;
        ar >> recipient;
        result = collateGraphObject(*graph, recipient);
      } else if (type == KvWorkflowFile::REASSIGN_GRAPH) {
        result = collateReassignGraphObject(*graph);
      } else {
        result = collateResendGraphObject(*graph);
      }
    }
    ar.Close();
    file.Close();
    return result;
  } catch (CException* e) {
    writeDebugLog(DBG_ERROR, "Exception caught in KvFileRepository::collateGraphFromFile() : [%s]",
                  e->GetRuntimeClass()->m_lpszClassName);
    // Abort() closes without throwing and detaches the archive from the file, so the destructors
    // that run later cannot raise a second exception. The archive goes first because it still
    // refers to the file.
    ar.Abort();
    file.Abort();
    if (e->IsKindOf(RUNTIME_CLASS(KvArchVersionException))) return 0;
    KvWorkflowFile::throwUnreadable(e);
  } catch (KvOdmaException& e) {
    writeDebugLog(DBG_ERROR, "Exception caught in KvFileRepository::collateGraphFromFile() : [KvOdmaException]");
    ar.Abort();
    file.Abort();
    KvWorkflowFile::throwUnreadable(e);
  }
}

int KvFileRepository::collateGraphObject(KvRuntimeRoot& graph, const char* recipient) {
  std::unique_ptr<KvGraphDictionary> graphs(KvGraphDictionary::loadFromFile(TRUE));
  if (!graphs) {
    writeDebugLog(DBG_ERROR, "KvFileRepository::collateGraphObject() ERROR - Unable to lock the graph dictionary.");
    return 0;
  }
  std::set<CString> before = graphFiles(*graphs);
  // Leaving here skips the save, so the dictionary on disk stays as it was.
  if (!graphs->addTaskwayGraph(graph, recipient)) return 0;
  return saveAddedGraph(*graphs, before, "[FILERPOS] Save workflow graph.");
}

int KvFileRepository::collateReassignGraphObject(KvRuntimeRoot& graph) {
  std::unique_ptr<KvGraphDictionary> graphs(KvGraphDictionary::loadFromFile(TRUE));
  if (!graphs) return 0;
  std::set<CString> before = graphFiles(*graphs);
  if (!graphs->addReassignGraph(graph)) return 0;
  return saveAddedGraph(*graphs, before, "[FILERPOS] Save reassigned workflow graph.");
}

int KvFileRepository::collateResendGraphObject(KvRuntimeRoot& graph) {
  KvRuntimeRootKey* key = graph.getDatabaseKey();
  KvEMailUserInfo me;
  if (!key || !KvStoreHost::get().currentUser(me)) return 0;
  // The key is put under the current user's address before the marker lookup, so the answer
  // concerns this user's item and not that of the user the key arrived with.
  key->getUserKey().setEmailAddress(me.getEmailAddress());
  std::unique_ptr<KvFileRepository> runtime(getRuntimeRepository());
  GraveMarkerType state = runtime->getGraveMarker(*key);
  // Only an item that is live or was removed unfinished still needs the graph. GRAVE_DONE, for
  // example, returns 1 with the dictionary untouched, as there is nothing left to do, while
  // GRAVE_UNKNOWN returns 0 because the state could not be learned.
  if (state != GRAVE_LIVE && state != GRAVE_NOT_DONE) return state == GRAVE_UNKNOWN ? 0 : 1;
  // The graph is wanted: not storing it is a failure, not a success.
  std::unique_ptr<KvGraphDictionary> graphs(KvGraphDictionary::loadFromFile(TRUE));
  if (!graphs) return 0;
  std::set<CString> before = graphFiles(*graphs);
  if (!graphs->addResendGraph(graph)) return 0;
  return saveAddedGraph(*graphs, before, "[FILERPOS] Save resent workflow graph.");
}

int KvFileRepository::addRoutingInfo(KvRuntimeRootKey& key, KvRTUserProperties& tree) {
  std::unique_ptr<KvGraphDictionary> graphs(KvGraphDictionary::loadFromFile(TRUE));
  if (!graphs) {
    writeDebugLog(DBG_ERROR, "KvFileRepository::addRoutingInfo() ERROR - Unable to lock the graph dictionary.");
    return 0;
  }
  // A false answer is no error: there is nothing to save then, and the stored items are still
  // tried below.
  if (graphs->addRoutingInfo(key, tree)) {
    if (!graphs->saveAndUnlockObject()) return 0;
    writeDebugLog(DBG_ERROR, "[FILERPOS] Save routing information in workflow graph.");
  }
  // The dictionary object is dropped here so that it is not kept while addRoutingInfoToRepos()
  // locks and saves one workflow after another.
  graphs.reset();
  // Items of the workflow stored here already learn it too, also when no
  // graph of the workflow is kept any more (each item consumed its graph).
  if (m_type != RUNTIME_REPOSITORY) return 1;
  return addRoutingInfoToRepos(key, tree);
}

int KvFileRepository::addRoutingInfoToRepos(KvRuntimeRootKey& key, KvRTUserProperties& tree) {
  CString user;
  getCurUserID(user);
  if (user.IsEmpty()) return 0;
  // Loaded without a lock, since the dictionary is only read for names; each matching workflow is
  // locked on its own below.
  std::unique_ptr<KvDbDictionaries> store(loadDictionaries(FALSE));
  if (!store) return 0;
  KvUserDBDictionary* dictionary = store->getDictionary(user);
  for (POSITION p = dictionary->getStartPosition(); p;) {
    CString text, name;
    dictionary->getNext(p, text, name);
    std::unique_ptr<KvRuntimeRootKey> entry(KvRuntimeRootKey::getKeyFromKeyStr(text));
    // Entries whose key text does not parse, or that belong to another workflow, are passed over
    // and do not affect the result.
    if (!entry || !entry->isFromSameTwayProcess(key)) continue;
    std::unique_ptr<KvRuntimeRoot> instance(KvRuntimeRoot::loadFromFile(getDBPath() + name, TRUE));
    if (!instance) {
      writeDebugLog(DBG_ERROR, "KvFileRepository::addRoutingInfoToRepos() ERROR - Unable to lock the workflow.");
      return 0;
    }
    instance->addRoutingInfo(key.getStepIndex(), tree);
    // The first failure ends the walk with 0. Items saved before it keep the new routing
    // information, so a repeated call meets them again.
    if (!instance->saveAndUnlockObject()) return 0;
  }
  return 1;
}
