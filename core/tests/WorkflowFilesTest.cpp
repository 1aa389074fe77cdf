// Workflow definitions and instances in files: saving and opening through
// the author control, locks, read-only files, refused files, and graphs read
// from outside that are inconsistent, cut short or cyclic.
#include <sys/stat.h>

#include <memory>

#include "ModelTest.h"
#include "xebase/foundation/KvDbFile.h"
#include "xebase/model/KvRTUserProperties.h"
#include "xebase/model/KvRuntimeRootKey.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/model/KvTwayRecordSet.h"

namespace {

// Reaches the locked load the repository uses.
struct Store : KvRuntimeRoot {
  static KvRuntimeRoot* loadLocked(const char* path) { return KvRuntimeRoot::loadFromFile(path, TRUE); }
};

// A small instance: org -> A (Ann), A -> B (Bob), Ann's snapshot filled.
std::unique_ptr<KvRuntimeRoot> smallInstance() {
  std::unique_ptr<KvRuntimeRoot> instance = atAnn();
  instance->getCurSnapShot()->setResponse("done");
  return instance;
}

// Loading the bytes must fail with a class-library exception.
bool refused(const std::string& bytes) {
  try {
    loadObject<KvRuntimeRoot>(bytes);
  } catch (CException* e) {
    e->Delete();
    return true;
  }
  return false;
}

}  // namespace

using WorkflowFilesTest = ModelTest;

TEST_F(WorkflowFilesTest, SavedAndOpenedByTheAuthorControl) {
  Flow flow;
  flow.step("A", {{"Ann", "ann@x"}}, {"ok"});
  flow.route("org", "A", {"ok"});
  flow.root().getOrgStepProp()->setSubject("Budget");
  KvAuthorControl author;
  std::string path = workWin("budget.wfd");
  ASSERT_TRUE(author.saveTaskway(flow.root(), path.c_str()));
  std::unique_ptr<KvRoot> opened(author.openTaskway(path.c_str(), TRUE));
  ASSERT_TRUE(opened);
  ASSERT_TRUE(opened->IsKindOf(RUNTIME_CLASS(KvRuntimeRoot)));
  EXPECT_FALSE(opened->isReadOnly());
  EXPECT_EQ(opened->getOrgStepProp()->getSubject(), "Budget");
  KvObjArray steps;
  opened->getAllStepData(steps);
  EXPECT_EQ(namesOf(steps), "Originator A");
  EXPECT_EQ(static_cast<KvUserStepData*>(steps[1])->getProperties().getUsers().GetSize(), 1);
  EXPECT_EQ(opened->getStepData(1)->prevRoute(*opened->getOrgStepData())->getResponses()[0], "ok");
  // Written again, the same record. (The mail flags carry a bit that flips
  // with every store: the file holds the first store of the workflow, so the
  // first store of what was read matches the workflow's second.)
  EXPECT_EQ(storeObject(opened.get()), storeObject(&flow.root()));

  // A read-only file opens read-only and cannot be saved back.
  ASSERT_EQ(chmod((workDir() + "/budget.wfd").c_str(), 0444), 0);
  std::unique_ptr<KvRoot> readOnly(author.openTaskway(path.c_str(), TRUE));
  ASSERT_TRUE(readOnly);
  EXPECT_TRUE(readOnly->isReadOnly());
  EXPECT_FALSE(author.saveTaskway(*readOnly, path.c_str()));
  EXPECT_FALSE(messageBoxes().empty());
}

TEST_F(WorkflowFilesTest, FilesThatHoldNoWorkflowAreRefused) {
  std::string path = workWin("item.db");
  TestItem item("not a workflow", 1);
  KvDbFile::saveObject(&item, path.c_str());
  KvAuthorControl author;
  // The designer's open path checks the class too.
  EXPECT_EQ(author.openTaskway(path.c_str(), TRUE), nullptr);
  EXPECT_NE(messageBoxes().find("cannot retrieve the workflow."), std::string::npos);
  EXPECT_EQ(Store::loadLocked(path.c_str()), nullptr);
  CFile again;
  EXPECT_TRUE(again.Open(path.c_str(), CFile::modeReadWrite | CFile::shareExclusive));  // no lock left

  // A locked load keeps the file until the instance is saved back.
  std::unique_ptr<KvRuntimeRoot> instance = smallInstance();
  std::string stored = workWin("inst.yfr");
  ASSERT_TRUE(instance->saveObject(stored.c_str()));
  std::unique_ptr<KvRuntimeRoot> locked(Store::loadLocked(stored.c_str()));
  ASSERT_TRUE(locked);
  CFile other;
  EXPECT_FALSE(other.Open(stored.c_str(), CFile::modeRead | CFile::shareDenyNone));
  locked->getCurSnapShot()->setComments("saved under the lock");
  EXPECT_TRUE(locked->saveAndUnlockObject());
  EXPECT_TRUE(other.Open(stored.c_str(), CFile::modeRead | CFile::shareDenyNone));
  other.Close();
  std::unique_ptr<KvRuntimeRoot> reread(KvRuntimeRoot::loadFromFile(stored.c_str()));
  EXPECT_EQ(reread->getCurSnapShot()->getComments(), "saved under the lock");
  EXPECT_FALSE(reread->saveAndUnlockObject());  // loaded without a lock
}

TEST_F(WorkflowFilesTest, AnInstanceKeepsItsKeysTimesAndFlags) {
  std::unique_ptr<KvRuntimeRoot> instance = smallInstance();
  instance->setPrevSnapShotKey(KvSnapShotKey(0, KvUserKey("olga@x")));
  instance->setReceivedTimeStamp(CTime(111));
  instance->orphan(TRUE);
  instance->isViewedByUser(TRUE);
  auto loaded = loadObject<KvRuntimeRoot>(storeObject(instance.get()));
  EXPECT_TRUE(loaded->getCurSnapShotKey().isEqual(instance->getCurSnapShotKey()));
  EXPECT_TRUE(loaded->getPrevSnapShotKey().isEqual(instance->getPrevSnapShotKey()));
  EXPECT_EQ(loaded->getReceivedTimeStamp(), CTime(111));
  EXPECT_TRUE(loaded->isOrphan());
  EXPECT_TRUE(loaded->isViewedByUser());
  EXPECT_FALSE(loaded->keepInDatabase());
  EXPECT_FALSE(loaded->isCompleted());
  EXPECT_EQ(loaded->getCurSnapShot()->getResponse(), "done");
  EXPECT_TRUE(loaded->getDatabaseKey()->isEqual(*instance->getDatabaseKey()));
  EXPECT_FALSE(Flow().root().isMonitorObject());  // a definition is no status object
}

TEST_F(WorkflowFilesTest, InconsistentGraphsAreRefused) {
  std::unique_ptr<KvRuntimeRoot> instance = smallInstance();
  KvStepData* a = instance->getStepData(1);
  KvStepData* b = instance->getStepData(2);
  KvTwayRouteData* aToB = b->prevRoute(*a);
  ASSERT_NE(aToB, nullptr);

  // B does not list the route that leads into it.
  b->prevRoutes().removeKey(a);
  EXPECT_TRUE(refused(storeObject(instance.get())));
  b->prevRoutes().setAt(a, aToB);

  // A's route names another target than the one it is listed under.
  a->nextRoutes().setAt(instance->getOrgStepData(), aToB);
  EXPECT_TRUE(refused(storeObject(instance.get())));
  a->nextRoutes().removeKey(instance->getOrgStepData());

  // A run-time user whose parent is not the node that holds it.
  KvRTUserProperties* ann = a->getRuntimeUser(KvUserKey("ann@x"));
  auto* child = new KvRTUserProperties("Cy", "cy@x", 1, KvRTUserProperties::RT_REASSIGNED, FALSE, ann);
  child->setPrevRuntimeUser(instance->getOrgStepData()->getRTUserProperties());
  EXPECT_TRUE(refused(storeObject(instance.get())));
  child->setPrevRuntimeUser(ann);

  // A second workflow inside the first.
  Flow other;
  instance->getSecurityMap().SetAt("x", other.release());
  EXPECT_TRUE(refused(storeObject(instance.get())));
  CObject* nested = nullptr;
  instance->getSecurityMap().Lookup("x", nested);
  instance->getSecurityMap().RemoveKey("x");
  delete nested;

  // A step by itself is read only inside a workflow.
  EXPECT_TRUE(refused(storeObject(a)));
  // Unchanged, it loads.
  EXPECT_FALSE(refused(storeObject(instance.get())));
}

TEST_F(WorkflowFilesTest, CutShortAtAnyPointAnInstanceIsRefused) {
  std::unique_ptr<KvRuntimeRoot> instance = smallInstance();
  std::string bytes = storeObject(instance.get());
  for (size_t length = 0; length < bytes.size(); length += 7)
    EXPECT_TRUE(refused(bytes.substr(0, length))) << length;
}

TEST_F(WorkflowFilesTest, ACyclicGraphLoadsAndItsWalksEnd) {
  Flow flow;
  cycleOfTwo(flow);
  auto loaded = loadObject<KvRuntimeRoot>(storeObject(&flow.root()));
  KvObjArray steps;
  loaded->getAllStepData(steps);
  EXPECT_EQ(namesOf(steps), "Originator A B");
  std::unique_ptr<KvObjArray> routes(loaded->getTwayRoutes());
  EXPECT_EQ(routes->GetSize(), 3);
  std::unique_ptr<KvObjArray> refusedTargets(loaded->getStepData(2)->unroutableSteps());
  EXPECT_EQ(namesOf(*refusedTargets), "A B");
}

TEST_F(WorkflowFilesTest, ARecordSetPassesOverFilesThatDoNotLoad) {
  std::unique_ptr<KvRuntimeRoot> instance = smallInstance();
  ASSERT_TRUE(instance->saveObject(workWin("one.yfr").c_str()));
  writeFile(workDir() + "/broken.yfr", "not an archive");
  ASSERT_TRUE(instance->saveObject(workWin("two.yfr").c_str()));
  KvTwayRecordSet records;
  for (const char* name : {"one.yfr", "broken.yfr", "missing.yfr", "two.yfr"})
    records.getTwayFiles().Add(workWin(name).c_str());
  EXPECT_EQ(records.getCount(), 4);
  std::unique_ptr<KvRuntimeRoot> first(records.getNext());
  std::unique_ptr<KvRuntimeRoot> second(records.getNext());
  EXPECT_TRUE(first && second);
  EXPECT_EQ(records.getNext(), nullptr);
  EXPECT_EQ(records.getNext(), nullptr);
  records.reset();
  EXPECT_EQ(records.getCount(), 0);
}
