/*
 * Maps the text of a workflow key to the path of a graph file, so several keys can share one file
 * on disk. Key changes stay in memory: a caller loads the map with loadFromFile, edits it and
 * calls saveAndUnlockObject to keep the result. Graph files, in contrast, are written and deleted
 * at once. Before a file that has been in the map is deleted, the remaining keys are searched for
 * its path, because another key may still need it.
 */
#include "xebase/store/KvGraphDictionary.h"
#include "xebase/store/KvStoreHost.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/xecommon.h"
#include "xebase/store/KvDbDictionaries.h"
#include "xebase/model/KvEMailUserInfo.h"
#include "xebase/store/src/KvFileRepository.h"
#include "xebase/foundation/KvModelArchive.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvRuntimeRootKey.h"
#include "xebase/model/KvStepData.h"
#include "xebase/foundation/KvStoreNames.h"
#include "xebase/store/KvUserDBDictionary.h"

IMPLEMENT_SERIAL(KvGraphDictionary, CObject, 0)

namespace {

const KvDictionaryReports kReports = {"lock graph db file error: ", false, false, false, nullptr};

// A directory also counts as existing, and any failure to read the attributes counts as missing.
bool fileExists(const CString& path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

KvGraphDictionary::KvGraphDictionary() : m_version(CLASS_VERSION) {}

KvGraphDictionary::~KvGraphDictionary() = default;

CString KvGraphDictionary::getGraphDictFile() {
  return KvFileRepository::getDatabasePath() + kvStoreText(IDS_GRAPH_DB);
}

CString KvGraphDictionary::getFileExtension() { return kvStoreText(IDS_EXT_GRAPHFILE); }

KvGraphDictionary* KvGraphDictionary::loadFromFile(int lock) {
  KvDictionaryLock held;
  auto* object = static_cast<KvGraphDictionary*>(
      kvLoadDictionary(getGraphDictFile(), RUNTIME_CLASS(KvGraphDictionary), lock, held, kReports));
  // The lock moves into the object because saveAndUnlockObject works through m_lock, long after
  // this local has gone.
  if (object) object->m_lock.take(held);
  return object;
}

int KvGraphDictionary::saveAndUnlockObject() { return m_lock.saveAndUnlock(this, kReports); }

// Map lookups are case-sensitive, so every access by key goes through this upper-case form; an
// entry stored under raw key text could be missed.
CString KvGraphDictionary::keyText(const KvRuntimeRootKey& key) {
  CString text;
  key.getKeyString(text);
  text.MakeUpper();
  return text;
}

void KvGraphDictionary::assocGraphFileWithKey(const KvRuntimeRootKey& key, const CString& path) {
  m_files.SetAt(keyText(key), path);
}

BOOL KvGraphDictionary::getGraphFileWithKey(const KvRuntimeRootKey& key, CString& path) const {
  return m_files.Lookup(keyText(key), path);
}

// The map is indexed by key, so finding a path takes a full scan. The comparison is exact: the
// same file spelled in another case does not match.
BOOL KvGraphDictionary::fileAssocWithAKey(const CString& path) const {
  for (POSITION p = m_files.GetStartPosition(); p;) {
    CString key, file;
    m_files.GetNextAssoc(p, key, file);
    if (std::strcmp(file, path) == 0) return TRUE;
  }
  return FALSE;
}

// With keys A and B on one file, removing A leaves the file alone; removing B then deletes it, or
// hands its path to the caller through unusedFile. An empty unusedFile means there is nothing to
// clean up, either because the key was unknown or because the file is still shared.
BOOL KvGraphDictionary::removeKey(const KvRuntimeRootKey& key, CString* unusedFile) {
  CString text = keyText(key);
  CString path;
  if (unusedFile) unusedFile->Empty();
  if (!m_files.Lookup(text, path)) return FALSE;
  // Must come before the scan below, which would otherwise find this very entry and keep the file
  // forever.
  m_files.RemoveKey(text);
  if (!fileAssocWithAKey(path)) {
    if (unusedFile)
      *unusedFile = path;
    else
      DeleteFileA(path);
  }
  return TRUE;
}

KvRuntimeRoot* KvGraphDictionary::getGraphWithKey(const KvRuntimeRootKey& key) {
  CString path;
  if (!getGraphFileWithKey(key, path)) return nullptr;
  // An entry whose file has vanished is dropped here, so even this getter can change the map.
  if (!fileExists(path)) {
    m_files.RemoveKey(keyText(key));
    return nullptr;
  }
  KvRuntimeRoot* graph = KvRuntimeRoot::loadFromFile(path);
  // The file may serve several keys, so the graph is told which one it was opened for.
  if (graph) graph->setDatabaseKey(key);
  return graph;
}

// Names the file after the current time in hexadecimal: second 1000000000 gives 3b9aca00 plus the
// extension. On failure path comes back empty and no half-written file is left behind.
BOOL KvGraphDictionary::createGraphFile(KvRuntimeRoot& graph, CString& path) {
  CString name;
  name.Format("%lx.%s", static_cast<unsigned long>(CTime::GetCurrentTime().GetTime()),
              static_cast<const char*>(getFileExtension()));
  try {
    KvFileRepository::createDbFile(name, path);
  } catch (CException* e) {
    e->Delete();
    path.Empty();
    return FALSE;
  }
  if (graph.saveObject(path)) return TRUE;
  DeleteFileA(path);  // the name reserved for it
  path.Empty();
  return FALSE;
}

// Stores one graph file for all of the recipient's keys. TRUE does not prove that something was
// stored: it is also the answer when the recipient has no keys or all of them are finished.
BOOL KvGraphDictionary::addTaskwayGraph(KvRuntimeRoot& graph, const char* recipient) {
  KvEMailUserInfo me;
  if (!KvStoreHost::get().currentUser(me)) return FALSE;
  KvObjArray keys;
  graph.getDatabaseKeys(recipient, keys);
  // Runs cleanAll on every way out, including the early returns below.
  struct Cleanup {
    KvObjArray& keys;
    ~Cleanup() { keys.cleanAll(); }
  } cleanup{keys};
  if (keys.GetSize() == 0) return TRUE;

  // The store's index tells which keys still wait for their work item. One
  // that cannot be read stores nothing, and says so.
  std::unique_ptr<KvDbDictionaries> store(KvDbDictionaries::loadRuntime(FALSE));
  if (!store) return FALSE;

  CString path;
  // A file already held under any of these keys is reused for the rest; the loop stops at the
  // first one that exists on disk.
  for (int i = 0; i < keys.GetSize() && path.IsEmpty(); ++i) {
    CString found;
    if (getGraphFileWithKey(*static_cast<KvRuntimeRootKey*>(keys[i]), found) && fileExists(found))
      path = found;
  }
  if (path.IsEmpty() && !createGraphFile(graph, path)) return FALSE;

  KvUserDBDictionary* user = store->getDictionary(me.getEmailAddress());
  bool associated = false;
  for (int i = 0; i < keys.GetSize(); ++i) {
    auto* key = static_cast<KvRuntimeRootKey*>(keys[i]);
    CString text, file;
    key->getKeyString(text);
    // Reset for each key, so one for which lookup sets no state counts as live and gets the graph.
    GraveMarkerType state = GRAVE_LIVE;
    user->lookup(text, file, state, CString());
    if (state == GRAVE_LIVE) {
      assocGraphFileWithKey(*key, path);
      associated = true;
    }
  }
  // Every key of the recipient is finished here: the graph is not wanted.
  if (!associated && !fileAssocWithAKey(path)) DeleteFileA(path);
  return TRUE;
}

BOOL KvGraphDictionary::addReassignGraph(KvRuntimeRoot& graph) {
  KvEMailUserInfo me;
  KvRuntimeRootKey* key = graph.getDatabaseKey();
  if (!key || !KvStoreHost::get().currentUser(me)) return FALSE;
  // The key must carry the current user's address before its text is taken, since both the store
  // lookup and the new association depend on it.
  key->getUserKey().setEmailAddress(me.getEmailAddress());
  std::unique_ptr<KvDbDictionaries> store(KvDbDictionaries::loadRuntime(FALSE));
  if (!store) return FALSE;
  CString text, file;
  key->getKeyString(text);
  GraveMarkerType state = GRAVE_LIVE;
  if (store->getDictionary(me.getEmailAddress())->lookup(text, file, state, CString()) &&
      state != GRAVE_NOT_DONE)
    return TRUE;  // the item is here, or finished with
  CString path;
  if (getGraphFileWithKey(*key, path) && fileExists(path)) return TRUE;
  if (!createGraphFile(graph, path)) return FALSE;
  assocGraphFileWithKey(*key, path);
  return TRUE;
}

// Passes the routing tree to each graph of the same process, then drops the keys whose own step is
// still idle in the updated graph. Returns TRUE once at least one graph was loaded and updated.
BOOL KvGraphDictionary::addRoutingInfo(const KvRuntimeRootKey& key, KvRTUserProperties& tree) {
  // Each graph file once, by path; the keys whose step was not reached.
  std::map<std::string, std::unique_ptr<KvRuntimeRoot>> graphs;
  std::vector<CString> unreached;
  bool found = false;
  for (POSITION p = m_files.GetStartPosition(); p;) {
    CString text, path;
    m_files.GetNextAssoc(p, text, path);
    std::unique_ptr<KvRuntimeRootKey> entry(KvRuntimeRootKey::getKeyFromKeyStr(text));
    if (!entry || !entry->isFromSameTwayProcess(key)) continue;
    std::string at = static_cast<const char*>(path);
    auto loaded = graphs.find(at);
    // If three keys share a file, the tree is added once, on the first; the other two only check
    // their step in the graph kept here.
    if (loaded == graphs.end()) {
      KvRuntimeRoot* graph = KvRuntimeRoot::loadFromFile(path, TRUE);
      if (!graph) continue;
      graph->addRoutingInfo(key.getStepIndex(), tree);
      graph->saveAndUnlockObject();
      loaded = graphs.emplace(at, graph).first;
      found = true;
    }
    KvStepData* step = loaded->second->getStepData(entry->getStepIndex());
    if (step && step->getStepTwayState() == KvStepData::STATE_IDLE) unreached.push_back(text);
  }
  // Removal waits until the walk is over, because taking entries out of the map would upset the
  // position it runs on.
  for (const CString& text : unreached) {
    std::unique_ptr<KvRuntimeRootKey> entry(KvRuntimeRootKey::getKeyFromKeyStr(text));
    if (entry) removeKey(*entry);
  }
  return found;
}

void KvGraphDictionary::getAllKeys(CStringArray& keys) const {
  keys.SetSize(m_files.GetCount());
  int i = 0;
  for (POSITION p = m_files.GetStartPosition(); p;) {
    CString key, path;
    m_files.GetNextAssoc(p, key, path);
    if (key.IsEmpty()) break;
    keys.SetAt(i++, key);
  }
}

// Gives one path per key, so a file shared by three keys is listed three times.
void KvGraphDictionary::getAllGraphFiles(CStringArray& files) const {
  files.SetSize(m_files.GetCount());
  int i = 0;
  for (POSITION p = m_files.GetStartPosition(); p;) {
    CString key, path;
    m_files.GetNextAssoc(p, key, path);
    if (path.IsEmpty()) break;
    files.SetAt(i++, path);
  }
}

void KvGraphDictionary::Serialize(CArchive& ar) {
  kvSerializeFramed(
      ar, m_version, m_extra, CLASS_VERSION,
      [&] {
        m_files.Serialize(ar);
      },
      [&](WORD) {
        kvLoadStringMap(ar, m_files);
      });
}
