// Faults of the local store and the run-time control that must stay mended:
// operations that reported success when a save, a graph store or a send
// failed; a completed item removed although routing it on failed; a reassign
// notice that left no tombstone; temporary workflow files created over what
// was there; long keys; and notices or status reports from senders the
// workflow does not know. Alice is this desktop's mail user; her items come
// from Bob's workflows.
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <type_traits>

#include "StoreTest.h"
#include "kernel/desktop.h"
#include "kernel/faults.h"
#include "postoffice/mailmessage.h"
#include "xebase/store/KvDbDictionaries.h"
#include "xebase/foundation/KvException.h"
#include "xebase/store/KvGraphDictionary.h"
#include "xebase/store/KvMsgIdDictionary.h"
#include "xebase/model/KvOrgStepProperties.h"
#include "xebase/model/KvRTUserProperties.h"
#include "xebase/store/KvRuntimeControl.h"
#include "xebase/model/KvRuntimeRootKey.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/store/KvUserDBDictionary.h"
#include "xebase/foundation/KvUtil.h"

// A control owns its two stores; a copy would delete them twice.
static_assert(!std::is_copy_constructible_v<KvRuntimeControl>);
static_assert(!std::is_copy_assignable_v<KvRuntimeControl>);

class StoreFaultsTest : public StoreTest {};

TEST_F(StoreFaultsTest, ACompletionWhoseRoutingFailsKeepsTheItemAndSaysSo) {
  std::unique_ptr<KvRuntimeRoot> item = itemForAlice();
  std::unique_ptr<KvRuntimeRoot> stored = delivered(*item);
  ASSERT_TRUE(stored);
  std::string key = keyText(*stored);
  ASSERT_EQ(stateOf(key), GRAVE_LIVE);
  stored->getCurSnapShot()->setResponse("ok");
  stored->getCurSnapShot()->setState(KvSnapShot::COMPLETED);

  // The work item for Bob cannot be written.
  ASSERT_TRUE(vlm::setFaultPlan("create:1:112:.ymr"));
  KvRuntimeControl control;
  EXPECT_EQ(control.completeTaskway(*stored), 0);
  EXPECT_TRUE(vlm::faultStruck());
  vlm::setFaultPlan("");
  EXPECT_EQ(stateOf(key), GRAVE_LIVE);
  EXPECT_EQ(m_office.messagesOf("bob"), 0u);
  std::unique_ptr<KvRuntimeRoot> again(control.openTaskwayFromKey(key.c_str()));
  ASSERT_TRUE(again);

  // Completed again with mail working, it goes on and leaves the store.
  again->getCurSnapShot()->setResponse("ok");
  again->getCurSnapShot()->setState(KvSnapShot::COMPLETED);
  EXPECT_EQ(control.completeTaskway(*again), 1);
  EXPECT_EQ(m_office.messagesOf("bob"), 1u);
  EXPECT_EQ(stateOf(key), GRAVE_DONE);
}

// A completion whose routing stopped at a failed send goes on, when it is
// completed again, with the messages that did not go out: Bob gets his work
// item once, Bobby (who tracks the workflow) the status report once.
TEST_F(StoreFaultsTest, ACompletionCompletedAgainSendsOnlyWhatDidNotGoOut) {
  std::unique_ptr<KvRuntimeRoot> item = itemForAlice();
  item->getOrgStepProp()->getMonitors().Add(new KvUserProperties("Bobby Tables", "bobby", 0L));
  std::unique_ptr<KvRuntimeRoot> stored = delivered(*item);
  ASSERT_TRUE(stored);
  std::string key = keyText(*stored);
  stored->getCurSnapShot()->setResponse("ok");
  stored->getCurSnapShot()->setState(KvSnapShot::COMPLETED);
  ASSERT_TRUE(vlm::setFaultPlan("create:1:112:/bobby/"));
  KvRuntimeControl control;
  EXPECT_EQ(control.completeTaskway(*stored), 0);
  EXPECT_TRUE(vlm::faultStruck());
  vlm::setFaultPlan("");
  EXPECT_EQ(m_office.messagesOf("bob"), 1u);
  EXPECT_EQ(m_office.messagesOf("bobby"), 0u);

  std::unique_ptr<KvRuntimeRoot> again(control.openTaskwayFromKey(key.c_str()));
  ASSERT_TRUE(again);
  EXPECT_EQ(control.completeTaskway(*again), 1);
  EXPECT_EQ(m_office.messagesOf("bob"), 1u);
  EXPECT_EQ(m_office.messagesOf("bobby"), 1u);
  EXPECT_EQ(stateOf(key), GRAVE_DONE);
}

TEST_F(StoreFaultsTest, FailedSavesStoresAndSendsAreReported) {
  std::unique_ptr<KvRuntimeRoot> item = itemForAlice();
  std::unique_ptr<KvRuntimeRoot> stored = delivered(*item);
  ASSERT_TRUE(stored);
  std::string key = keyText(*stored);
  KvRuntimeControl control;

  // removeObject: runtime.db cannot be written; the item stays whole.
  ASSERT_TRUE(vlm::setFaultPlan("rename:1:112:runtime.db"));
  EXPECT_EQ(control.removeTaskway(key.c_str()), 0);
  EXPECT_TRUE(vlm::faultStruck());
  vlm::setFaultPlan("");
  EXPECT_EQ(stateOf(key), GRAVE_LIVE);
  EXPECT_TRUE(std::unique_ptr<KvRuntimeRoot>(control.openTaskwayFromKey(key.c_str())));

  // A graph that cannot be stored: a graph message for Alice, a reassign
  // graph and a resend graph.
  setting("Velmora1.0\\Workflow\\UseGraph", "1");
  KvFileRepository::resetCachedSettings();
  std::unique_ptr<KvRuntimeRoot> graph = itemForAlice();
  graph->getDatabaseKey()->setTaskwayID(graph->getDatabaseKey()->getTaskwayID() + 1);
  struct Case {
    const char* name;
    const char* plan;
    std::function<int(KvRuntimeRoot&)> store;
  } cases[] = {
      {"graph file", "rename:1:112:.yfg", [](KvRuntimeRoot& g) { return KvFileRepository::collateGraphObject(g, "alice"); }},
      {"graph.db", "rename:1:112:graph.db", [](KvRuntimeRoot& g) { return KvFileRepository::collateGraphObject(g, "alice"); }},
      {"resend graph file", "rename:1:112:.yfg", [](KvRuntimeRoot& g) { return KvFileRepository::collateResendGraphObject(g); }},
      {"resend graph.db", "rename:1:112:graph.db", [](KvRuntimeRoot& g) { return KvFileRepository::collateResendGraphObject(g); }},
      {"reassign graph.db", "rename:1:112:graph.db", [](KvRuntimeRoot& g) { return KvFileRepository::collateReassignGraphObject(g); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<KvRuntimeRoot> copy(static_cast<KvRuntimeRoot*>(deepCopy(graph.get())));
    ASSERT_TRUE(vlm::setFaultPlan(c.plan));
    EXPECT_EQ(c.store(*copy), 0);
    EXPECT_TRUE(vlm::faultStruck());
    vlm::setFaultPlan("");
    std::unique_ptr<KvGraphDictionary> graphs(KvGraphDictionary::loadFromFile(FALSE));
    ASSERT_TRUE(graphs);
    EXPECT_EQ(graphs->getCount(), 0);
  }
  // Stored for real, the same graph is kept.
  std::unique_ptr<KvRuntimeRoot> copy(static_cast<KvRuntimeRoot*>(deepCopy(graph.get())));
  EXPECT_EQ(KvFileRepository::collateGraphObject(*copy, "alice"), 1);
  EXPECT_EQ(std::unique_ptr<KvGraphDictionary>(KvGraphDictionary::loadFromFile(FALSE))->getCount(), 1);
}

TEST_F(StoreFaultsTest, TrackerSendsThatFailAreReported) {
  // Alice tracks Bob's step of her own workflow: org -> A (Bob); she and
  // "nobody" (no such mailbox) are its monitors.
  Flow flow;
  flow.step("A", {{"Bob Baker", "bob"}});
  flow.route("org", "A");
  flow.root().getOrgStepProp()->getMonitors().Add(new KvUserProperties("Alice Able", "alice", 0L));
  std::unique_ptr<KvRuntimeRoot> status(flow.root().asRuntimeObject("Alice Able", "alice"));
  status->setCurSnapShotKey(KvSnapShotKey(1, KvUserKey("bob")));
  status->createCurRuntimeData(nullptr, "", CTime(1700000000));
  KvUserStepData* step = status->getCurUserStepData();
  KvRTUserProperties* bob = status->getCurRuntimeUser();
  ASSERT_TRUE(step && bob);
  KvRuntimeControl control;

  // The resend's work item for Bob cannot be written.
  ASSERT_TRUE(vlm::setFaultPlan("create:1:112:.ymr"));
  EXPECT_EQ(control.resendWorkItemFromMonitorObject(*step, *bob), 0);
  EXPECT_TRUE(vlm::faultStruck());
  vlm::setFaultPlan("");
  EXPECT_EQ(m_office.messagesOf("bob"), 0u);
  // With mail working it goes out.
  EXPECT_EQ(control.resendWorkItemFromMonitorObject(*step, *bob), 1);
  EXPECT_EQ(m_office.messagesOf("bob"), 1u);

  // The other monitors' reassign notice: a monitor without a mailbox, or a
  // notice that cannot be written, fails the send.
  // (The new participant hangs in Bob's tree, which owns it.)
  KvRTUserProperties& cy = *new KvRTUserProperties("Cy", "bobby", 0, KvRTUserProperties::RT_REASSIGNED, FALSE, bob);
  KvSnapShotKey at(1, *bob);
  KvOrgStepProperties& properties = *status->getOrgStepProp();
  EXPECT_EQ(control.routeMonReassignmentNotification("Alice Able", *status->getDatabaseKey(), properties,
                                                     "Review", at, cy, "over to Cy"),
            1);  // only Alice herself monitors: nobody else to tell
  properties.getMonitors().Add(new KvUserProperties("Nobody", "nobody", 0L));
  EXPECT_EQ(control.routeMonReassignmentNotification("Alice Able", *status->getDatabaseKey(), properties,
                                                     "Review", at, cy, "over to Cy"),
            0);
  static_cast<KvUserProperties*>(properties.getMonitors()[1])->setEmailAddress("bobby");
  ASSERT_TRUE(vlm::setFaultPlan("create:1:112:.yms"));
  EXPECT_EQ(control.routeMonReassignmentNotification("Alice Able", *status->getDatabaseKey(), properties,
                                                     "Review", at, cy, "over to Cy"),
            0);
  vlm::setFaultPlan("");
  EXPECT_EQ(m_office.messagesOf("bobby"), 0u);
  EXPECT_EQ(control.routeMonReassignmentNotification("Alice Able", *status->getDatabaseKey(), properties,
                                                     "Review", at, cy, "over to Cy"),
            1);
  EXPECT_EQ(m_office.messagesOf("bobby"), 1u);
}

TEST_F(StoreFaultsTest, AReassignNoticeBeforeTheItemTombstonesItsKey) {
  std::unique_ptr<KvRuntimeRoot> item = itemForAlice();
  KvRTUserProperties* alice = item->getCurRuntimeUser();
  ASSERT_TRUE(alice);
  KvRTUserProperties& cy = *new KvRTUserProperties("Cy", "bobby", 0, KvRTUserProperties::RT_REASSIGNED, FALSE, alice);
  std::unique_ptr<KvFileRepository> runtime(KvFileRepository::getRuntimeRepository());
  CString notice, comment = "over to Cy";
  ASSERT_TRUE(runtime->packRTReassignNotificationMsg(notice, "Bob Baker", *item->getDatabaseKey(), cy, comment));
  LONG refusal = 0;
  EXPECT_FALSE(deliver(notice, "", false, &refusal));
  DeleteFileA(notice);
  std::string key = keyText(*item);
  EXPECT_EQ(stateOf(key), GRAVE_REASSIGNED);

  // The work item that arrives later is refused as reassigned.
  EXPECT_FALSE(delivered(*item, "", &refusal));
  EXPECT_EQ(refusal, KvFileRepository::REFUSE_REASSIGNED);
  EXPECT_EQ(stateOf(key), GRAVE_REASSIGNED);
}

TEST_F(StoreFaultsTest, NoticesAndReportsFromStrangersChangeNothing) {
  std::unique_ptr<KvRuntimeRoot> item = itemForAlice();
  std::unique_ptr<KvRuntimeRoot> stored = delivered(*item);
  ASSERT_TRUE(stored);
  std::string key = keyText(*stored);

  // A reassign notice of Alice's item from Bobby, who neither started the
  // workflow nor tracks it, and from one of its participants (Alice): only
  // the originator or a monitor takes an item from its holder.
  KvRTUserProperties& cy =
      *new KvRTUserProperties("Cy", "bobby", 0, KvRTUserProperties::RT_REASSIGNED, FALSE, item->getCurRuntimeUser());
  std::unique_ptr<KvFileRepository> runtime(KvFileRepository::getRuntimeRepository());
  CString notice, comment = "mine now";
  ASSERT_TRUE(runtime->packRTReassignNotificationMsg(notice, "Bobby Tables", *stored->getDatabaseKey(), cy, comment));
  auto before = storeFiles();
  std::string item0 = readFile(db() + "/" + itemFile(key));
  for (auto [user, name] : {std::pair{"bobby", "Bobby Tables"}, std::pair{"alice", "Alice Able"}}) {
    SCOPED_TRACE(user);
    std::string sender = messageFrom(user, name);
    EXPECT_FALSE(deliver(notice, sender.c_str(), false));
    EXPECT_EQ(storeFiles(), before);
    EXPECT_EQ(readFile(db() + "/" + itemFile(key)), item0);
  }
  // From Bob, the originator, it takes the item from Alice.
  std::string originator = messageFrom("bob", "Bob Baker");
  EXPECT_TRUE(deliver(notice, originator.c_str(), false));
  DeleteFileA(notice);
  EXPECT_NE(readFile(db() + "/" + itemFile(key)), item0);

  // Status reports at Alice, who tracks her own workflow org -> A (Bob):
  // one from Bobby is ignored, Bob's own (a participant's) is taken in.
  Flow flow;
  flow.step("A", {{"Bob Baker", "bob"}}, {"ok"});
  flow.route("org", "A");
  flow.root().getOrgStepProp()->getMonitors().Add(new KvUserProperties("Alice Able", "alice", 0L));
  std::unique_ptr<KvRuntimeRoot> sent(flow.root().asRuntimeObject("Alice Able", "alice"));
  std::unique_ptr<KvRuntimeRoot> first(sent->prepForRoutingToMonitor());
  CString status = packed(*first, KvWorkflowFile::STATUS);
  ASSERT_TRUE(deliver(status, "", true));
  DeleteFileA(status);
  sent->setCurSnapShotKey(KvSnapShotKey(1, KvUserKey("bob")));
  sent->createCurRuntimeData(nullptr, "", CTime(1700000000));
  sent->getCurSnapShot()->setResponse("ok");
  sent->getCurSnapShot()->setComments("done by Bob");
  sent->getCurSnapShot()->setState(KvSnapShot::COMPLETED);
  std::unique_ptr<KvRuntimeRoot> report(sent->prepForRoutingToMonitor());
  status = packed(*report, KvWorkflowFile::STATUS);
  before = storeFiles();
  std::string stranger = messageFrom("bobby", "Bobby Tables");
  deliver(status, stranger.c_str(), true);
  EXPECT_EQ(storeFiles(), before);
  std::string participant = messageFrom("bob", "Bob Baker");
  std::unique_ptr<KvRuntimeRoot> tracked = deliver(status, participant.c_str(), true);
  DeleteFileA(status);
  ASSERT_TRUE(tracked);
  KvSnapShot* bobs = tracked->getSnapShot(KvSnapShotKey(1, KvUserKey("bob")));
  ASSERT_TRUE(bobs);
  EXPECT_EQ(bobs->getComments(), "done by Bob");
}

TEST_F(StoreFaultsTest, KeysOfManyCharactersAreStoredFoundAndRemoved) {
  for (size_t length : {size_t(250), size_t(256), size_t(300), size_t(1000)}) {
    SCOPED_TRACE(length);
    // The originator's name fills the key.
    std::string name = "Bob" + std::string(length, 'x');
    std::unique_ptr<KvRuntimeRoot> item = itemForAlice(name.c_str());
    std::unique_ptr<KvRuntimeRoot> stored = delivered(*item, "m-long");
    ASSERT_TRUE(stored);
    std::string key = keyText(*stored);
    EXPECT_GE(key.size(), length);
    KvRuntimeControl control;
    std::unique_ptr<KvRuntimeRoot> opened(control.openTaskwayFromKey(key.c_str()));
    ASSERT_TRUE(opened);
    EXPECT_EQ(keyText(*opened), key);
    int exists = 0;
    KvRuntimeRootKey* found = nullptr;
    EXPECT_TRUE(control.taskwayObjectExist("m-long", exists, &found));
    EXPECT_TRUE(exists);
    std::unique_ptr<KvRuntimeRootKey> owned(found);
    EXPECT_EQ(control.removeTaskway(key.c_str()), 1);
    EXPECT_NE(stateOf(key), GRAVE_LIVE);
  }
}

TEST_F(StoreFaultsTest, TemporaryWorkflowFilesNeverTakeOverWhatIsThere) {
  // Every name a work item file can get while the test runs is taken: by
  // files of someone else and by links to a file elsewhere. Temporary names
  // start from the clock's tick and the process id, as GetTempFileName
  // makes them. The test clock runs a thousand times slower here, so the
  // window of taken ticks outlasts any run of the test however loaded the
  // machine: every attempt of the writer meets a taken name, and it gives
  // up.
  struct SlowClock {
    double previous = vlm::timeScale();
    SlowClock() { vlm::setTimeScale(0.001); }
    ~SlowClock() { vlm::setTimeScale(previous); }
  } slow;
  char directory[MAX_PATH] = "";
  ASSERT_TRUE(GetTempPathA(sizeof directory, directory));
  std::string temp = vlm::hostPath(directory);
  mkdir(temp.c_str(), 0755);
  std::string victim = workDir() + "/victim";
  writeFile(victim, "keep");
  auto nameOf = [&temp](DWORD tick) {
    char name[32];
    snprintf(name, sizeof name, "/XE%X.ymr", ((tick ^ (GetCurrentProcessId() << 4)) & 0xFFFF) % 0xFFFF + 1);
    return temp + name;
  };
  // A thousand ticks: more than a quarter of an hour of the slowed clock.
  constexpr DWORD kWindow = 1000;
  const DWORD now = GetTickCount();
  for (DWORD t = now; t < now + kWindow; ++t) {
    if (t % 2)
      writeFile(nameOf(t), "theirs");
    else
      ASSERT_EQ(symlink(victim.c_str(), nameOf(t).c_str()), 0);
  }
  std::unique_ptr<KvRuntimeRoot> item = itemForAlice();
  std::unique_ptr<KvFileRepository> store(KvFileRepository::getRuntimeRepository());
  CString path;
  EXPECT_EQ(store->pack(path, *item, KvWorkflowFile::WORK_ITEM, nullptr), 0) << path;
  ASSERT_LT(GetTickCount(), now + kWindow) << "the slowed clock left the window of taken names";
  EXPECT_EQ(readFile(victim), "keep");
  int changed = 0;
  for (DWORD t = now; t < now + kWindow; ++t) changed += t % 2 && readFile(nameOf(t)) != "theirs";
  EXPECT_EQ(changed, 0);
}

namespace {

// A file record as a received file may hold one: it names `copy` as its
// copy in the database directory, or with no copy its source path as one
// still to be used (read here, where those names mean this desktop's
// files).
KvFileRecord* naming(const std::string& source, const std::string& copy) {
  std::string bytes = ArchiveBytes()
                          .newClass(1, "KvFileRecord")
                          .version(2).str("V").str(copy).u32(0).u32(1).str(copy).u16(0)
                          .version(2).str(source).str(copy).u32(0)
                          .str();
  return loadObject<KvFileRecord>(bytes).release();
}

// The file records of every snapshot of an instance.
std::vector<KvFileRecord*> fileRecords(KvRuntimeRoot& instance) {
  std::vector<KvFileRecord*> records;
  KvObjArray snapshots;
  instance.getAllSnapShots(snapshots);
  for (int i = 0; i < snapshots.GetSize(); ++i) {
    auto* snapshot = static_cast<KvSnapShot*>(snapshots[i]);
    for (int j = 0; j < snapshot->getAttachments().GetSize(); ++j)
      if (snapshot->getAttachment(j)->isFileRecord())
        records.push_back(static_cast<KvFileRecord*>(snapshot->getAttachment(j)));
  }
  return records;
}

// The files the file records of an instance would open, send or remove.
std::set<std::string> namedFiles(KvRuntimeRoot& instance) {
  std::set<std::string> names;
  for (KvFileRecord* record : fileRecords(instance))
    if (record->isDbFile() || !record->isDetached()) names.insert(static_cast<const char*>(record->getFileFullName()));
  return names;
}

}  // namespace

// Records of a received workflow file that name a copy (msg.db, another
// item's attachment) or a source path still to be used (a file of this
// desktop) are cut off from them wherever they stand, in work items, status
// reports and graphs alike: nothing delivered names a file of this desktop,
// and removing it leaves those files as they were.
TEST_F(StoreFaultsTest, ReceivedRecordsNameNoFileOfThisDesktop) {
  std::unique_ptr<KvRuntimeRoot> other = itemForAlice("Carol Cole");
  ASSERT_TRUE(delivered(*other, "m0"));
  writeFile(db() + "/other.doc", "theirs");
  // The instance written as it stands (the packer would cut its records
  // off), with no files' bytes after it.
  auto raw = [this](KvRuntimeRoot& instance, KvWorkflowFile::Type type, const char* recipient = nullptr) {
    CFile file(workWin("raw.wfl").c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store);
    KvWorkflowFile::storeHead(ar, type);
    ar << static_cast<CObject*>(&instance);
    if (recipient) ar << CString(recipient);
    ar.Close();
    file.Close();
    return CString(workWin("raw.wfl").c_str());
  };
  // Gives every snapshot of an instance but the previous one (whose files
  // would follow the archive) such records.
  auto nameFilesEverywhere = [this](KvRuntimeRoot& instance) {
    KvObjArray snapshots;
    instance.getAllSnapShots(snapshots);
    for (int i = 0; i < snapshots.GetSize(); ++i) {
      auto* snapshot = static_cast<KvSnapShot*>(snapshots[i]);
      if (snapshot == instance.getPrevSnapShot()) continue;
      snapshot->getAttachments().Add(naming("E:\\db\\msg.db", "msg.db"));
      snapshot->getAttachments().Add(naming("E:\\db\\other.doc", "other.doc"));
      snapshot->getAttachments().Add(naming(workWin("db\\other.doc"), ""));
    }
  };
  auto untouched = [this] {
    EXPECT_EQ(readFile(db() + "/other.doc"), "theirs");
    std::unique_ptr<KvMsgIdDictionary> messages(KvMsgIdDictionary::loadFromFile(FALSE));
    ASSERT_TRUE(messages);
    EXPECT_TRUE(messages->getKey("m0"));
  };

  // A work item, stored and removed; it holds a snapshot of Bob's step too.
  std::unique_ptr<KvRuntimeRoot> item = itemForAlice();
  KvSnapShotKey alices = item->getCurSnapShotKey();
  item->setCurSnapShotKey(KvSnapShotKey(2, KvUserKey("bob")));
  item->createCurRuntimeData(nullptr, "", CTime(1700000000));
  item->setCurSnapShotKey(alices);
  nameFilesEverywhere(*item);
  ASSERT_FALSE(namedFiles(*item).empty());
  std::unique_ptr<KvRuntimeRoot> stored = deliver(raw(*item, KvWorkflowFile::WORK_ITEM), "m1", false);
  ASSERT_TRUE(stored);
  EXPECT_TRUE(namedFiles(*stored).empty());
  KvRuntimeControl control;
  EXPECT_EQ(control.removeTaskway(keyText(*stored).c_str()), 1);
  untouched();

  // A status report at Alice, who tracks her own workflow.
  Flow flow;
  flow.step("A", {{"Bob Baker", "bob"}}, {"ok"});
  flow.route("org", "A");
  flow.root().getOrgStepProp()->getMonitors().Add(new KvUserProperties("Alice Able", "alice", 0L));
  std::unique_ptr<KvRuntimeRoot> sent(flow.root().asRuntimeObject("Alice Able", "alice"));
  sent->setCurSnapShotKey(KvSnapShotKey(1, KvUserKey("bob")));
  sent->createCurRuntimeData(nullptr, "", CTime(1700000000));
  std::unique_ptr<KvRuntimeRoot> status(sent->prepForRoutingToMonitor());
  nameFilesEverywhere(*status);
  ASSERT_FALSE(namedFiles(*status).empty());
  std::unique_ptr<KvRuntimeRoot> tracked = deliver(raw(*status, KvWorkflowFile::STATUS), "", true);
  ASSERT_TRUE(tracked);
  EXPECT_TRUE(namedFiles(*tracked).empty());
  EXPECT_EQ(control.removeMonitor(keyText(*tracked).c_str()), 1);
  untouched();

  // A graph, as graph.db keeps it for Alice's items to come.
  setting("Velmora1.0\\Workflow\\UseGraph", "1");
  KvFileRepository::resetCachedSettings();
  std::unique_ptr<KvRuntimeRoot> graph = itemForAlice("Dora Dunn");
  nameFilesEverywhere(*graph);
  ASSERT_EQ(control.deliverGraphFile(raw(*graph, KvWorkflowFile::GRAPH, "alice")), 1);
  std::unique_ptr<KvGraphDictionary> graphs(KvGraphDictionary::loadFromFile(FALSE));
  ASSERT_TRUE(graphs);
  std::unique_ptr<KvRuntimeRoot> kept(graphs->getGraphWithKey(*graph->getDatabaseKey()));
  ASSERT_TRUE(kept);
  EXPECT_TRUE(namedFiles(*kept).empty());
  untouched();
}
