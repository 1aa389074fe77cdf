// A workflow's whole journey through simulated desktops: built, turned into
// an instance, routed to parallel participants whose copies meet at a
// collector step, completed, reassigned, resent and timed out. Each desktop
// holds its own copy; only copies made through the archive form travel.
#include <cctype>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ModelTest.h"
#include "xebase/model/KvAlarmNotice.h"
#include "xebase/foundation/KvDatabaseDir.h"
#include "xebase/model/KvRTUserProperties.h"
#include "xebase/model/KvRoutingInfo.h"
#include "xebase/model/KvRuntimeRootKey.h"
#include "xebase/model/KvSnapShot.h"

namespace {

constexpr LONG kDay = 24 * 3600;

// What travels: the copy's bytes, read back on the other desktop.
std::unique_ptr<KvRuntimeRoot> deliver(KvRuntimeRoot* copy) {
  std::unique_ptr<KvRuntimeRoot> sent(copy);
  return loadObject<KvRuntimeRoot>(storeObject(sent.get()));
}

// The copies routed on from `from`, one per addressee, delivered.
std::vector<std::unique_ptr<KvRuntimeRoot>> routeOn(KvRuntimeRoot& from) {
  KvObjArray copies;
  from.prepForRoutingToNextSteps(copies);
  std::vector<std::unique_ptr<KvRuntimeRoot>> delivered;
  for (int i = 0; i < copies.GetSize(); ++i)
    delivered.push_back(deliver(static_cast<KvRuntimeRoot*>(copies[i])));
  return delivered;
}

std::string addressOf(KvRuntimeRoot& item) {
  return static_cast<const char*>(item.getCurSnapShotKey().getUserKey().getEmailAddress());
}

// The participant of the copy finishes with a response.
void complete(KvRuntimeRoot& item, const char* response, CTime when) {
  KvSnapShot* snapshot = item.getCurSnapShot();
  ASSERT_NE(snapshot, nullptr);
  snapshot->setResponse(response);
  snapshot->setState(KvSnapShot::COMPLETED);
  snapshot->setDoneTime(when);
}

}  // namespace

class JourneyTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    // Copies carry the whole graph (no graphs stored apart).
    setSetting("Velmora1.0\\Workflow\\UseGraph", "0");
    KvDatabaseDir::resetCachedSettings();
  }
};

TEST_F(JourneyTest, ParallelBranchesMeetAtACollectorAndTheWorkflowFinishes) {
  Flow flow;
  flow.root().getOrgStepProp()->setSubject("Budget");
  flow.root().getOrgStepProp()->getReportUsers().Add(new KvUserProperties("Olga", "olga@x", 0L));
  flow.step("A", {{"Ann", "ann@x"}});
  flow.step("B", {{"Bob", "bob@x"}});
  flow.step("C", {{"Carl", "carl@x"}}, {"approve", "reject"});
  flow.step("D", {{"Dan", "dan@x"}});
  flow.route("org", "A");
  flow.route("org", "B");
  flow.route("A", "C");
  flow.route("B", "C");
  flow.route("C", "D", {"approve"});
  KvDeadline& deadline = flow.user("C")->getProperties().getDeadline();
  deadline.setKind(KvDeadline::RELATIVE_DEADLINE);
  deadline.setDueSpan(CTimeSpan(kDay));

  // The originator's desktop: the instance and its first copies.
  std::unique_ptr<KvRuntimeRoot> origin(flow.root().asRuntimeObject("Olga", "olga@x"));
  ASSERT_TRUE(origin);
  EXPECT_EQ(flow.root().asRuntimeObject("Olga", "olga@x")->asRuntimeObject("x", "y"), nullptr);
  EXPECT_TRUE(origin->isRuntimeObj());
  EXPECT_TRUE(origin->isMonitorObject());
  auto firsts = routeOn(*origin);
  ASSERT_EQ(firsts.size(), 2u);
  EXPECT_EQ(addressOf(*firsts[0]), "ann@x");
  EXPECT_EQ(addressOf(*firsts[1]), "bob@x");
  std::unique_ptr<KvRuntimeRoot> status(deliver(origin->prepForRoutingToMonitor()));
  EXPECT_TRUE(status->isMonitorObject());
  EXPECT_TRUE(status->isFirstMonitor());

  // Ann's and Bob's desktops take their work items in and complete them.
  CTime received(1700000000);
  std::vector<std::unique_ptr<KvRuntimeRoot>> toCarl;
  for (auto& item : firsts) {
    EXPECT_FALSE(item->isMonitorObject());
    item->createCurRuntimeData(nullptr, "", received);
    ASSERT_NE(item->getCurSnapShot(), nullptr);
    EXPECT_EQ(item->getCurSnapShot()->getReceivedTime(), received);
    complete(*item, "", received + CTimeSpan(60));
    auto next = routeOn(*item);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(addressOf(*next[0]), "carl@x");
    toCarl.push_back(std::move(next[0]));
  }

  // Carl's desktop: the first copy is stored; C waits for the other branch.
  KvRuntimeRoot& carl = *toCarl[0];
  carl.createCurRuntimeData(nullptr, "", received + CTimeSpan(120));
  KvStepData* c = carl.getCurStepData();
  EXPECT_EQ(c->getName(), "C");
  EXPECT_TRUE(c->waitForMoreTway());
  EXPECT_TRUE(c->isCollector());
  EXPECT_FALSE(carl.getCurUserStepData()->isReassignable());
  // The second copy meets it: both branches are in.
  carl.copyAllRuntimeData(*toCarl[1]);
  EXPECT_FALSE(c->waitForMoreTway());
  EXPECT_EQ(carl.getStepData(1)->getStepTwayState(), KvStepData::STATE_ALL_DONE);
  EXPECT_EQ(carl.getStepData(2)->getStepTwayState(), KvStepData::STATE_ALL_DONE);
  EXPECT_EQ(c->getStepTwayState(), KvStepData::STATE_ROUTED_HERE);
  ASSERT_NE(carl.getCurAlarmNotice(), nullptr);
  EXPECT_EQ(carl.getCurAlarmNotice()->getDueTime(), received + CTimeSpan(120 + kDay));

  // Carl rejects: no route takes "reject", so only the report step follows.
  complete(carl, "reject", received + CTimeSpan(180));
  auto last = routeOn(carl);
  ASSERT_EQ(last.size(), 1u);
  EXPECT_EQ(addressOf(*last[0]), "olga@x");  // the report goes to the originator
  EXPECT_EQ(last[0]->getCurStepData()->getStepDataType(), KvStepData::REPORT_STEP);
  KvRoutingInfo* routing = carl.getCurRoutingInfo();
  ASSERT_NE(routing, nullptr);
  ASSERT_EQ(routing->getRoutesNotTaken().GetSize(), 1);
  EXPECT_EQ(carl.getStepData(4)->getStepTwayState(), KvStepData::STATE_IDLE);  // D
  EXPECT_EQ(c->getStepTwayState(), KvStepData::STATE_ALL_DONE);
  std::unique_ptr<KvObjArray> countedOut(carl.getUsersForCountMeOut());
  // D and what follows it (the report step).
  ASSERT_EQ(countedOut->GetSize(), 2);
  EXPECT_EQ(static_cast<KvRTUserProperties*>(countedOut->GetAt(0))->getEmailAddress(), "dan@x");
  EXPECT_EQ(static_cast<KvRTUserProperties*>(countedOut->GetAt(1))->getEmailAddress(), "olga@x");

  // The originator's status object learns what happened (the status copies
  // merged in as a stored status object takes them).
  for (KvRuntimeRoot* from : {firsts[0].get(), firsts[1].get(), &carl})
    status->copyAllRuntimeData(*deliver(from->prepForRoutingToMonitor()));
  EXPECT_FALSE(status->isFirstMonitor());
  KvObjArray snapshots;
  status->getAllSnapShots(snapshots);
  EXPECT_EQ(snapshots.GetSize(), 4);  // the originator's, Ann's, Bob's, Carl's
  EXPECT_EQ(status->getStepData(3)->getStepTwayState(), KvStepData::STATE_ALL_DONE);
  EXPECT_TRUE(status->hasAllPrevSnapShots(*status->getUserStepData(3)));
  KvObjArray previous;
  status->getAllPrevSnapShots(previous);  // all but the current (originator) step's
  ASSERT_EQ(previous.GetSize(), 3);
  EXPECT_EQ(static_cast<KvSnapShot*>(previous[2])->getResponse(), "reject");
}

TEST_F(JourneyTest, ReassignedResentAndTimedOut) {
  Flow flow;
  flow.step("A", {{"Ann", "ann@x"}});
  flow.route("org", "A");
  KvDeadline& deadline = flow.user("A")->getProperties().getDeadline();
  deadline.setKind(KvDeadline::RELATIVE_DEADLINE);
  deadline.setDueSpan(CTimeSpan(2 * kDay));
  std::unique_ptr<KvRuntimeRoot> origin(flow.root().asRuntimeObject("Olga", "olga@x"));
  auto items = routeOn(*origin);
  ASSERT_EQ(items.size(), 1u);
  KvRuntimeRoot& ann = *items[0];
  CTime received(1700000000);
  ann.createCurRuntimeData(nullptr, "", received);
  std::unique_ptr<KvRuntimeRoot> status(deliver(ann.prepForRoutingToMonitor()));

  // Timed out: the clock is passed in.
  CTime due;
  status->getEarliestOverDueTime(due);
  EXPECT_EQ(due, received + CTimeSpan(2 * kDay));
  EXPECT_FALSE(status->setOverDueAlarmAfterTime(received + CTimeSpan(kDay)));
  EXPECT_FALSE(status->hasAnyOverDueAlarmSet());
  EXPECT_TRUE(status->setOverDueAlarmAfterTime(received + CTimeSpan(3 * kDay)));
  EXPECT_TRUE(status->hasAnyOverDueAlarmSet());
  // A fired alarm stays fired when a later copy arrives.
  status->updateMonitorData(*deliver(ann.prepForRoutingToMonitor()));
  EXPECT_TRUE(status->hasAnyOverDueAlarmSet());

  // Ann delegates the item to Bea.
  ann.reassignTway("Ann", 0, "Bea", "bea@x", 77, "on leave");
  std::unique_ptr<KvRuntimeRoot> bea(deliver(ann.createReassignTway()));
  std::unique_ptr<KvRuntimeRoot> beaGraph(deliver(ann.createReassignGraph()));
  std::unique_ptr<KvRuntimeRoot> told(deliver(ann.createReassignMonitor()));
  EXPECT_EQ(addressOf(*bea), "bea@x");
  EXPECT_TRUE(beaGraph->keepInDatabase());
  EXPECT_EQ(beaGraph->getStepData(1)->hasAnyRuntimeData(0), FALSE);
  EXPECT_TRUE(bea->getPrevSnapShotKey().getUserKey().isReassignPlaceHolder());
  EXPECT_TRUE(told->isMonitorObject());
  bea->createCurRuntimeData(nullptr, "", received + CTimeSpan(kDay));
  KvSnapShot* beaSnapshot = bea->getCurSnapShot();
  ASSERT_NE(beaSnapshot, nullptr);
  CString instructions = beaSnapshot->getInstructions();
  EXPECT_EQ(instructions.Find("Delegated By: Ann"), 0);
  EXPECT_GE(instructions.Find("on leave\r\n" + CString('-', 80) + "\r\nWork on A"), 0);
  // Bea's alarm is the one Ann had; Ann's is void.
  KvRTUserProperties* annNode = bea->getRuntimeUser(bea->getPrevSnapShotKey());
  ASSERT_NE(annNode, nullptr);
  EXPECT_EQ(annNode->getAlarmNotice()->getDueState(), KvAlarmNotice::ALARM_VOID);
  EXPECT_EQ(bea->getCurAlarmNotice()->getDueTime(), received + CTimeSpan(2 * kDay));

  // The status object takes the reassignment in: Ann's open item is
  // replaced by the placeholder with Bea under it.
  status->updateMonitorData(*told);
  KvObjArray users;
  status->getStepData(1)->getAllRuntimeUsers(users, 0);
  ASSERT_EQ(users.GetSize(), 2);
  EXPECT_TRUE(static_cast<KvRTUserProperties*>(users[0])->isReassignPlaceHolder());
  EXPECT_EQ(static_cast<KvRTUserProperties*>(users[1])->getEmailAddress(), "bea@x");
  EXPECT_FALSE(status->hasAnyOverDueAlarmSet());  // Ann's alarm is void now

  // The tracker resends the item to Bea, then reassigns it to Cy.
  KvSnapShotKey beaKey(1, *static_cast<KvRTUserProperties*>(users[1]));
  std::unique_ptr<KvRuntimeRoot> resent(deliver(status->prepForResendingWorkItem(beaKey)));
  EXPECT_EQ(addressOf(*resent), "bea@x");
  EXPECT_EQ(resent->getCurSnapShot(), nullptr);  // a fresh work item
  std::unique_ptr<KvRuntimeRoot> graph(deliver(status->createResendGraph(beaKey)));
  EXPECT_TRUE(graph->keepInDatabase());
  std::unique_ptr<KvRuntimeRoot> cy(
      deliver(status->reassignFromMonitorObject("Olga", beaKey, "Cy", "cy@x", "faster")));
  ASSERT_TRUE(cy);
  EXPECT_EQ(addressOf(*cy), "cy@x");
  KvRTUserProperties* cyNode = cy->getCurRuntimeUser();
  ASSERT_NE(cyNode, nullptr);
  EXPECT_TRUE(cyNode->isReassignByTracker());
  EXPECT_TRUE(cy->getRuntimeUser(cy->getPrevSnapShotKey())->isReassignPlaceHolder());
}

// org -> A (on "x"), org -> B (on "y"); A -> C on "approve", A -> D on
// "reject". The copies routed on from the originator and from A, by the
// workflow type; the local flags of the router never travel.
TEST_F(JourneyTest, TheResponseSelectsTheNextStepsExceptAfterTheOriginator) {
  struct Case {
    LONG type;
    bool fromA;
    const char* addressees;
    int notTaken;  // the route index not taken, -1 for none
  } cases[] = {
      {KvRoot::TYPE_NEW, false, "a@x b@x", -1},  // the originator's routes take no response
      {KvRoot::TYPE_NEW, true, "c@x", 1},
      {2, true, "c@x", 1},
      {0, true, "c@x d@x", -1},
      {1, true, "c@x d@x", -1},
  };
  for (const Case& c : cases) {
    Flow flow(c.type);
    for (const char* name : {"A", "B", "C", "D"}) {
      std::string address = std::string(1, static_cast<char>(std::tolower(name[0]))) + "@x";
      flow.step(name, {{name, address.c_str()}}, {"approve", "reject"});
    }
    flow.route("org", "A", {"x"});
    flow.route("org", "B", {"y"});
    flow.route("A", "C", {"approve"});
    flow.route("A", "D", {"reject"});
    std::unique_ptr<KvRuntimeRoot> origin(flow.root().asRuntimeObject("Olga", "olga@x"));
    std::unique_ptr<KvRuntimeRoot> fromA;
    KvRuntimeRoot* router = origin.get();
    if (c.fromA) {
      auto items = routeOn(*origin);
      ASSERT_GE(items.size(), 1u);
      fromA = std::move(items[0]);
      ASSERT_EQ(addressOf(*fromA), "a@x");
      fromA->createCurRuntimeData(nullptr, "", CTime(1700000000));
      complete(*fromA, "approve", CTime(1700000060));
      router = fromA.get();
    }
    router->orphan(TRUE);
    router->completed(TRUE);
    router->keepInDatabase(TRUE);
    router->isViewedByUser(TRUE);
    std::string addressees;
    for (auto& copy : routeOn(*router)) {
      addressees += (addressees.empty() ? "" : " ") + addressOf(*copy);
      EXPECT_FALSE(copy->isOrphan() || copy->isCompleted() || copy->keepInDatabase() ||
                   copy->isViewedByUser())
          << c.type << " " << addressOf(*copy);
    }
    EXPECT_EQ(addressees, c.addressees) << c.type << " " << c.fromA;
    KvRoutingInfo* routing = router->getCurRoutingInfo();
    ASSERT_NE(routing, nullptr);
    CWordArray& notTaken = routing->getRoutesNotTaken();
    ASSERT_EQ(notTaken.GetSize(), c.notTaken < 0 ? 0 : 1) << c.type << " " << c.fromA;
    if (c.notTaken >= 0) {
      EXPECT_EQ(notTaken[0], c.notTaken);
    }
  }
}

TEST_F(JourneyTest, CopiesDropStepsWithoutRuntimeDataWhenGraphsTravelApart) {
  Flow flow;
  annThenBob(flow);
  std::unique_ptr<KvRuntimeRoot> origin(flow.root().asRuntimeObject("Olga", "olga@x"));
  // Ann's item with the whole graph, as her store holds it once it met the
  // graph; she takes it in and hands it on to Bea.
  auto items = routeOn(*origin);
  ASSERT_EQ(items.size(), 1u);
  KvRuntimeRoot& ann = *items[0];
  ann.createCurRuntimeData(nullptr, "", CTime(1700000000));
  ann.reassignTway("Ann", 0, "Bea", "bea@x", 77, "on leave");

  setSetting("Velmora1.0\\Workflow\\UseGraph", "1");
  KvDatabaseDir::resetCachedSettings();
  auto first = routeOn(*origin);
  ASSERT_EQ(first.size(), 1u);
  // B has nothing yet: only a graph keeps it. The current step (A) stays in
  // every copy.
  struct Case {
    const char* copy;
    KvRuntimeRoot* made;
    bool keepsB;
  } cases[] = {
      {"work item", first[0].release(), false},
      {"status", ann.prepForRoutingToMonitor(), false},
      {"reassigned work item", ann.createReassignTway(), false},
      {"reassign status", ann.createReassignMonitor(), false},
      {"reassign graph", ann.createReassignGraph(), true},
  };
  for (const Case& c : cases) {
    std::unique_ptr<KvRuntimeRoot> copy(deliver(c.made));
    EXPECT_NE(copy->getStepData(1), nullptr) << c.copy;
    EXPECT_EQ(copy->getStepData(2) != nullptr, c.keepsB) << c.copy;
  }
}

TEST_F(JourneyTest, OneSenderNeverGetsTheSameWorkflowIdTwice) {
  Flow flow;
  annThenBob(flow);
  std::unique_ptr<KvRuntimeRoot> first(flow.root().asRuntimeObject("Olga", "olga@x"));
  std::unique_ptr<KvRuntimeRoot> second(flow.root().asRuntimeObject("Olga", "olga@x"));
  LONG a = first->getDatabaseKey()->getTaskwayID();
  LONG b = second->getDatabaseKey()->getTaskwayID();
  EXPECT_GT(b, a);  // sent within one second, still two workflow processes
  EXPECT_FALSE(first->getDatabaseKey()->isFromSameTwayProcess(*second->getDatabaseKey()));
  // The last id is remembered: a clock set back does not repeat one.
  setSetting(KvRuntimeRoot::LAST_ID_KEY, std::to_string(b + 1000));
  std::unique_ptr<KvRuntimeRoot> third(flow.root().asRuntimeObject("Olga", "olga@x"));
  EXPECT_EQ(third->getDatabaseKey()->getTaskwayID(), b + 1001);
}

TEST_F(JourneyTest, TheProgramsOfADesktopNeverHandOutOneWorkflowId) {
  constexpr int kPrograms = 4;
  constexpr int kIds = 400;
  std::string helper = vlm::test::binDir() + "/../tests/flowcore_testhelper";
  std::vector<std::unique_ptr<vlm::test::ChildProcess>> programs;
  for (int p = 0; p < kPrograms; ++p)
    programs.push_back(std::make_unique<vlm::test::ChildProcess>(
        std::vector<std::string>{helper, "ids", std::to_string(kIds)}));
  for (auto& program : programs) {
    ASSERT_TRUE(program->started());
    program->writeLine("go");  // all at once
  }
  std::set<std::string> ids;
  int handedOut = 0;
  for (auto& program : programs) {
    for (std::string line; program->readLine(line, std::chrono::seconds(60));) {
      ++handedOut;
      ids.insert(line);
    }
    EXPECT_EQ(program->wait(std::chrono::seconds(60)).value_or(-1), 0);
  }
  EXPECT_EQ(handedOut, kPrograms * kIds);
  EXPECT_EQ(ids.size(), static_cast<size_t>(handedOut));
}
