// The archive bytes of a small definition and a small instance, written out
// field by field from the record layouts: what other desktops read.
#include "ModelTest.h"
#include "xebase/model/KvRTUserProperties.h"
#include "xebase/model/KvRuntimeRootKey.h"
#include "xebase/model/KvSnapShot.h"

namespace {

// Records that recur: a participant key, a participant, a deadline, the
// parts every step has.
struct Golden {
  ArchiveBytes bytes;
  Golden& u16(WORD v) { bytes.u16(v); return *this; }
  Golden& u32(DWORD v) { bytes.u32(v); return *this; }
  Golden& str(const std::string& t) { bytes.str(t); return *this; }
  Golden& version(WORD v) { bytes.version(v); return *this; }
  Golden& newClass(WORD schema, const std::string& name) { bytes.newClass(schema, name); return *this; }
  Golden& classRef(WORD index) { bytes.classRef(index); return *this; }
  const std::string& str() const { return bytes.str(); }
  Golden& userKey(const char* address, DWORD index = 0, DWORD placeHolder = 0) {
    version(1).str(address).u32(index).u32(placeHolder);
    return *this;
  }
  Golden& user(const char* name, const char* role, DWORD type, const char* address, DWORD flags) {
    userKey(address);
    version(2).str(name).str(role).u32(type).u32(flags);
    return *this;
  }
  Golden& noDeadline() {
    version(1).u32(2).u32(0).u32(0).u32(2).u32(0).u32(2).u32(0).u32(0).u32(0).u32(1);
    return *this;
  }
  Golden& emptyMap() {
    u32(0).u32(0);
    return *this;
  }
  // Step type, position, pictures, no attachment rights, no agent, not new.
  Golden& stepTail(DWORD type = 0) {
    u32(type).u32(0).u32(0).str("").str("");
    version(1).u16(0);
    version(2).str("").str("").u32(0).u32(0);
    u32(0);
    return *this;
  }
  Golden& snapshotKey(const char* address, DWORD step, DWORD placeHolder = 0) {
    version(1).userKey(address, 0, placeHolder).u32(step);
    return *this;
  }
  Golden& progress() {
    version(1).str("No progress reports submitted.").str("No progress reports submitted.");
    return *this;
  }
};

// org -> A (Ann, response "ok", route taking "ok").
std::unique_ptr<KvRuntimeRoot> smallDefinition() {
  Flow flow;
  flow.step("A", {{"Ann", "ann@x"}}, {"ok"});
  flow.route("org", "A", {"ok"});
  flow.root().getDatabaseKey()->setTaskwayID(0x1234);
  return std::unique_ptr<KvRuntimeRoot>(flow.release());
}

}  // namespace

using GoldenBytesTest = ModelTest;

TEST_F(GoldenBytesTest, SmallDefinition) {
  auto root = smallDefinition();
  Golden b;
  b.newClass(1, "KvRuntimeRoot");                      // class 1, root 2
  b.version(1).u32(0).u32(1);                          // the root's node part: its map
  b.newClass(1, "KvAssoc");                            // class 3, entry 4
  b.newClass(1, "KvOrgStepData");                      // class 5, originator 6
  b.version(1).u32(0).u32(1);                          //   its map
  b.classRef(3);                                       //   entry 7
  b.newClass(1, "KvUserStepData");                     //   class 8, A 9
  b.version(1).emptyMap().str("A").u32(1);             //     A's node part
  b.version(1).u16(0);                                 //     no cycles
  b.u32(0).u32(1).classRef(3);                         //     previous routes: entry 10
  b.u16(6);                                            //       key: the originator
  b.newClass(1, "KvTwayRouteData");                    //       class 11, route 12
  b.version(1).u16(1).str("ok").u32(0xFFFFFFFF).str("").u16(6).u16(9).u32(0);
  b.stepTail();
  b.version(1);                                        //     A's properties
  b.version(1).u16(1).newClass(1, "KvUserProperties");  //       class 13, Ann 14
  b.user("Ann", "", 0, "ann@x", 1);
  b.u16(1).str("ok").str("Work on A").noDeadline();
  b.u32(0).u32(1).u32(1).u32(1).u32(1);
  b.u16(12);                                           //   entry 7's value: the route
  b.str("Originator").u32(0);
  b.version(1).u16(1).newClass(1, "KvRTStepCycleInst");  // cycle 0: class 15, cycle 16
  b.version(1).u16(1).newClass(1, "KvRTUserProperties");  // class 17, the originator 18
  b.user("Olga", "Originator", 3, "olga@x", 1);
  b.version(1).newClass(1, "KvSnapShot");              // class 19, snapshot 20
  b.version(2).u16(0).snapshotKey("olga@x", 0).str("").str("").u32(0).u32(0).str("");
  b.progress().u32(0);
  b.u16(0).u16(0).u32(0).u32(0).u32(0).u16(0).u16(0);  // no alarm, routing; flags; no parent or children
  b.u32(0).u32(1).classRef(3).u16(2).classRef(11);     // previous routes: the root's, route 22
  b.version(1).u16(0).u32(0xFFFFFFFF).str("").u16(2).u16(6).u32(0);
  b.stepTail();
  b.version(1).version(3).user("Olga", "Originator", 3, "olga@x", 1);  // originator's properties
  b.u16(0).u16(0);                                     //   monitors, string map
  b.version(2).u32(1).u32(1).u32(0).u32(0).u32(0).u32(1);  // default access
  b.str("").str("").str("").str("").u32(1).u32(0).u16(0);
  b.u32(0xF0F0).u32(1).str("");                        //   the in-box text's block
  b.u16(22);                                           // the root's entry value
  b.str("Review").u32(0xFFFFFFFF);
  b.version(1).u16(0).u16(0).u32(0).u32(1).u32(3).u32(0);  // the root's own part
  b.newClass(1, "KvRuntimeRootKey").version(1).userKey("olga@x").u32(0x1234).str("Olga").u32(0);
  b.str("");
  b.version(1).snapshotKey("olga@x", 0).snapshotKey("", 0);  // the instance's part
  b.u32(0).u32(0).u32(0).u32(0).u32(0).u32(0);
  EXPECT_EQ(hexOf(storeObject(root.get())), hexOf(b.str()));
  // And read back, it is written the same (the second store of the original
  // flips the mail flags' bit as the first store of the copy does).
  auto loaded = loadObject<KvRuntimeRoot>(b.str());
  EXPECT_EQ(storeObject(loaded.get()), storeObject(root.get()));
}

TEST_F(GoldenBytesTest, SmallInstance) {
  auto definition = smallDefinition();
  std::unique_ptr<KvRuntimeRoot> root(definition->asRuntimeObject("Olga", "olga@x"));
  root->getDatabaseKey()->setTaskwayID(0x1234);
  root->getOrgStepSnapShot()->setDoneTime(CTime(0x5000));
  // The definition was stored once to make the copy: the copy's mail flags
  // carry the bit, which this store flips back.
  Golden b;
  b.newClass(1, "KvRuntimeRoot");
  b.version(1).u32(0).u32(1);                           // the originator is top-level
  b.newClass(1, "KvAssoc").newClass(1, "KvOrgStepData");   // 3, 4; 5, originator 6
  b.version(1).u32(0).u32(1).classRef(3);               //   its map: entry 7
  b.newClass(1, "KvUserStepData");                      //   8, A 9
  b.version(1).u32(0).u32(1).classRef(3).classRef(8);   //     A ends: entry 10, report step 11
  b.version(1).emptyMap().str("Olga").u32(2);
  b.version(1).u16(1).newClass(1, "KvRTStepCycleInst");   //       12, cycle 13: nobody
  b.version(1).u16(0);
  b.u32(0).u32(1).classRef(3).u16(9).newClass(1, "KvTwayRouteData");  // entry 14; 15, route 16
  b.version(1).u16(0).u32(0).str("").u16(9).u16(11).u32(1);  // A's report route, numbered 0
  b.stepTail(1);                                        //       a hidden report step
  b.version(1).version(1).u16(0).u16(0).str("").noDeadline().u32(0).u32(1).u32(1).u32(1).u32(1);
  b.u16(16).str("A").u32(1);
  b.version(1).u16(1).classRef(12);                     //     A's cycle 17
  b.version(1).u16(1).newClass(1, "KvRTUserProperties");   //     18, Ann 19
  b.user("Ann", "", 0, "ann@x", 0);
  b.version(1).u16(0).u16(0).u16(0).u32(0).u32(0).u32(0).u16(0).u16(0);
  b.u32(0).u32(1).classRef(3).u16(6).classRef(15);      //     entry 20, route 21
  b.version(1).u16(1).str("ok").u32(0).str("").u16(6).u16(9).u32(0);  // numbered 0
  b.stepTail();
  b.version(1).version(1).u16(0).u16(1).str("ok").str("Work on A").noDeadline();  // no entries left
  b.u32(0).u32(1).u32(1).u32(1).u32(1);
  b.u16(21).str("Originator").u32(0);
  b.version(1).u16(1).classRef(12);                     //   the originator's cycle 22
  b.version(1).u16(1).classRef(18);                     //   the originator 23
  b.user("Olga", "Originator", 3, "olga@x", 0);
  b.version(1).newClass(1, "KvSnapShot");               //   24, snapshot 25: completed
  b.version(2).u16(0).snapshotKey("olga@x", 0).str("").str("").u32(0x5000).u32(0).str("");
  b.progress().u32(1);
  b.u16(0).newClass(1, "KvRoutingInfo");                //   26, routing 27
  b.version(1).snapshotKey("olga@x", 0).u16(0);
  b.u32(0).u32(0).u32(0).u16(0).u16(0);
  b.u32(0).u32(1).classRef(3).u16(2).classRef(15);      //   entry 28, route 29
  b.version(1).u16(0).u32(0xFFFFFFFF).str("").u16(2).u16(6).u32(0);
  b.stepTail();
  b.version(1).version(3).user("Olga", "Originator", 3, "olga@x", 0);
  b.u16(0).u16(0).version(2).u32(1).u32(1).u32(0).u32(0).u32(0).u32(1);
  b.str("").str("").str("").str("").u32(1).u32(0).u16(0).u32(0xF0F0).u32(1).str("");
  b.u16(29).str("Review").u32(0xFFFFFFFF);
  b.version(1).u16(0).u16(0).u32(1).u32(2).u32(3).u32(0);  // an instance now
  b.newClass(1, "KvRuntimeRootKey").version(1).userKey("olga@x").u32(0x1234).str("Olga").u32(0);
  b.str("");
  b.version(1).snapshotKey("olga@x", 0).snapshotKey("olga@x", 0);
  b.u32(0).u32(0).u32(0).u32(0).u32(0).u32(0);
  EXPECT_EQ(hexOf(storeObject(root.get())), hexOf(b.str()));
}

TEST_F(GoldenBytesTest, OlderAndUnknownValuesReadAsTheirDefaults) {
  // Originator properties of version 1: no report users (the originator
  // receives the report) and no in-box text; written back as version 3.
  Golden v1;
  v1.newClass(1, "KvOrgStepProperties").version(1).user("Olga", "Originator", 3, "olga@x", 0);
  v1.u16(0).u16(0).version(2).u32(1).u32(1).u32(0).u32(0).u32(0).u32(1);
  v1.str("Budget").str("").str("").str("").u32(1).u32(0);
  auto properties = loadObject<KvOrgStepProperties>(v1.str());
  ASSERT_EQ(properties->getReportUsers().GetSize(), 1);
  EXPECT_TRUE(static_cast<KvUserProperties*>(properties->getReportUsers()[0])->isOriginator());
  EXPECT_EQ(properties->getInboxText(), "");
  std::string written = storeObject(properties.get());
  Golden head;
  head.newClass(1, "KvOrgStepProperties").version(3);
  EXPECT_EQ(written.substr(0, head.str().size()), head.str());

  // A route of an unknown type reads as an ordinary one.
  auto root = smallDefinition();
  std::string bytes = storeObject(root.get());
  KvTwayRouteData* route = root->getStepData(1)->prevRoute(*root->getOrgStepData());
  route->setRouteDataType(KvTwayRouteData::REPORT_ROUTE);
  std::string report = storeObject(root.get());
  // The one byte that differs is the route's type: make it 7.
  size_t at = 0;
  while (at < bytes.size() && bytes[at] == report[at]) ++at;
  ASSERT_LT(at, report.size());
  ASSERT_EQ(report[at], 1);
  report[at] = 7;
  auto loaded = loadObject<KvRuntimeRoot>(report);
  EXPECT_EQ(loaded->getStepData(1)->prevRoute(*loaded->getOrgStepData())->getRouteDataType(),
            KvTwayRouteData::ORDINARY_ROUTE);
}
