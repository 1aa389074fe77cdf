// One step of the local store on this desktop, for the tests that fail or
// crash its file calls (VLM_FAULT) and then look at what the store holds:
//   dbdir                   prints the database directory as a host path
//   deliver KIND PATH ID    delivers a received workflow file (KIND graph,
//                           reader or monitor) as the delivery program does
//   complete RESPONSE       completes every work item of the store with the
//                           response
//   check                   loads every dictionary and checks that they agree
//                           with the files; lists what they hold, sorted, and
//                           counts the graph files
// Steps are chained with "then"; only the first runs under the fault plan
// (VLM_FAULT), and "struck" is printed when a fault of it struck. The exit
// code is 0 when every step did its work, else that of the first that
// reported a failure (2).
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CompleteItems.h"
#include "afx/afx.h"
#include "kernel/desktop.h"
#include "kernel/faults.h"
#include "mailbind/xemapi.h"
#include "xebase/store/KvDbDictionaries.h"
#include "xebase/foundation/KvDatabaseDir.h"
#include "xebase/store/KvGraphDictionary.h"
#include "xebase/store/KvKeyToMsgIdDictionary.h"
#include "xebase/mail/KvMailMgr.h"
#include "xebase/store/KvMsgIdDictionary.h"
#include "xebase/store/KvRuntimeControl.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvRuntimeRootKey.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/model/KvTwayRecordSet.h"
#include "xebase/store/KvUserDBDictionary.h"

namespace {

int deliver(const std::string& kind, const char* path, const char* id) {
  KvRuntimeControl control;
  bool done = false;
  try {
    if (kind == "graph") {
      done = control.deliverGraphFile(path) != 0;
    } else {
      std::unique_ptr<KvRuntimeRoot> got(kind == "reader" ? control.deliverTaskwayFile(path, id, 0)
                                                          : control.deliverMonitorFile(path, id, 0));
      done = got != nullptr;
    }
  } catch (CException* e) {
    char why[256] = "";
    e->GetErrorMessage(why, sizeof why);
    std::printf("refused: %s\n", why);
    e->Delete();
  }
  return done ? 0 : 2;
}

int complete(const char* response) { return completeItems(response) ? 2 : 0; }

// The state of a key in either store: live, a grave marker, or unknown.
bool known(KvDbDictionaries& store, const CString& key) {
  CMapStringToOb& users = store.getUserDictionaries();
  for (POSITION at = users.GetStartPosition(); at;) {
    CString user;
    CObject* dictionary = nullptr;
    users.GetNextAssoc(at, user, dictionary);
    CString path;
    GraveMarkerType state = GRAVE_LIVE;
    if (static_cast<KvUserDBDictionary*>(dictionary)->lookup(key, path, state, "")) return true;
  }
  return false;
}

// Every live entry names a file that loads as the entry's instance; prints
// "NAME live=N markers=M"; answers the problems found.
int checkStore(const char* name, KvDbDictionaries* store, std::set<std::string>& listing) {
  if (!store) return std::printf("%s cannot be loaded\n", name), 1;
  int problems = 0, live = 0, markers = 0;
  CMapStringToOb& users = store->getUserDictionaries();
  for (POSITION at = users.GetStartPosition(); at;) {
    CString user;
    CObject* object = nullptr;
    users.GetNextAssoc(at, user, object);
    auto* dictionary = static_cast<KvUserDBDictionary*>(object);
    markers += dictionary->getGraveMarkerCount();
    CStringArray keys;
    dictionary->getAllKeys(keys);
    for (POSITION entry = dictionary->getStartPosition(); entry;) {
      CString key, file;
      dictionary->getNext(entry, key, file);
      ++live;
      listing.insert(std::string(name) + " " + static_cast<const char*>(user) + " " + static_cast<const char*>(key) +
                     " -> " + static_cast<const char*>(file));
      std::unique_ptr<KvRuntimeRoot> instance(
          KvRuntimeRoot::loadFromFile(KvDatabaseDir::getDatabasePath() + file));
      CString stored;
      if (instance && instance->getDatabaseKey()) instance->getDatabaseKey()->getKeyString(stored);
      if (stored.CompareNoCase(key) != 0)
        problems += std::printf("%s: %s does not hold %s\n", name, static_cast<const char*>(file),
                                static_cast<const char*>(key)) > 0;
    }
  }
  std::printf("%s live=%d markers=%d\n", name, live, markers);
  return problems;
}

// The grave markers of a store, by type (their times are not compared).
void listMarkers(const char* name, KvDbDictionaries* store, const std::vector<std::string>& keys,
                 std::set<std::string>& listing) {
  if (!store) return;
  CMapStringToOb& users = store->getUserDictionaries();
  for (POSITION at = users.GetStartPosition(); at;) {
    CString user;
    CObject* object = nullptr;
    users.GetNextAssoc(at, user, object);
    for (const std::string& key : keys)
      if (KvGraveMarker* marker = static_cast<KvUserDBDictionary*>(object)->getGraveMarker(key.c_str()))
        listing.insert(std::string(name) + " " + static_cast<const char*>(user) + " " + key + " marker " +
                       std::to_string(marker->getType()));
  }
}

int check() {
  std::set<std::string> listing;
  std::vector<std::string> keys;  // every key a record names
  std::unique_ptr<KvDbDictionaries> runtime(KvDbDictionaries::loadRuntime(FALSE));
  std::unique_ptr<KvDbDictionaries> monitor(KvDbDictionaries::loadMonitor(FALSE));
  int problems = checkStore("runtime", runtime.get(), listing) + checkStore("monitor", monitor.get(), listing);
  std::unique_ptr<KvGraphDictionary> graphs(KvGraphDictionary::loadFromFile(FALSE));
  if (!graphs) {
    problems += std::printf("graph.db cannot be loaded\n") > 0;
  } else {
    CStringArray files, graphKeys;
    graphs->getAllGraphFiles(files);
    graphs->getAllKeys(graphKeys);
    for (int i = 0; i < graphKeys.GetSize(); ++i) {
      keys.push_back(static_cast<const char*>(graphKeys[i]));
      listing.insert("graph " + keys.back());
    }
    for (int i = 0; i < files.GetSize(); ++i) {
      // An entry whose file is gone (a delivery killed after taking the
      // file and before the entry) is taken out when it is next used.
      if (GetFileAttributesA(files[i]) == INVALID_FILE_ATTRIBUTES) {
        listing.insert("graph file gone: " + std::string(static_cast<const char*>(files[i])));
        continue;
      }
      std::unique_ptr<KvRuntimeRoot> graph(KvRuntimeRoot::loadFromFile(files[i]));
      if (!graph) problems += std::printf("graph %s does not load\n", static_cast<const char*>(files[i])) > 0;
    }
    std::printf("graphs=%d\n", graphs->getCount());
  }
  // Graph files no entry names would stay for good.
  int graphFiles = 0;
  for (const auto& entry : std::filesystem::directory_iterator(
           vlm::hostPath(static_cast<const char*>(KvDatabaseDir::getDatabasePath()))))
    graphFiles += entry.path().extension() == ".yfg";
  std::printf("graph files=%d\n", graphFiles);
  // A recorded message whose item the store does not know would keep its
  // work from ever being delivered.
  std::unique_ptr<KvMsgIdDictionary> messages(KvMsgIdDictionary::loadFromFile(FALSE));
  if (!messages) {
    problems += std::printf("msg.db cannot be loaded\n") > 0;
  } else if (runtime && monitor) {
    for (POSITION at = messages->GetStartPosition(); at;) {
      CString id, key;
      CObject* recorded = nullptr;
      messages->GetNextAssoc(at, id, recorded);
      static_cast<KvRuntimeRootKey*>(recorded)->getKeyString(key);
      keys.push_back(static_cast<const char*>(key));
      listing.insert("message " + std::string(static_cast<const char*>(id)) + " -> " + keys.back());
      if (!known(*runtime, key) && !known(*monitor, key))
        problems += std::printf("message %s names no stored item\n", static_cast<const char*>(id)) > 0;
    }
    std::printf("messages=%d\n", static_cast<int>(messages->GetCount()));
  }
  std::unique_ptr<KvKeyToMsgIdDictionary> recorded(KvKeyToMsgIdDictionary::loadFromFile(FALSE));
  if (!recorded) problems += std::printf("KEY2MID.DB cannot be loaded\n") > 0;
  listMarkers("runtime", runtime.get(), keys, listing);
  listMarkers("monitor", monitor.get(), keys, listing);
  for (const std::string& line : listing) std::printf("  %s\n", line.c_str());
  std::printf("problems=%d\n", problems);
  return problems ? 2 : 0;
}

int run(const std::vector<std::string>& step) {
  const std::string& command = step[0];
  if (command == "deliver" && step.size() == 4) return deliver(step[1], step[2].c_str(), step[3].c_str());
  if (command == "complete" && step.size() == 2) return complete(step[1].c_str());
  if (command == "check" && step.size() == 1) return check();
  std::fprintf(stderr, "usage: store_step_helper dbdir | STEP [then STEP]...\n"
                       "  STEP: deliver KIND PATH ID | complete RESPONSE | check\n");
  return 64;
}

}  // namespace

int main(int argc, char** argv) {
  std::string first = argc > 1 ? argv[1] : "";
  if (first == "dbdir")
    return std::printf("%s\n", vlm::hostPath(static_cast<const char*>(KvDatabaseDir::getDatabasePath())).c_str()), 0;
  std::vector<std::vector<std::string>> steps(1);
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "then") steps.emplace_back();
    else steps.back().push_back(argv[i]);
  }
  if (!XEMAPIIsMailRunning(0)) return std::printf("mail does not run\n"), 3;
  int rc = 0;
  for (size_t i = 0; i < steps.size(); ++i) {
    int done = steps[i].empty() ? 64 : run(steps[i]);
    if (!rc) rc = done;
    if (i == 0) {
      if (vlm::faultStruck()) std::printf("struck\n");
      vlm::setFaultPlan("");
    }
  }
  KvMailMgr::logoff();
  return rc;
}
