// A locked database file saved while each step of the save fails or the
// process dies there: the file then reads as the old object or the new one,
// never as anything else.
#include <memory>

#include "CoreTest.h"
#include "TestItem.h"
#include "kernel/faults.h"
#include "xebase/foundation/KvDbFile.h"

namespace {

class KvDbFileFaultTest : public CoreTest {
 protected:
  void TearDown() override {
    vlm::setFaultPlan("");
    CoreTest::TearDown();
  }
  std::string path() const { return workWin("items.db"); }
  void save(const char* name) {
    TestItem item(name, 7);
    KvDbFile::saveObject(&item, path().c_str());
  }
  // The name of the object the file reads as now.
  std::string loaded() {
    std::unique_ptr<CObject> object(KvDbFile::getObject(path().c_str(), RUNTIME_CLASS(TestItem), FALSE));
    return static_cast<const char*>(static_cast<TestItem*>(object.get())->m_name);
  }
};

TEST_F(KvDbFileFaultTest, EveryFailingStepLeavesTheOldOrTheNewObject) {
  // Long enough that the old content outlasts the new one in place.
  std::string older(3000, 'o');
  for (const char* call : {"create", "write", "flush", "rename"}) {
    int struck = 0;
    for (int n = 1; n < 30; ++n) {
      save(older.c_str());
      ASSERT_TRUE(vlm::setFaultPlan(std::string(call) + ":" + std::to_string(n) + ":112:items.db"));
      bool failed = false;
      try {
        save("new");
      } catch (CException* e) {
        e->Delete();
        failed = true;
      }
      bool hit = vlm::faultStruck();
      vlm::setFaultPlan("");
      // A step that fails before the new content is committed fails the
      // save and leaves the old object; one that fails after it (the copy in
      // place) leaves the save done, completed by the next open.
      if (!hit) {
        EXPECT_FALSE(failed) << call << " " << n;
      }
      std::string now = loaded();
      EXPECT_EQ(now, failed ? older : std::string("new")) << call << " " << n << ": " << now.substr(0, 20);
      if (!hit) break;
      ++struck;
    }
    EXPECT_GE(struck, 1) << call;
  }
}

TEST_F(KvDbFileFaultTest, ACrashAtAnyStepLeavesTheOldOrTheNewObject) {
  std::string helper = vlm::test::binDir() + "/../tests/flowcore_testhelper";
  std::string older(3000, 'o');
  for (const char* call : {"create", "write", "flush", "rename"}) {
    for (int n = 1; n < 30; ++n) {
      save(older.c_str());
      auto run = vlm::test::runProgram({helper, "save", path(), "new"}, std::chrono::seconds(60),
                                       {std::string("VLM_FAULT=") + call + ":" + std::to_string(n) + ":exit:items.db"});
      std::string now = loaded();
      EXPECT_TRUE(now == older || now == "new") << call << " " << n << ": " << now.substr(0, 20);
      if (run.exitCode == 0) {
        EXPECT_EQ("new", now);
        break;
      }
      EXPECT_EQ(128 + 9, run.exitCode) << call << " " << n << run.output;
    }
  }
}

}  // namespace
