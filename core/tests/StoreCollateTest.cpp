// Collating received work items and status reports into Alice's store: the
// grave markers that refuse what she finished with (each with its own code),
// an item stored again after she removed it unfinished, a message that
// brings a stored item again, and the senders whose reports and notices may
// change what she holds.
#include <functional>
#include <memory>
#include <string>

#include "StoreTest.h"
#include "xebase/store/KvGraphDictionary.h"
#include "xebase/store/KvMsgIdDictionary.h"
#include "xebase/model/KvOrgStepProperties.h"
#include "xebase/model/KvRTStepCycleInst.h"
#include "xebase/model/KvRTUserProperties.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/model/KvStepData.h"
#include "xebase/foundation/KvUtil.h"

namespace {

// The key of a store's object moved to the step and user given.
void keyAt(KvRuntimeRoot& instance, LONG step, const char* user) {
  instance.getDatabaseKey()->setStepIndex(step);
  instance.getDatabaseKey()->getUserKey() = KvUserKey(user);
}

// The index of the workflow's report step.
LONG reportStepOf(KvRuntimeRoot& instance) {
  KvObjArray steps;
  instance.getAllUserStepData(steps);
  for (int i = 0; i < steps.GetSize(); ++i) {
    auto* step = static_cast<KvStepData*>(steps[i]);
    if (step->getStepDataType() == KvStepData::REPORT_STEP ||
        step->getStepDataType() == KvStepData::VISIBLE_REPORT_STEP)
      return step->getIndex();
  }
  return -1;
}

}  // namespace

class StoreCollateTest : public StoreTest {
 protected:
  // Bob's workflow with Alice as a report user; the item Alice receives at
  // its report step: the report.
  static std::unique_ptr<KvRuntimeRoot> reportForAlice() {
    Flow flow;
    flow.step("A", {{"Bob Baker", "bob"}}, {"ok"});
    flow.route("org", "A");
    flow.root().getOrgStepProp()->getReportUsers().Add(new KvUserProperties("Alice Able", "alice", 0L));
    std::unique_ptr<KvRuntimeRoot> instance(flow.root().asRuntimeObject("Bob Baker", "bob"));
    LONG report = reportStepOf(*instance);
    EXPECT_GE(report, 0);
    instance->setCurSnapShotKey(KvSnapShotKey(report, KvUserKey("alice")));
    instance->createCurRuntimeData(nullptr, "", CTime(1700000000));
    keyAt(*instance, report, "alice");
    return instance;
  }
  // Bob's workflow org -> A (Bob), which Alice tracks, as Bob sent it.
  static std::unique_ptr<KvRuntimeRoot> sentToAlice() {
    Flow flow;
    flow.step("A", {{"Bob Baker", "bob"}}, {"ok"});
    flow.route("org", "A");
    flow.root().getOrgStepProp()->getMonitors().Add(new KvUserProperties("Alice Able", "alice", 0L));
    return std::unique_ptr<KvRuntimeRoot>(flow.root().asRuntimeObject("Bob Baker", "bob"));
  }
  // The status report Bob's desktop sends Alice when he starts it.
  static std::unique_ptr<KvRuntimeRoot> statusForAlice() {
    return std::unique_ptr<KvRuntimeRoot>(sentToAlice()->prepForRoutingToMonitor());
  }
  // The status report packed and delivered into Alice's monitor store.
  static std::unique_ptr<KvRuntimeRoot> reported(KvRuntimeRoot& status, const char* messageId = "",
                                                 LONG* refusal = nullptr) {
    CString file = packed(status, KvWorkflowFile::STATUS);
    std::unique_ptr<KvRuntimeRoot> stored = deliver(file, messageId, true, refusal);
    DeleteFileA(file);
    return stored;
  }
  // The code the store refuses fetching the key with; 0 when it gives the
  // object, -1 when it gives nothing without a refusal.
  static LONG fetched(KvRuntimeRootKey& key, bool monitor) {
    KvRuntimeControl control;
    try {
      std::unique_ptr<KvRuntimeRoot> object(monitor ? control.openMonitorFromKey(key)
                                                    : control.openTaskwayFromKey(key));
      return object ? 0 : -1;
    } catch (KvException* e) {
      return e->getErrorCode();
    }
  }
};

// What each grave marker answers when the item arrives again and when a
// program opens its key: refusals by the marker and the kind of step, and
// an item or status object removed unfinished taken in again as an orphan.
TEST_F(StoreCollateTest, GraveMarkersRefuseWithTheirOwnCodes) {
  const GraveMarkerType none = GRAVE_LIVE;  // no entry at all
  struct Case {
    const char* what;
    bool monitor, report, graphsApart;
    GraveMarkerType marker;
    LONG arriving;  // the refusal; 0: stored again, as an orphan
  } cases[] = {
      {"work item, done", false, false, false, GRAVE_DONE, KvFileRepository::REFUSE_COMPLETED},
      {"work item, reassigned", false, false, false, GRAVE_REASSIGNED, KvFileRepository::REFUSE_REASSIGNED},
      {"work item, delegated", false, false, false, GRAVE_DELEGATED, KvFileRepository::REFUSE_DELEGATED},
      {"work item, removed unfinished", false, false, false, GRAVE_NOT_DONE, 0},
      {"work item, no graph", false, false, true, none, KvFileRepository::REFUSE_NO_ROUTING_INFO},
      {"work item, removed, no graph", false, false, true, GRAVE_NOT_DONE, KvFileRepository::REFUSE_REMOVED},
      {"report, done", false, true, false, GRAVE_DONE, KvFileRepository::REFUSE_REPORT_COMPLETED},
      {"report, reassigned", false, true, false, GRAVE_REASSIGNED, KvFileRepository::REFUSE_REPORT_REASSIGNED},
      {"report, delegated", false, true, false, GRAVE_DELEGATED, KvFileRepository::REFUSE_REPORT_DELEGATED},
      {"report, removed unfinished", false, true, false, GRAVE_NOT_DONE, 0},
      {"report, removed, no graph", false, true, true, GRAVE_NOT_DONE, KvFileRepository::REFUSE_REPORT_REMOVED},
      {"status, done", true, false, false, GRAVE_DONE, KvFileRepository::REFUSE_STATUS_COMPLETED},
      {"status, removed unfinished", true, false, false, GRAVE_NOT_DONE, 0},
      {"status, no graph", true, false, true, none, KvFileRepository::REFUSE_NO_ROUTING_INFO},
      {"status, removed, no graph", true, false, true, GRAVE_NOT_DONE, KvFileRepository::REFUSE_STATUS_REMOVED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    separateGraphs(c.graphsApart);
    std::unique_ptr<KvRuntimeRoot> object = c.monitor ? statusForAlice() : c.report ? reportForAlice() : itemForAlice();
    std::string key = keyText(*object);
    if (c.marker != none) plantMarker(key, c.marker, c.monitor);
    LONG refusal = 0;
    std::unique_ptr<KvRuntimeRoot> stored =
        c.monitor ? reported(*object, "", &refusal) : delivered(*object, "", &refusal);
    EXPECT_EQ(refusal, c.arriving);
    if (c.arriving) {
      EXPECT_FALSE(stored);
      EXPECT_EQ(stateOf(key, c.monitor), c.marker == none ? -1 : int(c.marker));
      continue;
    }
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->isOrphan());
    if (c.monitor) {
      EXPECT_FALSE(stored->isCompleted());
    } else {
      ASSERT_TRUE(stored->getCurSnapShot());
      EXPECT_EQ(stored->getCurSnapShot()->getState(), KvSnapShot::OPEN);
    }
    EXPECT_EQ(stateOf(key, c.monitor), GRAVE_LIVE);
  }
}

TEST_F(StoreCollateTest, OpeningAFinishedKeyIsRefusedByItsMarker) {
  struct Case {
    bool monitor;
    GraveMarkerType marker;
    LONG refusal;  // -1: nothing, without a refusal
  } cases[] = {
      {false, GRAVE_LIVE, KvFileRepository::REFUSE_NO_ROUTING_INFO},
      {false, GRAVE_NOT_DONE, KvFileRepository::REFUSE_REMOVED},
      {false, GRAVE_DONE, KvFileRepository::REFUSE_COMPLETED},
      {false, GRAVE_REASSIGNED, KvFileRepository::REFUSE_REASSIGNED},
      {false, GRAVE_DELEGATED, KvFileRepository::REFUSE_DELEGATED},
      {true, GRAVE_LIVE, KvFileRepository::REFUSE_NO_ROUTING_INFO},
      {true, GRAVE_NOT_DONE, KvFileRepository::REFUSE_STATUS_REMOVED},
      {true, GRAVE_DONE, KvFileRepository::REFUSE_STATUS_COMPLETED},
      {true, GRAVE_REASSIGNED, -1},
      {true, GRAVE_DELEGATED, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.monitor ? "monitor" : "runtime") + " marker " + std::to_string(c.marker));
    std::unique_ptr<KvRuntimeRoot> object = itemForAlice();  // a workflow of its own
    if (c.marker != GRAVE_LIVE) plantMarker(keyText(*object), c.marker, c.monitor);
    EXPECT_EQ(fetched(*object->getDatabaseKey(), c.monitor), c.refusal);
  }
}

// A work item, or a reassigned one, that arrives again in another message
// leaves the stored item as it is, and the message finds it.
TEST_F(StoreCollateTest, AnItemStoredAlreadyIsFoundByEveryMessageThatBroughtIt) {
  for (KvWorkflowFile::Type type : {KvWorkflowFile::WORK_ITEM, KvWorkflowFile::REASSIGNED_WORK_ITEM}) {
    SCOPED_TRACE(type);
    std::unique_ptr<KvRuntimeRoot> item = itemForAlice();
    CString file = packed(item.operator*(), type);
    std::string first = "first-" + std::to_string(type), second = "second-" + std::to_string(type);
    ASSERT_TRUE(deliver(file, first.c_str(), false));
    ASSERT_TRUE(deliver(file, second.c_str(), false));
    DeleteFileA(file);
    KvRuntimeControl control;
    for (const std::string& id : {first, second}) {
      int exists = 0;
      KvRuntimeRootKey* found = nullptr;
      ASSERT_TRUE(control.taskwayObjectExist(id.c_str(), exists, &found));
      std::unique_ptr<KvRuntimeRootKey> owned(found);
      EXPECT_TRUE(exists) << id;
      EXPECT_TRUE(owned && owned->isEqual(*item->getDatabaseKey())) << id;
    }
    EXPECT_EQ(stateOf(keyText(*item)), GRAVE_LIVE);
  }
}

// Whether a report may make Alice a new status object is asked of the
// workflow as her desktop holds it (the graph her desktop stored), not of
// the report: a stranger who writes himself into the report as one of its
// users is not taken for a participant.
TEST_F(StoreCollateTest, ANewStatusObjectTakesReportsOnlyFromPeopleItsGraphKnows) {
  separateGraphs(true);
  std::unique_ptr<KvRuntimeRoot> sent = sentToAlice();
  ASSERT_EQ(KvFileRepository::collateGraphObject(*sent, "alice"), 1);
  // Bobby's report: he is one of step A's users and has done it, by what
  // his report says.
  KvUserStepData* a = stepNamed(*sent, "A");
  ASSERT_TRUE(a && a->getRTCycleInst(0));
  a->getRTCycleInst(0)->addRuntimeUser(
      new KvRTUserProperties("Bobby Tables", "bobby", 0, KvRTUserProperties::RT_PARTICIPANT, FALSE, nullptr));
  sent->setCurSnapShotKey(KvSnapShotKey(a->getIndex(), KvUserKey("bobby")));
  sent->createCurRuntimeData(nullptr, "", CTime(1700000000));
  ASSERT_TRUE(sent->getCurSnapShot());
  sent->getCurSnapShot()->setState(KvSnapShot::COMPLETED);
  std::unique_ptr<KvRuntimeRoot> forged(sent->prepForRoutingToMonitor());
  stateOf("", true);  // the monitor store is there, empty
  auto before = storeFiles();
  std::string stranger = messageFrom("bobby", "Bobby Tables");
  EXPECT_FALSE(reported(*forged, stranger.c_str()));
  EXPECT_EQ(storeFiles(), before);
  // The same report from Bob, whose step it is, makes the status object.
  std::string participant = messageFrom("bob", "Bob Baker");
  std::unique_ptr<KvRuntimeRoot> tracked = reported(*forged, participant.c_str());
  ASSERT_TRUE(tracked);
  EXPECT_EQ(stateOf(keyText(*tracked), true), GRAVE_LIVE);
}
