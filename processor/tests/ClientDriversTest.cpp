// The client drivers against objects of other programs: a stand-in with the
// workflow database's ids (its items at the two class levels the drivers
// expect) and the running broker, FLOWBROKER.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "processor/KvFlowBrokerDriver.h"
#include "processor/KvOLEWFDriver.h"
#include "processor/KvOLEWorkflowItemDriver.h"
#include "ole/dispatchobject.h"
#include "testsupport/tempdesktop.h"
#include "user/winuser.h"

namespace {

using vlm::test::ChildProcess;
using namespace std::chrono_literals;

const char* kStandInClass = "{6E1F3A20-4B7C-4D2E-9A10-3C5D7E9F1B24}";

std::string bin(const std::string& program) { return vlm::test::binDir() + "/" + program; }

// The running object of a class, looked for until it comes.
IDispatch* running(REFCLSID clsid) {
  // 500 tries with 20 ms between them give a program about ten seconds to register its object.
  // After that the answer is null and the caller must check it.
  for (int i = 0; i < 500; ++i) {
    IUnknown* unknown = nullptr;
    if (SUCCEEDED(GetActiveObject(clsid, nullptr, &unknown))) {
      IDispatch* d = nullptr;
      // The caller receives the reference taken here; the one from GetActiveObject is given back
      // at once.
      unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&d));
      unknown->Release();
      return d;
    }
    std::this_thread::sleep_for(20ms);
  }
  return nullptr;
}

std::string text(const VARIANT& v) {
  std::vector<std::string> texts;
  // A value that cannot be read as strings becomes "?", which no expected answer matches. An array
  // of ann and bob becomes "ann,bob".
  if (!vlm::ole::stringsFromVariant(v, texts)) return "?";
  std::string all;
  for (const std::string& s : texts) all += (all.empty() ? "" : ",") + s;
  return all;
}

class ClientDriversTest : public ::testing::Test {
 protected:
  // The variable is set before a test starts a program, because a child process takes its
  // environment at the start.
  void SetUp() override {
    ::setenv("VELMORA_DESKTOP_IDLE_MS", "1000", 1);
    CoInitialize(nullptr);
  }
  void TearDown() override {
    // The program is let go while COM is still initialized in this process.
    program_.reset();
    CoUninitialize();
  }
  // The stand-in started and its running object found.
  IDispatch* startDatabase() {
    program_ = std::make_unique<ChildProcess>(std::vector<std::string>{bin("taskrun_test_wfdb"), kStandInClass});
    std::string line;
    EXPECT_TRUE(program_->readLine(line, 20s));
    EXPECT_EQ(line, "READY");
    CLSID clsid{};
    CLSIDFromString(vlm::ole::oleFromUtf8(kStandInClass).c_str(), &clsid);
    return running(clsid);
  }
  // What the stand-in's objects were asked since the last look.
  static std::string log(KvOLEWFDriver& database) {
    CString calls;
    // Reading this member also empties the record, so each look shows just the calls made since
    // the one before. Every entry ends with a semicolon.
    database.GetProperty(0x7FFF, VT_BSTR, &calls);
    return std::string(calls);
  }

  // Declared before the program, so it is destroyed after it: members go in reverse order.
  vlm::test::TempDesktop desktop_;
  std::unique_ptr<ChildProcess> program_;
};

TEST_F(ClientDriversTest, EachAccessorReachesItsMemberAtTheItemsClassLevel) {
  KvOLEWFDriver database(startDatabase());
  ASSERT_NE(database.m_lpDispatch, nullptr);

  // Every accessor, what it answers and what the object saw. The stand-in
  // answers a truth by its member's position (odd: true) and ErrorCode as
  // its position times 100.
  struct Case {
    const char* what;
    // The accessors are called through the base type, so one table serves both drivers and the
    // deeper item has to reach its own level from inside the same accessors.
    std::function<std::string(KvOLEWorkflowItemDriver&)> call;
    const char* answer;
    const char* seen;
  };
  // The lambdas capture this array by reference, so it may not be cleared before the last case has
  // run.
  VARIANT list = vlm::ole::stringArrayVariant({"ann", "bob"});
  const Case cases[] = {
      {"OriginatorName", [](auto& d) { return std::string(d.getOriginatorName()); }, "OriginatorName",
       "OriginatorName;"},
      {"set OriginatorName", [](auto& d) { d.setOriginatorName("ann"); return std::string(); }, "",
       "OriginatorName=ann;"},
      {"OriginatorEmailAddress", [](auto& d) { return std::string(d.getOriginatorEmailAddress()); },
       "OriginatorEmailAddress", "OriginatorEmailAddress;"},
      {"set OriginatorEmailAddress", [](auto& d) { d.setOriginatorEmailAddress("a@x"); return std::string(); }, "",
       "OriginatorEmailAddress=a@x;"},
      {"StatusTrackerNames", [](auto& d) { VARIANT v = d.getStatusTrackerNames(); std::string s = text(v); VariantClear(&v); return s; },
       "StatusTrackerNames,2", "StatusTrackerNames;"},
      {"set StatusTrackerNames", [&](auto& d) { d.setStatusTrackerNames(list); return std::string(); }, "",
       "StatusTrackerNames=[ann,bob];"},
      {"StatusTrackerEmailAddresses", [](auto& d) { VARIANT v = d.getStatusTrackerEmailAddresses(); std::string s = text(v); VariantClear(&v); return s; },
       "StatusTrackerEmailAddresses,2", "StatusTrackerEmailAddresses;"},
      {"set StatusTrackerEmailAddresses", [&](auto& d) { d.setStatusTrackerEmailAddresses(list); return std::string(); },
       "", "StatusTrackerEmailAddresses=[ann,bob];"},
      {"CanDelegate", [](auto& d) { return std::to_string(d.getCanDelegate()); }, "1", "CanDelegate;"},
      {"set CanDelegate", [](auto& d) { d.setCanDelegate(FALSE); return std::string(); }, "", "CanDelegate=False;"},
      {"IsCompleted", [](auto& d) { return std::to_string(d.getIsCompleted()); }, "0", "IsCompleted;"},
      {"set IsCompleted", [](auto& d) { d.setIsCompleted(TRUE); return std::string(); }, "", "IsCompleted=True;"},
      {"Application", [](auto& d) { LPDISPATCH a = d.getApplication(); if (a) a->Release(); return std::string(a ? "object" : "null"); },
       "object", "Application;"},
      {"ErrorCode", [](auto& d) { return std::to_string(d.getErrorCode()); }, "200", "ErrorCode;"},
      {"set ErrorCode", [](auto& d) { d.setErrorCode(7); return std::string(); }, "", "ErrorCode=7;"},
      {"ErrorText", [](auto& d) { return std::string(d.getErrorText()); }, "ErrorText", "ErrorText;"},
      {"set ErrorText", [](auto& d) { d.setErrorText("x"); return std::string(); }, "", "ErrorText=x;"},
      {"Parent", [](auto& d) { LPDISPATCH p = d.getParent(); if (p) p->Release(); return std::string(p ? "object" : "null"); },
       "object", "Parent;"},
      {"CheckOverdue", [](auto& d) { d.CheckOverdue(); return std::string(); }, "", "CheckOverdue;"},
      {"CheckReminder", [](auto& d) { d.CheckReminder(); return std::string(); }, "", "CheckReminder;"},
      {"Delete", [](auto& d) { return std::to_string(d.Delete()); }, "1", "Delete;"},
      {"Delegate", [](auto& d) { return std::to_string(d.Delegate()); }, "0", "Delegate;"},
      {"Complete", [](auto& d) { return std::to_string(d.Complete()); }, "1", "Complete;"},
      {"Reply", [](auto& d) { d.Reply(); return std::string(); }, "", "Reply;"},
  };

  // The work item openWorkflow answers lies one level deeper than the
  // workflow item: each driver reaches only the ids of its own level.
  KvOLEItemDriver item(database.openWorkflow("<id 1@host>", 2, 1));
  KvOLEWorkflowItemDriver workflowItem(database.openWorkflow("W-7", 1, 0));
  // Looking here also clears the two opening calls out of the record, which would otherwise appear
  // in the first case.
  EXPECT_EQ(log(database), "openWorkflow <id 1@host> 2 1;openWorkflow W-7 1 0;");
  // The cast gives both list elements one pointer type, without which the loop's type could not be
  // deduced.
  for (KvOLEWorkflowItemDriver* driver : {static_cast<KvOLEWorkflowItemDriver*>(&item), &workflowItem}) {
    for (const Case& c : cases) {
      std::string answer;
      try {
        answer = c.call(*driver);
      } catch (COleException* e) {
        // A refused accessor is recorded and the loop goes on to the remaining cases. MFC
        // exceptions are caught by pointer and the catcher must delete them.
        ADD_FAILURE() << c.what << " refused: " << std::hex << e->m_sc;
        e->Delete();
      }
      EXPECT_EQ(answer, c.answer) << c.what;
      // Setters and plain methods return an empty answer, so this record is what proves that the
      // right member was called with the right value.
      EXPECT_EQ(log(database), c.seen) << c.what;
    }
  }
  VariantClear(&list);
}

TEST_F(ClientDriversTest, AnErrorOfTheObjectReachesTheCaller) {
  KvOLEWFDriver database(startDatabase());
  ASSERT_NE(database.m_lpDispatch, nullptr);
  // A workflow item driver on an item one level deeper calls ids that
  // object does not have.
  KvOLEWorkflowItemDriver wrongLevel(database.openWorkflow("W", 1, 1));
  // Without the flag the test would also pass if the call went through and threw nothing.
  bool thrown = false;
  try {
    wrongLevel.getCanDelegate();
  } catch (COleException* e) {
    thrown = true;
    EXPECT_EQ(e->m_sc, DISP_E_MEMBERNOTFOUND);
    e->Delete();
  }
  EXPECT_TRUE(thrown);
}

// An object of this test, registered with the broker.
class Workflow : public vlm::ole::DispatchObject {
 public:
  Workflow() : DispatchObject(kNames) {}

 protected:
  // Refuses every member: the broker test needs the object just for its identity.
  HRESULT call(DISPID, WORD, vlm::ole::DispatchArgs&, VARIANT&) override { return DISP_E_MEMBERNOTFOUND; }

 private:
  static inline const Names kNames = {};
};

TEST_F(ClientDriversTest, TheBrokerDriverRegistersQueriesAndDeregisters) {
  program_ = std::make_unique<ChildProcess>(std::vector<std::string>{bin("flowbroker")});
  // The broker writes its class's program id when it starts.
  CLSID clsid{};
  // Waits up to about ten seconds for the program id to appear, since the broker prints no line
  // that this test reads.
  for (int i = 0; i < 500 && FAILED(CLSIDFromProgID(u"VlmWorkflow.Broker", &clsid)); ++i)
    std::this_thread::sleep_for(20ms);
  KvFlowBrokerDriver broker(running(clsid));
  ASSERT_NE(broker.m_lpDispatch, nullptr);

  // 77 is a marker that shows whether Query wrote to the variable.
  short kind = 77;
  EXPECT_EQ(broker.Query("K 1", &kind), nullptr);
  EXPECT_EQ(kind, 77) << "a key no one holds leaves the kind";

  auto* mine = new Workflow;
  EXPECT_EQ(broker.RegisterWorkflow("K 1", 3, mine), nullptr) << "this program holds the key now";
  // The second registration does not replace the first: it answers the object already held, and
  // the kind read below is still 3 and not 5.
  LPDISPATCH held = broker.RegisterWorkflow("K 1", 5, mine);
  EXPECT_EQ(held, mine) << "the holder's object comes back";
  if (held) held->Release();
  LPDISPATCH found = broker.Query("K 1", &kind);
  // The pointer has gone to another process and back, and COM answers the original object rather
  // than a proxy, so pointers can be compared.
  EXPECT_EQ(found, mine);
  EXPECT_EQ(kind, 3);
  // Query hands out a reference of its own, apart from the one the broker holds.
  if (found) found->Release();

  EXPECT_EQ(broker.DeRegisterWorkflow("K 1"), 0);
  EXPECT_EQ(broker.Query("K 1", &kind), nullptr);
  // The test's own reference from new goes last, after the broker has dropped the key.
  mine->Release();
}

}  // namespace
