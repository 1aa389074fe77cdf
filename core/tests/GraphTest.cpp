// The definition graph: the root and its originator step, steps and routes
// joined and cut, responses selecting routes, the report step, and copy and
// paste through step collections.
#include <memory>

#include "ModelTest.h"
#include "xebase/model/KvStepCollection.h"

namespace {

// Names the steps hanging directly from the root, separated by spaces. The array from nextSteps()
// belongs to the caller, so it is held in a unique_ptr.
std::string topLevel(KvRoot& root) {
  std::unique_ptr<KvObjArray> steps(root.nextSteps());
  return namesOf(*steps);
}

}  // namespace

TEST_F(ModelTest, NewRootHoldsTheOriginatorStep) {
  Flow flow;
  KvObjArray steps;
  flow.root().getAllStepData(steps);
  ASSERT_EQ(steps.GetSize(), 1);
  EXPECT_EQ(flow["org"]->getIndex(), 0);
  EXPECT_EQ(flow["org"]->getName(), "Originator");
  EXPECT_TRUE(flow["org"]->isOrgStepData());
  EXPECT_EQ(flow.root().getTaskwayType(), KvRoot::TYPE_NEW);
  EXPECT_EQ(flow.root().getOrgUser()->getAuthoredName(), "Olga");
  EXPECT_EQ(flow.root().getStepData(-1), nullptr);  // though the root's own index is -1
  EXPECT_EQ(flow.root().getStepData(0), flow["org"]);
  EXPECT_FALSE(flow.root().hasDisconnectedGraph());
  flow.step("A");
  // A new step hangs from the root beside the originator until a route leads to it, and a second
  // top-level step is what makes the graph disconnected.
  EXPECT_TRUE(flow.root().hasDisconnectedGraph());
  EXPECT_EQ(flow["A"]->getIndex(), 1);
  flow.route("org", "A");
  EXPECT_FALSE(flow.root().hasDisconnectedGraph());  // A lost its container route
  EXPECT_EQ(topLevel(flow.root()), "Originator");
}

TEST_F(ModelTest, CuttingAndInsertingSteps) {
  Flow flow;
  flow.step("A");
  flow.step("B");
  flow.route("org", "A");
  KvTwayRouteData* aToB = flow.route("A", "B");
  aToB->setName("ab");
  flow.step("C");
  // The existing route object is kept as the front half, A to C, with its name. The returned route
  // is the new rear half, C to B.
  KvTwayRouteData* after = aToB->insertNextStep(*flow["C"]);
  EXPECT_EQ(aToB->prevStep(), flow["A"]);
  EXPECT_EQ(aToB->nextStep(), flow["C"]);
  EXPECT_EQ(aToB->getName(), "ab");
  EXPECT_EQ(after->prevStep(), flow["C"]);
  EXPECT_EQ(after->nextStep(), flow["B"]);
  // Both counts stay at one: the insertion redirects A's exit and replaces B's entry instead of
  // adding a second route beside them.
  EXPECT_EQ(flow["A"]->nextRoutes().getCount(), 1);
  EXPECT_EQ(flow["B"]->prevRoutes().getCount(), 1);
  EXPECT_FALSE(flow["C"]->isDisconnected());
  EXPECT_EQ(topLevel(flow.root()), "Originator");

  // The only predecessor of C goes: C hangs from the root again.
  delete flow["A"];
  // Deleting A also removes its routes. C is left without a source and is hung from the root, so
  // it stays reachable; B remains below C.
  EXPECT_TRUE(flow["C"]->isDisconnected());
  EXPECT_EQ(topLevel(flow.root()), "Originator C");
  EXPECT_TRUE(flow.root().hasDisconnectedGraph());
  KvObjArray steps;
  flow.root().getAllStepData(steps);
  // The list follows the graph from the root, not the order of creation: B was made before C but
  // comes after it.
  EXPECT_EQ(namesOf(steps), "Originator C B");
}

TEST_F(ModelTest, ResponsesSelectRoutes) {
  Flow flow;
  flow.step("A", {}, {"Yes", "No"});
  flow.step("B");
  flow.step("C");
  // A route given no responses is unconditional and accepts any response, even the empty one.
  KvTwayRouteData* any = flow.route("A", "C");
  EXPECT_TRUE(any->responseIsOk(""));
  EXPECT_TRUE(any->responseIsOk("whatever"));
  KvTwayRouteData* yes = flow.route("A", "B", {"yes"});
  EXPECT_TRUE(yes->responseIsOk("yes"));
  EXPECT_FALSE(yes->responseIsOk("Yes"));  // case matters

  struct Case {
    const char* what;
    std::initializer_list<const char*> responses;
    // Each inner list holds the responses of one route, so {{}} is a single unconditional route
    // while {} is no route at all.
    std::initializer_list<std::initializer_list<const char*>> routes;
    BOOL result;
    const char* unrouted;
  } cases[] = {
      {"Yes and No, a route for Yes", {"Yes", "No"}, {{"Yes"}}, TRUE, "No"},
      {"Yes and No, no route", {"Yes", "No"}, {}, FALSE, "Yes No"},
      {"both routed", {"Yes", "No"}, {{"Yes"}, {"No"}}, FALSE, ""},
      {"an unconditional route", {"Yes", "No"}, {{}}, FALSE, ""},
      {"no responses, a conditional route", {}, {{"Yes"}}, TRUE, ""},
      {"no responses, and a route for any", {}, {{"Yes"}, {}}, FALSE, ""},
      {"no responses, no routes", {}, {}, TRUE, ""},
  };
  // The result and the list must be read separately. With "Yes" and "No" and only "Yes" routed,
  // the result is TRUE and the list holds "No"; with neither routed, the list holds both but the
  // result is FALSE. A step without responses gives TRUE with an empty list unless an
  // unconditional route leaves it.
  for (const Case& c : cases) {
    Flow f;
    KvUserStepData* step = f.step("S");
    for (const char* response : c.responses) step->getProperties().getResponses().Add(response);
    int n = 0;
    for (auto responses : c.routes) {
      // Each route gets a target of its own, T0, T1 and so on, so the routes of a row never share
      // both ends.
      std::string target = "T" + std::to_string(n++);
      f.step(target);
      f.route("S", target, responses);
    }
    CStringArray unrouted;
    EXPECT_EQ(step->getNoneRoutableResponses(unrouted), c.result) << c.what;
    std::string names;
    for (int i = 0; i < unrouted.GetSize(); ++i)
      names += std::string(names.empty() ? "" : " ") + static_cast<const char*>(unrouted[i]);
    EXPECT_EQ(names, c.unrouted) << c.what;
  }
}

TEST_F(ModelTest, ReportStepAndItsRoutes) {
  // Both types build the same graph and report routes; they differ in whether the report step is a
  // visible one.
  for (LONG type : {KvRoot::TYPE_ALL_ROUTES, KvRoot::TYPE_NEW}) {
    Flow flow(type);
    flow.root().getOrgStepProp()->getReportUsers().Add(new KvUserProperties("Rita", "rita@x", 0L));
    flow.step("A", {}, {"Yes", "No"});
    flow.step("B");
    flow.step("C", {}, {"Go"});
    flow.step("D");
    flow.route("org", "A");
    flow.route("A", "B", {"Yes"});
    flow.route("org", "C");
    flow.route("C", "D", {"Go"});
    // The report step is added last because its sources depend on the finished routes: steps that
    // end, or that leave a response unrouted, are joined to it.
    flow.root().addReportStep();
    // The originator is 0 and A to D are 1 to 4, so the added step has index 5.
    KvUserStepData* report = flow.root().getUserStepData(5);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->getName(), "Olga");
    EXPECT_EQ(report->getStepDataType(),
              type == KvRoot::TYPE_ALL_ROUTES ? KvStepData::VISIBLE_REPORT_STEP : KvStepData::REPORT_STEP);
    ASSERT_EQ(report->getProperties().getUsers().GetSize(), 1);
    // A (No unrouted), B and D (ends) lead to the report; C routes every response.
    std::unique_ptr<KvObjArray> sources(report->prevSteps());
    EXPECT_EQ(namesOf(*sources), "A B D");
    // A's report route carries only the unrouted "No", so "Yes" still leads to B alone. B has no
    // responses and gets an unconditional route.
    EXPECT_EQ(report->prevRoute(*flow["A"])->getResponses().GetSize(), 1);
    EXPECT_EQ(report->prevRoute(*flow["B"])->getResponses().GetSize(), 0);
    std::unique_ptr<KvObjArray> visible(flow.root().getVisibleUserStepData());
    EXPECT_EQ(visible->find(report), type == KvRoot::TYPE_ALL_ROUTES);
    std::unique_ptr<KvObjArray> routes(flow.root().getTwayRoutes());
    std::unique_ptr<KvObjArray> shown(flow.root().getVisibleTwayRoutes());
    // Seven are the four routes drawn above plus those from A, B and D to the report. The shown
    // list keeps the four in both types, even when the report step itself is visible.
    EXPECT_EQ(routes->GetSize(), 7);
    EXPECT_EQ(shown->GetSize(), 4);
  }
}

TEST_F(ModelTest, UnroutableStepsAndPredecessors) {
  Flow flow;
  flow.step("A");
  flow.step("B");
  flow.step("C");
  flow.route("org", "A");
  flow.route("A", "B");
  flow.route("org", "B");
  flow.route("B", "C");
  // From C, the step itself and everything upstream are refused, since a route back to them would
  // close a loop.
  std::unique_ptr<KvObjArray> refused(flow["C"]->unroutableSteps());
  EXPECT_EQ(namesOf(*refused), "C B A Originator");
  // From the originator, A and B are refused because routes to them exist already. C is not
  // listed, so it could still be joined directly.
  std::unique_ptr<KvObjArray> fromOrg(flow["org"]->unroutableSteps());
  EXPECT_EQ(namesOf(*fromOrg), "A B Originator");
  std::unique_ptr<CUIntArray> indexes(flow.user("B")->getPrevUserStepsIndex());
  ASSERT_EQ(indexes->GetSize(), 2);
  EXPECT_EQ(indexes->GetAt(0), 1u);  // A
  EXPECT_EQ(indexes->GetAt(1), 0u);  // the originator is no user step
  KvObjArray ancestors;
  flow["C"]->collectAllAncestorUserSteps(ancestors);
  EXPECT_EQ(namesOf(ancestors), "B A");
  // Depth-first: a source's own sources come before the next source.
  Flow branches;
  // C's sources are A, then B. Taking A's source X before moving on to B gives "A X B"; going
  // level by level would give "A B X".
  for (const char* name : {"X", "A", "B", "C"}) branches.step(name);
  branches.route("org", "X");
  branches.route("X", "A");
  branches.route("A", "C");
  branches.route("org", "B");
  branches.route("B", "C");
  KvObjArray before;
  branches["C"]->collectAllAncestorUserSteps(before);
  EXPECT_EQ(namesOf(before), "A X B");

  KvOrgStepProperties* properties = flow.root().getOrgStepProp();
  properties->getMonitors().Add(new KvUserProperties("m1", "m@x", 0L));
  // The address equals m1's except for case, so it counts as the same user and only the first
  // entry is kept.
  properties->getMonitors().Add(new KvUserProperties("m2", "M@X", 0L));
  properties->getMonitors().Add(new KvUserProperties("m3", "m3@x", 0L));
  KvObjArray users;
  static_cast<KvOrgStepData*>(flow["org"])->addUsersToList(users);
  // Three monitors less the duplicate, plus the originator at the end, make three.
  ASSERT_EQ(users.GetSize(), 3);
  EXPECT_EQ(static_cast<KvUserProperties*>(users[0])->getAuthoredName(), "m1");
  EXPECT_EQ(static_cast<KvUserProperties*>(users[1])->getAuthoredName(), "m3");
  EXPECT_EQ(static_cast<KvUserProperties*>(users[2])->getAuthoredName(), "Olga");
}

TEST_F(ModelTest, CopyAndPasteThroughACollection) {
  Flow flow;
  flow.step("X", {{"xena", "x@x"}});
  flow.step("Y");
  flow.step("Z");
  flow.route("org", "X");
  flow.route("X", "Y", {"ok"});
  flow.route("Y", "Z");
  KvObjArray chosen;
  chosen.Add(flow["org"]);
  chosen.Add(flow["X"]);
  chosen.Add(flow["Y"]);
  // Z is left out of the choice on purpose, to see what becomes of a route with only one end in
  // the collection.
  std::unique_ptr<KvStepCollection> collection(flow.root().createCopyOfSteps(chosen));
  KvObjArray copies;
  collection->getAllSteps(copies);
  std::unique_ptr<KvObjArray> top(collection->nextSteps());
  // X and Y have sources inside the collection, so only the originator is at its top.
  EXPECT_EQ(namesOf(*top), "Originator");
  EXPECT_EQ(namesOf(copies), "Originator X Y");
  auto* y = static_cast<KvStepData*>(copies[2]);
  EXPECT_EQ(y->nextRoutes().getCount(), 0);  // no route to Z
  EXPECT_EQ(y->prevRoute(*static_cast<KvStepData*>(copies[1]))->getResponses()[0], "ok");
  EXPECT_EQ(static_cast<KvUserStepData*>(copies[1])->getProperties().getUsers().GetSize(), 1);

  // The clipboard form reads back.
  std::unique_ptr<KvStepCollection> clip(loadObject<KvStepCollection>(storeObject(collection.get())));
  KvObjArray clipped;
  clip->getAllSteps(clipped);
  EXPECT_EQ(namesOf(clipped), "Originator X Y");

  // Pasted twice: new indexes each time, never a second originator.
  std::unique_ptr<KvObjArray> first(flow.root().copyStepsFromColl(*collection));
  std::unique_ptr<KvObjArray> second(flow.root().copyStepsFromColl(*collection));
  EXPECT_EQ(namesOf(*first), "X Y");
  // The graph already uses 0 to 3, so the first paste takes 4 and 5. X comes first in the list but
  // has the higher number, so list position must not be used to work out an index.
  EXPECT_EQ(static_cast<KvStepData*>(first->GetAt(0))->getIndex(), 5);
  EXPECT_EQ(static_cast<KvStepData*>(first->GetAt(1))->getIndex(), 4);
  EXPECT_EQ(static_cast<KvStepData*>(second->GetAt(0))->getIndex(), 7);
  // The originator is not pasted, so each pasted X loses its source and hangs from the root, with
  // its own Y below it. The original X stays under the originator.
  EXPECT_EQ(topLevel(flow.root()), "Originator X X");
  KvObjArray all;
  flow.root().getAllStepData(all);
  // Four original steps and two from each paste make eight.
  EXPECT_EQ(all.GetSize(), 8);
  int originators = 0;
  // Adding up the flags counts the originators, so a second one brought in by a paste would show
  // as 2.
  for (int i = 0; i < all.GetSize(); ++i) originators += static_cast<KvStepData*>(all[i])->isOrgStepData();
  EXPECT_EQ(originators, 1);
}
