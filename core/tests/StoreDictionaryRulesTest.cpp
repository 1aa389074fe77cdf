// The rules of the graph dictionary and the key-to-message records on
// Alice's desktop: which keys a received graph is kept for, when a reassign
// graph is wanted, how routing information reaches the kept graphs of its
// workflow, and which messages opening an item marks read.
#include <dirent.h>

#include <memory>
#include <set>
#include <string>

#include "StoreTest.h"
#include "xebase/store/KvGraphDictionary.h"
#include "xebase/store/KvKeyToMsgIdDictionary.h"
#include "xebase/model/KvRTUserProperties.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/model/KvStepData.h"
#include "xebase/foundation/KvUtil.h"

class StoreDictionaryRulesTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    separateGraphs(true);
  }
  // Bob's workflow: org -> A (Bob), then B (Alice) when A answers "yes" and
  // C (Alice) when it answers "no"; a new workflow id each time.
  static std::unique_ptr<KvRuntimeRoot> branches() {
    Flow flow;
    flow.step("A", {{"Bob Baker", "bob"}}, {"yes", "no"});
    flow.step("B", {{"Alice Able", "alice"}}, {"ok"});
    flow.step("C", {{"Alice Able", "alice"}}, {"ok"});
    flow.route("org", "A");
    flow.route("A", "B", {"yes"});
    flow.route("A", "C", {"no"});
    return std::unique_ptr<KvRuntimeRoot>(flow.root().asRuntimeObject("Bob Baker", "bob"));
  }
  // The texts of the keys under which Alice takes part in a graph: B's,
  // then C's.
  static std::vector<std::string> aliceKeys(KvRuntimeRoot& graph) {
    KvObjArray keys;
    graph.getDatabaseKeys("alice", keys);
    std::vector<std::string> texts(2);
    for (int i = 0; i < keys.GetSize(); ++i) {
      auto* key = static_cast<KvRuntimeRootKey*>(keys[i]);
      CString text;
      key->getKeyString(text);
      for (int at = 0; at < 2; ++at)
        if (key->getStepIndex() == stepNamed(graph, at ? "C" : "B")->getIndex())
          texts[at] = static_cast<const char*>(text);
    }
    EXPECT_EQ(keys.GetSize(), 2);
    keys.cleanAll();
    return texts;
  }
  // The graph file graph.db names for the key; "" for none.
  static std::string graphOf(const std::string& key) {
    std::unique_ptr<KvGraphDictionary> graphs(KvGraphDictionary::loadFromFile(FALSE));
    std::unique_ptr<KvRuntimeRootKey> parsed(KvRuntimeRootKey::getKeyFromKeyStr(key.c_str()));
    CString path;
    if (!graphs || !parsed || !graphs->getGraphFileWithKey(*parsed, path)) return "";
    return static_cast<const char*>(path);
  }
  // The graph files in the database directory.
  std::set<std::string> graphFiles() const {
    std::set<std::string> files;
    if (DIR* d = opendir(db().c_str())) {
      while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".yfg") == 0) files.insert(name);
      }
      closedir(d);
    }
    return files;
  }
};

TEST_F(StoreDictionaryRulesTest, AGraphIsKeptForTheKeysThatStillWaitForTheirItem) {
  // A new workflow: both of Alice's keys share one graph file.
  std::unique_ptr<KvRuntimeRoot> graph = branches();
  std::vector<std::string> keys = aliceKeys(*graph);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(KvFileRepository::collateGraphObject(*graph, "alice"), 1);
  EXPECT_NE(graphOf(keys[0]), "");
  EXPECT_EQ(graphOf(keys[0]), graphOf(keys[1]));
  EXPECT_TRUE(exists(vlm::hostPath(graphOf(keys[0]))));
  EXPECT_EQ(graphFiles().size(), 1u);
  // The same graph message again keeps the file it has.
  EXPECT_EQ(KvFileRepository::collateGraphObject(*graph, "alice"), 1);
  EXPECT_EQ(graphFiles().size(), 1u);

  // A workflow one of whose items Alice finished: the graph is kept for the
  // other key only.
  std::unique_ptr<KvRuntimeRoot> half = branches();
  std::vector<std::string> halfKeys = aliceKeys(*half);
  plantMarker(halfKeys[0], GRAVE_DONE);
  EXPECT_EQ(KvFileRepository::collateGraphObject(*half, "alice"), 1);
  EXPECT_EQ(graphOf(halfKeys[0]), "");
  EXPECT_NE(graphOf(halfKeys[1]), "");
  EXPECT_EQ(graphFiles().size(), 2u);

  // A workflow whose every item Alice finished: nothing is kept, and the
  // graph file made for it goes again; the answer is still success.
  std::unique_ptr<KvRuntimeRoot> done = branches();
  std::vector<std::string> doneKeys = aliceKeys(*done);
  plantMarker(doneKeys[0], GRAVE_DONE);
  plantMarker(doneKeys[1], GRAVE_NOT_DONE);
  EXPECT_EQ(KvFileRepository::collateGraphObject(*done, "alice"), 1);
  EXPECT_EQ(graphOf(doneKeys[0]), "");
  EXPECT_EQ(graphOf(doneKeys[1]), "");
  EXPECT_EQ(graphFiles().size(), 2u);

  // A graph in which Alice takes no part is not kept.
  EXPECT_EQ(KvFileRepository::collateGraphObject(*branches(), "carol"), 1);
  EXPECT_EQ(graphFiles().size(), 2u);
}

TEST_F(StoreDictionaryRulesTest, AReassignGraphIsKeptOnlyWhileItsItemIsNotHere) {
  // The reassign graph of a work item Alice gets at A.
  auto reassignGraph = [](KvRuntimeRoot& item) {
    std::unique_ptr<KvRuntimeRoot> graph(static_cast<KvRuntimeRoot*>(deepCopy(&item)));
    graph->removeAllRuntimeData();
    return graph;
  };
  // No entry yet: kept; once more: the kept file is enough.
  std::unique_ptr<KvRuntimeRoot> item = itemForAlice();
  std::string key = keyText(*item);
  EXPECT_EQ(KvFileRepository::collateReassignGraphObject(*reassignGraph(*item)), 1);
  std::string kept = graphOf(key);
  EXPECT_NE(kept, "");
  EXPECT_EQ(KvFileRepository::collateReassignGraphObject(*reassignGraph(*item)), 1);
  EXPECT_EQ(graphOf(key), kept);
  EXPECT_EQ(graphFiles().size(), 1u);
  // The item arrives and consumes it; a later reassign graph is not wanted.
  ASSERT_TRUE(delivered(*item));
  EXPECT_EQ(graphOf(key), "");
  EXPECT_EQ(KvFileRepository::collateReassignGraphObject(*reassignGraph(*item)), 1);
  EXPECT_EQ(graphOf(key), "");
  EXPECT_TRUE(graphFiles().empty());

  // By the key's grave marker: removed unfinished wants the graph (the item
  // may come again); finished in any other way does not.
  for (GraveMarkerType marker : {GRAVE_NOT_DONE, GRAVE_DONE, GRAVE_DELEGATED, GRAVE_REASSIGNED}) {
    SCOPED_TRACE(marker);
    std::unique_ptr<KvRuntimeRoot> other = itemForAlice();
    std::string otherKey = keyText(*other);
    plantMarker(otherKey, marker);
    EXPECT_EQ(KvFileRepository::collateReassignGraphObject(*reassignGraph(*other)), 1);
    EXPECT_EQ(graphOf(otherKey) != "", marker == GRAVE_NOT_DONE);
  }
}

// Bob answers "no" at A: the routing information he sends the users of the
// step he does not route to reaches the graph kept for Alice's keys of that
// workflow; the key of the step that will not be reached (B) goes, C's
// stays, and a graph of another workflow is untouched.
TEST_F(StoreDictionaryRulesTest, RoutingInformationReachesTheWorkflowsGraphsAndDropsKeysNotReached) {
  std::unique_ptr<KvRuntimeRoot> sent = branches();
  std::vector<std::string> keys = aliceKeys(*sent);
  ASSERT_EQ(KvFileRepository::collateGraphObject(*sent, "alice"), 1);
  std::unique_ptr<KvRuntimeRoot> other = branches();
  std::vector<std::string> otherKeys = aliceKeys(*other);
  ASSERT_EQ(KvFileRepository::collateGraphObject(*other, "alice"), 1);
  std::string otherGraph = readFile(vlm::hostPath(graphOf(otherKeys[0])));

  // Bob's copy at A, completed with "no" and routed on.
  std::unique_ptr<KvRuntimeRoot> atBob(static_cast<KvRuntimeRoot*>(deepCopy(sent.get())));
  LONG a = stepNamed(*atBob, "A")->getIndex();
  atBob->setCurSnapShotKey(KvSnapShotKey(a, KvUserKey("bob")));
  atBob->getDatabaseKey()->setStepIndex(a);
  atBob->getDatabaseKey()->getUserKey() = KvUserKey("bob");
  atBob->createCurRuntimeData(nullptr, "", CTime(1700000000));
  atBob->getCurSnapShot()->setResponse("no");
  atBob->getCurSnapShot()->setState(KvSnapShot::COMPLETED);
  KvObjArray copies;
  atBob->prepForRoutingToNextSteps(copies);
  copies.cleanAll();
  std::unique_ptr<KvFileRepository> runtime(KvFileRepository::getRuntimeRepository());
  CString routing;
  ASSERT_TRUE(runtime->packRoutingInfo(routing, *atBob));
  EXPECT_EQ(KvFileRepository::collateGraphFromFile(routing), 1);
  DeleteFileA(routing);

  EXPECT_EQ(graphOf(keys[0]), "");   // B: its route was not taken
  std::string kept = graphOf(keys[1]);  // C: work is on its way
  ASSERT_NE(kept, "");
  std::unique_ptr<KvRuntimeRoot> graph(KvRuntimeRoot::loadFromFile(kept.c_str()));
  ASSERT_TRUE(graph);
  std::unique_ptr<KvRuntimeRootKey> c(KvRuntimeRootKey::getKeyFromKeyStr(keys[1].c_str()));
  EXPECT_EQ(graph->getStepData(c->getStepIndex())->getStepTwayState(), KvStepData::STATE_ROUTED_HERE);
  EXPECT_EQ(readFile(vlm::hostPath(graphOf(otherKeys[0]))), otherGraph);
  EXPECT_EQ(graphOf(otherKeys[1]), graphOf(otherKeys[0]));
}

// Opening an item marks read the messages recorded for its key that were
// not marked yet, and only those; finishing it leaves the records as they
// are (entries never go there).
TEST_F(StoreDictionaryRulesTest, OpeningAnItemMarksItsUnreadMessagesRead) {
  std::unique_ptr<KvRuntimeRoot> item = itemForAlice();
  separateGraphs(false);
  ASSERT_TRUE(delivered(*item));
  std::string key = keyText(*item);
  std::string unread = messageFrom("bob", "Bob Baker"), marked = messageFrom("bob", "Bob Baker");
  {
    std::unique_ptr<KvKeyToMsgIdDictionary> records(KvKeyToMsgIdDictionary::loadFromFile(TRUE));
    ASSERT_TRUE(records);
    records->addMessage(key.c_str(), unread.c_str());
    records->addMessage(key.c_str(), marked.c_str());
    records->getMessages(key.c_str())->ElementAt(1).SetAt(0, KvKeyToMsgIdDictionary::FLAG_READ);
    ASSERT_TRUE(records->saveAndUnlockObject());
  }
  auto flags = [&]() {
    std::unique_ptr<KvKeyToMsgIdDictionary> records(KvKeyToMsgIdDictionary::loadFromFile(FALSE));
    CStringArray* list = records ? records->getMessages(key.c_str()) : nullptr;
    std::string said;
    for (int i = 0; list && i < list->GetSize(); ++i) said += std::string(1, list->GetAt(i)[0]);
    return said;
  };
  auto seen = [&](const std::string& id) {
    for (const auto& entry : m_office.postOffice().mailbox("alice").list())
      if (entry.id == id) return entry.flags.find('S') != std::string::npos;
    return false;
  };

  KvRuntimeControl control;
  control.setMarkMessageReadFlag(0);
  EXPECT_TRUE(std::unique_ptr<KvRuntimeRoot>(control.openTaskwayFromKey(key.c_str())));
  EXPECT_EQ(flags(), "01");
  EXPECT_FALSE(seen(unread));
  control.setMarkMessageReadFlag(1);
  EXPECT_TRUE(std::unique_ptr<KvRuntimeRoot>(control.openTaskwayFromKey(key.c_str())));
  EXPECT_EQ(flags(), "11");
  EXPECT_TRUE(seen(unread));
  EXPECT_FALSE(seen(marked));  // recorded as read already: not marked again

  std::unique_ptr<KvRuntimeRoot> open(control.openTaskwayFromKey(key.c_str()));
  ASSERT_TRUE(open);
  open->keepInDatabase(TRUE);
  open->getCurSnapShot()->setResponse("ok");
  open->getCurSnapShot()->setState(KvSnapShot::COMPLETED);
  EXPECT_EQ(control.completeTaskway(*open), 1);
  EXPECT_EQ(flags(), "11");
}
