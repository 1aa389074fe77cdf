// A fixture for the local store on a desktop whose mail user is Alice: a
// database directory of its own, graphs travelling with the work items
// unless a test turns them on, mail running, and helpers that pack, deliver
// and look at what the store holds. Her items come from Bob's workflows.
#pragma once

#include <sys/stat.h>

#include <map>
#include <memory>
#include <string>

#include "MailTest.h"
#include "ModelTest.h"
#include "kernel/desktop.h"
#include "kernel/faults.h"
#include "postoffice/mailmessage.h"
#include "xebase/store/KvDbDictionaries.h"
#include "xebase/foundation/KvException.h"
#include "xebase/store/KvRuntimeControl.h"
#include "xebase/model/KvRuntimeRootKey.h"
#include "xebase/store/KvUserDBDictionary.h"
#include "xebase/store/src/KvFileRepository.h"

// The user step of that name.
inline KvUserStepData* stepNamed(KvRuntimeRoot& instance, const char* name) {
  KvObjArray steps;
  instance.getAllUserStepData(steps);
  for (int i = 0; i < steps.GetSize(); ++i)
    if (static_cast<KvUserStepData*>(steps[i])->getName() == name) return static_cast<KvUserStepData*>(steps[i]);
  return nullptr;
}

// The text of an instance's key.
inline std::string keyText(KvRuntimeRoot& instance) {
  CString text;
  instance.getDatabaseKey()->getKeyString(text);
  return static_cast<const char*>(text);
}

class StoreTest : public MailTest {
 protected:
  void SetUp() override {
    MailTest::SetUp();
    ASSERT_EQ(mkdir(db().c_str(), 0755), 0);
    setting("Velmora1.0\\Path\\DB", workWin("db"));
    setting("Velmora1.0\\Workflow\\UseGraph", "0");
    KvFileRepository::resetCachedSettings();
    mailUp();
  }
  void TearDown() override {
    vlm::setFaultPlan("");
    MailTest::TearDown();
  }
  std::string db() const { return workDir() + "/db"; }

  // Bob's workflow org -> A (Alice) -> B (Bob), at A: the work item Alice
  // receives. The originator's name may be given.
  static std::unique_ptr<KvRuntimeRoot> itemForAlice(const char* originator = "Bob Baker") {
    Flow flow;
    flow.step("A", {{"Alice Able", "alice"}}, {"ok"});
    flow.step("B", {{"Bob Baker", "bob"}});
    flow.route("org", "A");
    flow.route("A", "B");
    std::unique_ptr<KvRuntimeRoot> instance(flow.root().asRuntimeObject(originator, "bob"));
    instance->setCurSnapShotKey(KvSnapShotKey(1, KvUserKey("alice")));
    instance->createCurRuntimeData(nullptr, "", CTime(1700000000));
    // Her copy's key: her step and her address.
    instance->getDatabaseKey()->setStepIndex(1);
    instance->getDatabaseKey()->getUserKey() = KvUserKey("alice");
    return instance;
  }

  // The instance packed as a workflow file of the type; its path.
  static CString packed(KvRuntimeRoot& instance, KvWorkflowFile::Type type) {
    std::unique_ptr<KvFileRepository> store(type == KvWorkflowFile::STATUS ? KvFileRepository::getMonitorRepository()
                                                                          : KvFileRepository::getRuntimeRepository());
    CString path;
    EXPECT_TRUE(store->pack(path, instance, type, nullptr));
    return path;
  }
  // Delivers a file into a store: the stored object (null when refused)
  // and the refusal's code (0 for none).
  static std::unique_ptr<KvRuntimeRoot> deliver(const CString& path, const char* messageId, bool monitor,
                                                LONG* refusal = nullptr) {
    KvRuntimeControl control;
    if (refusal) *refusal = 0;
    try {
      return std::unique_ptr<KvRuntimeRoot>(monitor ? control.deliverMonitorFile(path, messageId, 0)
                                                    : control.deliverTaskwayFile(path, messageId, 0));
    } catch (KvException* e) {
      if (refusal) *refusal = e->getErrorCode();
    } catch (CException* e) {
      if (refusal) *refusal = -1;
      e->Delete();
    }
    return nullptr;
  }
  // The item packed as a work item file and delivered into Alice's store.
  static std::unique_ptr<KvRuntimeRoot> delivered(KvRuntimeRoot& item, const char* messageId = "",
                                                  LONG* refusal = nullptr) {
    CString file = packed(item, KvWorkflowFile::WORK_ITEM);
    std::unique_ptr<KvRuntimeRoot> stored = deliver(file, messageId, false, refusal);
    DeleteFileA(file);
    return stored;
  }
  // The state of a key in Alice's dictionary of a store: 4 live (or no
  // entry), 0-3 a grave marker; -1 when the key is in neither map.
  static int stateOf(const std::string& key, bool monitor = false) {
    std::unique_ptr<KvDbDictionaries> store(monitor ? KvDbDictionaries::loadMonitor(FALSE)
                                                    : KvDbDictionaries::loadRuntime(FALSE));
    if (!store) return -2;
    CString path;
    GraveMarkerType state = GRAVE_UNKNOWN;
    if (!store->getDictionary("alice")->lookup(key.c_str(), path, state, "")) return -1;
    return state;
  }
  // A message in Alice's in-box from the user; its id, as the delivery
  // programs hand it on.
  std::string messageFrom(const char* user, const char* name) {
    vlm::po::MailMessage m;
    m.from = {user, name};
    m.to = {{"alice", "Alice Able"}};
    m.subject = "Work Item: Review";
    m.messageClass = "IPM.KORVANE VLM.READER";
    std::string id;
    EXPECT_EQ(m_office.postOffice().mailbox("alice").deliver(vlm::po::writeMime(m), id), vlm::po::Status::Ok);
    return id;
  }
  // The instance file of a live key of Alice's work items.
  static std::string itemFile(const std::string& key) {
    std::unique_ptr<KvDbDictionaries> store(KvDbDictionaries::loadRuntime(FALSE));
    CString name;
    CString upper = key.c_str();
    upper.MakeUpper();
    if (store) store->getDictionary("alice")->getDict().Lookup(upper, name);
    return static_cast<const char*>(name);
  }
  // Every dictionary of the database directory with its bytes.
  std::map<std::string, std::string> storeFiles() {
    std::map<std::string, std::string> files;
    for (const char* name : {"runtime.db", "monitor.db", "msg.db", "graph.db", "KEY2MID.DB"})
      if (std::string path = vlm::hostPath(workWin("db\\") + name); exists(path)) files[name] = readFile(path);
    return files;
  }
  // Leaves a grave marker of the type for the key in Alice's dictionary of
  // a store (the key's live entry, if any, goes).
  static void plantMarker(const std::string& key, GraveMarkerType type, bool monitor = false) {
    std::unique_ptr<KvDbDictionaries> store(monitor ? KvDbDictionaries::loadMonitor(TRUE)
                                                    : KvDbDictionaries::loadRuntime(TRUE));
    ASSERT_TRUE(store);
    store->getDictionary("alice")->recordGraveMarker(key.c_str(), type);
    ASSERT_TRUE(store->saveAndUnlockObject());
  }
  // Turns separate graphs on or off for the rest of the test.
  static void separateGraphs(bool on) {
    setting("Velmora1.0\\Workflow\\UseGraph", on ? "1" : "0");
    KvFileRepository::resetCachedSettings();
  }
};
