// Run-time data of an instance: step states and the collector rule, the
// trees of run-time users and their merges, snapshots and progress reports.
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "ModelTest.h"
#include "xebase/model/KvAlarmNotice.h"
#include "xebase/attachments/KvAttachmentRecord.h"
#include "xebase/model/KvRTStepCycleInst.h"
#include "xebase/model/KvRTUserProperties.h"
#include "xebase/model/KvRoutingInfo.h"
#include "xebase/model/KvSnapShot.h"

namespace {

// The pointer still belongs to the step; the local array only lists the users. The index is not
// checked, so the step must have more than i run-time users.
KvRTUserProperties* userOf(KvStepData* step, int i) {
  KvObjArray users;
  step->getAllRuntimeUsers(users, 0);
  return static_cast<KvRTUserProperties*>(users[i]);
}

// The user routes on; `notTaken` lists route indexes it did not take.
void routes(KvRTUserProperties* user, std::initializer_list<short> notTaken = {}) {
  // Routing information is what marks a participant as done, and the user takes it over. An empty
  // list means every route was taken, and a second call replaces the earlier decision.
  auto* routing = new KvRoutingInfo;
  for (short index : notTaken) routing->addRouteNotTaken(index);
  user->setRoutingInfo(routing);
}

// An instance of: org -> P1, org -> P2 (two users), P1 -> S, P2 -> S,
// P1 -> Q.
std::unique_ptr<KvRuntimeRoot> diamond() {
  // Steps are numbered from 1 in the order they are added: P1 is 1, P2 is 2, S is 3 and Q is 4.
  // The tests fetch them by these numbers, so a step added in between would shift them.
  Flow flow;
  flow.step("P1", {{"p1", "p1@x"}});
  flow.step("P2", {{"p2a", "p2a@x"}, {"p2b", "p2b@x"}});
  flow.step("S", {{"s1", "s1@x"}, {"s2", "s2@x"}});
  flow.step("Q", {{"q", "q@x"}});
  flow.route("org", "P1");
  flow.route("org", "P2");
  flow.route("P1", "S");  // route index 0 of P1
  flow.route("P2", "S");
  flow.route("P1", "Q");  // route index 1 of P1
  // The caller owns the instance, which goes on living after the flow it was made from is gone.
  return std::unique_ptr<KvRuntimeRoot>(flow.root().asRuntimeObject("Olga", "olga@x"));
}

}  // namespace

TEST_F(ModelTest, StepStatesFollowTheParticipants) {
  auto instance = diamond();
  KvStepData* p1 = instance->getStepData(1);
  KvStepData* p2 = instance->getStepData(2);
  KvStepData* s = instance->getStepData(3);
  // Nothing routed: S waits for its predecessors, which the originator
  // (always done) routed to.
  EXPECT_EQ(instance->getOrgStepData()->getStepTwayState(), KvStepData::STATE_ALL_DONE);
  EXPECT_EQ(p1->getStepTwayState(), KvStepData::STATE_ROUTED_HERE);
  EXPECT_EQ(s->getStepTwayState(), KvStepData::STATE_PREDECESSOR_ACTIVE);
  EXPECT_TRUE(s->waitForMoreTway());
  EXPECT_TRUE(s->isCollector());  // two active predecessors

  // Two users at S: one routed, then both.
  routes(userOf(s, 0));
  EXPECT_EQ(s->getStepTwayState(), KvStepData::STATE_SOME_DONE);
  routes(userOf(s, 1));
  EXPECT_EQ(s->getStepTwayState(), KvStepData::STATE_ALL_DONE);

  // P1 done but routed elsewhere: Q idle, then routed here.
  KvStepData* q = instance->getStepData(4);
  // P1 has one user, so one decision finishes the step. Leaving out route 1, the one to Q, makes Q
  // idle: its only predecessor is done and did not choose it.
  routes(userOf(p1, 0), {1});
  EXPECT_EQ(p1->getStepTwayState(), KvStepData::STATE_ALL_DONE);
  EXPECT_EQ(q->getStepTwayState(), KvStepData::STATE_IDLE);
  // The new decision replaces the old one, so now route 0 is left out and Q is routed to. States
  // follow the current routing and are not frozen at the first answer.
  routes(userOf(p1, 0), {0});
  EXPECT_EQ(q->getStepTwayState(), KvStepData::STATE_ROUTED_HERE);

  // Tries the waiting and collector rules on chosen pairs of predecessor states. S has finished
  // its own part by now, which shows that both answers come from the predecessors alone.
  struct Case {
    LONG p1, p2;
    BOOL wait, collector;
  } cases[] = {
      {KvStepData::STATE_ALL_DONE, KvStepData::STATE_ROUTED_HERE, TRUE, TRUE},
      // P1 finished along S's route, alone: no collector.
      {KvStepData::STATE_ALL_DONE, KvStepData::STATE_IDLE, FALSE, FALSE},
      {KvStepData::STATE_IDLE, KvStepData::STATE_IDLE, FALSE, TRUE},  // nothing active
      {KvStepData::STATE_IDLE, KvStepData::STATE_SOME_DONE, TRUE, TRUE},  // P2 has two users
      {KvStepData::STATE_SOME_DONE, KvStepData::STATE_IDLE, TRUE, FALSE},
  };
  // Back to leaving out only Q. The rows in which P1 is all done need it to have finished along
  // the route to S.
  routes(userOf(p1, 0), {1});  // P1's decision takes S's route (index 0)
  for (const Case& c : cases) {
    // An override replaces the state worked out from the users, so states that are awkward to
    // reach by routing can be set directly. Both are set in each round, so nothing is left over
    // from the row before.
    p1->setStateOverride(c.p1);
    p2->setStateOverride(c.p2);
    EXPECT_EQ(s->waitForMoreTway(), c.wait) << c.p1 << " " << c.p2;
    EXPECT_EQ(s->isCollector(), c.collector) << c.p1 << " " << c.p2;
  }
}

TEST_F(ModelTest, StatesEndOnAGraphWithACycle) {
  Flow flow;
  cycleOfTwo(flow);
  std::unique_ptr<KvRuntimeRoot> instance(flow.root().asRuntimeObject("Olga", "olga@x"));
  // In a cycle a step comes up again among its own predecessors. Working out the state has to
  // notice that it has been there, or this call would never return.
  KvStepData* b = instance->getStepData(2);
  EXPECT_EQ(b->getStepTwayState(), KvStepData::STATE_PREDECESSOR_ACTIVE);
  EXPECT_TRUE(b->waitForMoreTway());
  EXPECT_NE(b->getContainer(), nullptr);
  KvObjArray all;
  instance->getAllStepData(all);
  EXPECT_EQ(all.GetSize(), 4);  // the report step included
}

// org -> L0, R0, and each step of a layer -> both steps of the next: a
// ladder two wide, whose last layer is reached along 2^layers paths.
TEST_F(ModelTest, TheStatesOfADeepLadderCostOneWalk) {
  // Sixty layers are cheap when each step is worked out once, 120 steps in all, but hopeless when
  // each path is followed.
  constexpr int kLayers = 60;
  Flow flow;
  for (int i = 0; i < kLayers; ++i) {
    for (const char* side : {"L", "R"}) {
      std::string name = side + std::to_string(i);
      flow.step(name, {{"u", "u@x"}});
      if (i == 0) {
        flow.route("org", name);
      } else {
        // Each later step gets two predecessors, which doubles the number of paths with every
        // layer.
        flow.route("L" + std::to_string(i - 1), name);
        flow.route("R" + std::to_string(i - 1), name);
      }
    }
  }
  std::unique_ptr<KvRuntimeRoot> instance(flow.root().asRuntimeObject("Olga", "olga@x"));
  // Layer i holds the steps 2i+1 (left) and 2i+2 (right), so number 120 is R59, the last one
  // added. The name check below guards this arithmetic.
  KvStepData* last = instance->getStepData(2 * kLayers);
  ASSERT_EQ(std::string(last->getName()), "R" + std::to_string(kLayers - 1));
  // Asked path by path, the last state would take longer than anyone
  // waits: the child that asks is stopped after a minute.
  ASSERT_EXIT(
      {
        alarm(60);
        std::exit(last->getStepTwayState() == KvStepData::STATE_PREDECESSOR_ACTIVE ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  // These calls run in the test process itself. The child's answer came back only as its exit
  // code, and a child stopped by the alarm fails the ASSERT above, so the test ends before it
  // could hang here.
  EXPECT_EQ(instance->getStepData(1)->getStepTwayState(), KvStepData::STATE_ROUTED_HERE);
  EXPECT_EQ(last->getStepTwayState(), KvStepData::STATE_PREDECESSOR_ACTIVE);
  EXPECT_TRUE(last->waitForMoreTway());
  EXPECT_TRUE(last->isCollector());
}

TEST_F(ModelTest, RuntimeUserTrees) {
  KvRTUserProperties group("Sales", "", "sales@x", 0, KvWFRoleInfo::SHARED_ROLE,
                           KvRTUserProperties::RT_PARTICIPANT, nullptr);
  group.becomeUserGroup();
  // Passing a parent to the constructor hooks the new user into that parent's tree. This builds a
  // chain of three: the group, Mo below it, and Di, to whom Mo reassigned the item.
  auto* member = new KvRTUserProperties("Mo", "mo@x", 3, KvRTUserProperties::RT_PARTICIPANT, FALSE, &group);
  auto* delegate = new KvRTUserProperties("Di", "di@x", 4, KvRTUserProperties::RT_REASSIGNED, FALSE, member);
  CString name;
  member->getDisplayName(name);
  // A group member shows the group's name in front of its own, parted by a colon.
  EXPECT_EQ(name, "Sales:Mo");
  EXPECT_TRUE(member->isGroupMember());
  EXPECT_TRUE(delegate->hasGroupAsAPrevUser());
  EXPECT_EQ(delegate->getPrevAssignedUser(), member);
  EXPECT_TRUE(member->hasReassigned());
  EXPECT_EQ(delegate->getFirstRuntimeUser(), &group);
  // The search goes down the whole tree and ignores case in the address: DI@X with number 4 finds
  // di@x two levels below.
  EXPECT_EQ(group.getUserWithKeyFromTree(KvUserKey("DI@X", 4)), delegate);
  KvObjArray all, leaves, people;
  group.getAllRuntimeUsers(all);
  group.getAllLeafRTUsers(leaves);
  group.getAllNonGroupUsers(people);  // a reassigned child is no error
  // All three are users, only Di has nobody below, and only the group is no person. That gives 3,
  // 1 and 2.
  EXPECT_EQ(all.GetSize(), 3);
  EXPECT_EQ(leaves.GetSize(), 1);
  EXPECT_EQ(people.GetSize(), 2);
  EXPECT_FALSE(group.treeHasAnyRuntimeData());
  // One snapshot anywhere below is enough for the whole tree to count as having run-time data. The
  // user takes the snapshot over.
  delegate->setSnapShot(new KvSnapShot(KvSnapShotKey(1, *delegate), CTime(5)));
  EXPECT_TRUE(group.treeHasAnyRuntimeData());

  // A copy of a subtree: its own tree, its parent named but not told.
  std::unique_ptr<KvRTUserProperties> copy(member->deepCopy(&group));
  // The copy points up to the group, but the group still counts one child. The copy is therefore
  // owned here and not by the tree.
  EXPECT_EQ(copy->getPrevRuntimeUser(), &group);
  EXPECT_EQ(group.getNextCount(), 1);
  ASSERT_EQ(copy->getNextCount(), 1);
  // Inside the copy the links lead to copied users. A child that still pointed to the original
  // member would tie the two trees together.
  EXPECT_EQ(copy->getNext(0)->getPrevRuntimeUser(), copy.get());
  EXPECT_NE(copy->getNext(0)->getSnapShot(), nullptr);

  // A placeholder hands the item on.
  member->setAlarmNotice(new KvAlarmNotice);
  routes(member);
  // Mo had no snapshot until now. Becoming a placeholder creates one, marked as handed on, with
  // the given time as its end.
  member->becomeReassignPlaceHolderAt(1, CTime(99));
  EXPECT_TRUE(member->isReassignPlaceHolder());
  EXPECT_EQ(member->getSnapShot()->getState(), KvSnapShot::HANDED_ON);
  EXPECT_EQ(member->getSnapShot()->getDoneTime(), CTime(99));
  EXPECT_TRUE(member->getSnapShot()->getKey().getUserKey().isReassignPlaceHolder());
  EXPECT_TRUE(member->getAlarmNotice()->getKey().getUserKey().isReassignPlaceHolder());
  EXPECT_EQ(member->getRoutingInfo(), nullptr);
}

TEST_F(ModelTest, MergesKeepWhatParticipantsDid) {
  auto snapshotOf = [](KvRTUserProperties* user, LONG state) {
    auto* snapshot = new KvSnapShot(KvSnapShotKey(1, *user), CTime(10));
    snapshot->setState(state);
    user->setSnapShot(snapshot);
  };
  // The rows differ only in what P has done on this desktop before the reassigned copy arrives.
  // Work that is open or not begun gives way to the placeholder; completed work must not be lost.
  struct Case {
    const char* what;
    LONG localState;  // of P on this desktop; -1: no snapshot
    int rootsAfter;
    bool oldStays;
  } cases[] = {
      {"open P is replaced by the placeholder", KvSnapShot::OPEN, 1, false},
      {"P without snapshot is replaced", -1, 1, false},
      {"completed P stays beside it", KvSnapShot::COMPLETED, 2, true},
  };
  for (const Case& c : cases) {
    KvRTStepCycleInst local;
    auto* p = new KvRTUserProperties("P", "p@x", 1, KvRTUserProperties::RT_PARTICIPANT, FALSE, nullptr);
    local.addRuntimeUser(p);
    if (c.localState >= 0) snapshotOf(p, c.localState);
    // The arriving copy: P reassigned the item to Q.
    KvRTStepCycleInst incoming;
    // The same name, address and number as the local P, so that the merge takes the two for one
    // participant.
    auto* placeholder = new KvRTUserProperties("P", "p@x", 1, KvRTUserProperties::RT_PARTICIPANT, FALSE, nullptr);
    incoming.addRuntimeUser(placeholder);
    // The result is not kept because the constructor has already placed Q below the placeholder.
    new KvRTUserProperties("Q", "q@x", 2, KvRTUserProperties::RT_REASSIGNED, FALSE, placeholder);
    placeholder->becomeReassignPlaceHolderAt(1, CTime(20));
    local.copyAllRuntimeData(incoming, 1);
    ASSERT_EQ(local.getRootCount(), c.rootsAfter) << c.what;
    // Arriving users go to the end of the root list. For the completed P that makes P root 0 and
    // the placeholder root 1; in the other rows the placeholder is the only root.
    KvRTUserProperties* last = local.getRoot(local.getRootCount() - 1);
    EXPECT_TRUE(last->isReassignPlaceHolder()) << c.what;
    // Q has to come along with the placeholder, since it is Q who holds the item now.
    ASSERT_EQ(last->getNextCount(), 1) << c.what;
    EXPECT_EQ(last->getNext(0)->getEmailAddress(), "q@x") << c.what;
    EXPECT_EQ(c.oldStays, local.getRoot(0) == p) << c.what;
  }

  // A group learns of a new member; a plain child without a snapshot adds
  // nothing.
  KvRTStepCycleInst local, incoming;
  auto* group = new KvRTUserProperties("G", "g@x", 1, KvRTUserProperties::RT_PARTICIPANT, FALSE, nullptr);
  group->becomeUserGroup();
  local.addRuntimeUser(group);
  auto* theirs = new KvRTUserProperties("G", "g@x", 1, KvRTUserProperties::RT_PARTICIPANT, FALSE, nullptr);
  theirs->becomeUserGroup();
  incoming.addRuntimeUser(theirs);
  // M has a snapshot and so has taken part; N below has none. Only M is worth passing on to the
  // local group.
  snapshotOf(new KvRTUserProperties("M", "m@x", 1, KvRTUserProperties::RT_PARTICIPANT, FALSE, theirs),
             KvSnapShot::OPEN);
  new KvRTUserProperties("N", "n@x", 1, KvRTUserProperties::RT_PARTICIPANT, FALSE, theirs);
  local.copyAllRuntimeData(incoming, 1);
  // The local group object is extended in place, so the pointer taken before the merge can still
  // be used.
  ASSERT_EQ(group->getNextCount(), 1);
  EXPECT_EQ(group->getNext(0)->getEmailAddress(), "m@x");
  // The new member hangs below the local group and not below the arriving one, which belongs to
  // another instance.
  EXPECT_EQ(group->getNext(0)->getPrevRuntimeUser(), group);
}

TEST_F(ModelTest, AlarmsAndRoutingInformation) {
  KvRoutingInfo routing;
  // A route counts as taken unless it is listed, so even an index nobody mentioned answers yes.
  EXPECT_TRUE(routing.isRouteTaken(0));
  EXPECT_TRUE(routing.isRouteTaken(7));
  routing.addRouteNotTaken(7);
  EXPECT_FALSE(routing.isRouteTaken(7));

  KvDeadline deadline;
  deadline.setKind(KvDeadline::RELATIVE_DEADLINE);
  deadline.setDueSpan(CTimeSpan(100));
  deadline.setAlarm(TRUE);
  deadline.setAlarmSpan(CTimeSpan(30));
  KvAlarmNotice alarm(KvSnapShotKey(), deadline, CTime(1000));
  // The due time is the start plus the span, 1000 + 100, and the reminder comes the alarm span
  // earlier, 1100 - 30 = 1070.
  EXPECT_EQ(alarm.getDueTime(), CTime(1100));
  EXPECT_EQ(alarm.getReminderTime(), CTime(1070));
  EXPECT_EQ(alarm.getDueState(), KvAlarmNotice::ALARM_PENDING);
  deadline.setAlarmTimeSwitch(1);
  // With the switch at 1 no reminder time is derived from the span, and it stays at 0.
  EXPECT_EQ(KvAlarmNotice(KvSnapShotKey(), deadline, CTime(1000)).getReminderTime(), CTime(0));
  // The copy is made while the alarm is still pending. The update thus brings a newer due time
  // together with an older state, and only the time may win.
  KvAlarmNotice later(alarm, KvSnapShotKey());
  later.setDueTime(CTime(2000));
  alarm.setDueState(KvAlarmNotice::ALARM_FIRED);
  alarm.updateData(later);
  EXPECT_EQ(alarm.getDueState(), KvAlarmNotice::ALARM_FIRED);  // a fired alarm stays fired
  EXPECT_EQ(alarm.getDueTime(), CTime(2000));
  // Reassigning cancels the due alarm and the reminder alike, even though the due alarm has
  // already fired.
  alarm.becomeReassigned();
  EXPECT_EQ(alarm.getDueState(), KvAlarmNotice::ALARM_VOID);
  EXPECT_EQ(alarm.getReminderState(), KvAlarmNotice::ALARM_VOID);
}

TEST_F(ModelTest, SnapshotsAndProgress) {
  KvSnapShot stored(KvSnapShotKey(1, KvUserKey("a@x")), CTime(10));
  EXPECT_EQ(stored.getProgress().getStatus(), "No progress reports submitted.");
  stored.setState(KvSnapShot::HANDED_ON);
  // A working copy made from a snapshot starts open, whatever state its source is in.
  KvSnapShot working(stored, CTime(11), stored.getKey());
  EXPECT_EQ(working.getState(), KvSnapShot::OPEN);
  working.setComments("done soon");
  working.setResponse("ok");
  working.setDoneTime(CTime(12));
  working.setState(KvSnapShot::COMPLETED);
  // Instructions belong to the stored snapshot. An update brings back comments, response and done
  // time, but this change must not get through.
  working.setInstructions("changed");
  stored.updateData(working);
  EXPECT_EQ(stored.getState(), KvSnapShot::HANDED_ON);  // stays handed on
  EXPECT_EQ(stored.getComments(), "done soon");
  EXPECT_EQ(stored.getResponse(), "ok");
  EXPECT_EQ(stored.getDoneTime(), CTime(12));
  EXPECT_EQ(stored.getInstructions(), "");

  KvProgressInfo progress;
  progress.addNewStatusAt(CTime(1700000000), "half", "first half done");
  CString first = progress.getStatus();
  // The status line begins with the time of the report, so the text cannot be found at position 0.
  EXPECT_GE(first.Find(": half"), 1);
  EXPECT_EQ(progress.getHistory(), first + "\r\n\r\nfirst half done");
  progress.addNewStatusAt(CTime(1700003600), "all", "finished");
  // The newest report comes first. The older one, its status line followed by two line breaks and
  // 15 characters of text, must end exactly where the history ends.
  EXPECT_EQ(progress.getHistory().Find(first), progress.getHistory().GetLength() - first.GetLength() -
                                                   static_cast<int>(strlen("\r\n\r\nfirst half done")));

  // A version-1 record has no progress and is written back as version 2.
  std::string versionOne = ArchiveBytes()
                               .newClass(1, "KvSnapShot")
                               .version(1)
                               .u16(0)                                      // attachments
                               .version(1).version(1).str("a@x").u32(0).u32(0).u32(1)  // key
                               .str("c").str("r").u32(5).u32(4).str("i")
                               .u32(1)  // state
                               .str();
  auto loaded = loadObject<KvSnapShot>(versionOne);
  // Progress missing from an old record is filled with the same text a new snapshot has, so
  // callers see no difference.
  EXPECT_EQ(loaded->getProgress().getHistory(), "No progress reports submitted.");
  EXPECT_EQ(loaded->getState(), KvSnapShot::COMPLETED);
  EXPECT_EQ(loaded->getReceivedTime(), CTime(4));
  std::string again = storeObject(loaded.get());
  // The class tag keeps its schema number 1 and only the version inside the record rises to 2. The
  // reader tells the two layouts apart by that inner number.
  std::string head = ArchiveBytes().newClass(1, "KvSnapShot").version(2).str();
  EXPECT_EQ(again.substr(0, head.size()), head);
  EXPECT_GT(again.find("No progress reports submitted."), 0u);

  KvSnapShot holder;
  // Both records carry the same name, so moving one shows that reorderRecord looks for the object
  // itself and not for its name.
  auto* a = new KvAttachmentRecord("app");
  auto* b = new KvAttachmentRecord("app");
  holder.getAttachments().Add(a);
  holder.getAttachments().Add(b);
  EXPECT_TRUE(holder.reorderRecord(b, 1));  // where it is: nothing changes
  EXPECT_EQ(holder.getAttachments()[1], b);
  EXPECT_TRUE(holder.reorderRecord(b, 0));
  EXPECT_EQ(holder.getAttachments()[0], b);
  KvAttachmentRecord stranger("app");
  // A record with a matching name that was never added is refused, and the order stays as it was.
  EXPECT_FALSE(holder.reorderRecord(&stranger, 0));
}

TEST_F(ModelTest, NotesOfHandingOnStack) {
  std::unique_ptr<KvRuntimeRoot> item = atAnn();
  item->reassignTway("Ann", 0, "Bea", "bea@x", 5, "first");
  // Handing on places the new user below the current one, so Bea is Ann's first child.
  KvRTUserProperties* bea = item->getCurRuntimeUser()->getNext(0);
  ASSERT_NE(bea, nullptr);
  // Bea takes the item in and hands it on in turn.
  KvSnapShotKey beaKey(1, *bea);
  // The key chooses whose run-time data is current. It must be set before the next call, which
  // creates Bea's snapshot under it.
  item->setCurSnapShotKey(beaKey);
  item->createCurRuntimeData(nullptr, "", CTime(1700000100));
  // The second argument picks the heading: Ann's 0 gives "Delegated By", Bea's 1 gives "Reassigned
  // By".
  item->reassignTway("Bea", 1, "Cy", "cy@x", 6, "second");
  CString notes = item->getCurSnapShot()->getInstructions();
  CString line(CString('-', 80));
  // Each new note goes on top of the earlier ones and ends with a line of 80 dashes. Read
  // downwards, the text is Bea's note, Ann's note and last the step's own instructions.
  EXPECT_EQ(notes.Find("Reassigned By: Bea"), 0);
  int first = notes.Find("Delegated By: Ann");
  EXPECT_GT(first, notes.Find("second\r\n" + line));
  EXPECT_GT(notes.Find("first\r\n" + line + "\r\nWork on A"), first);

  CString name = "Plain";
  std::unique_ptr<KvRuntimeRoot> plain(KvAuthorControl().createTaskway(name, KvRoot::OWNER_LOCAL_STORE));
  EXPECT_EQ(plain->getTaskwayType(), KvRoot::TYPE_NEW);
  // A newly created taskway already has its originator step; nothing has to be added first.
  EXPECT_EQ(plain->getOrgStepData()->getName(), "Originator");
}
