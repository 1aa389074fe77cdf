// FLOWBROKER started as the desktop starts it and driven from other
// programs through VlmWorkflow.Broker, found in the running object table:
// one holder per workflow key, the holder's object handed to the next
// program that registers the key, an entry dropped once its holder has
// gone (killed) or hangs, Close, and the end that lets go of every object.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "ObjectProxy.h"
#include "ole/dispatchobject.h"
#include "ole/oleauto.h"
#include "postoffice/testpostoffice.h"
#include "registry/winreg.h"
#include "testsupport/tempdesktop.h"
#include "user/winuser.h"

namespace {

using vlm::test::ChildProcess;

const CLSID kBrokerClass = {0x371BE340, 0x66FC, 0x11CF, {0xB8, 0x30, 0x00, 0xA0, 0x24, 0x32, 0x9D, 0xF9}};
enum : DISPID { kDeRegisterWorkflow = 1, kRegisterWorkflow = 2, kQuery = 3, kClose = 4 };

std::string bin(const std::string& program) { return vlm::test::binDir() + "/" + program; }

// An object of this test, as a program registers its workflow's object;
// counts the objects alive.
class Workflow : public vlm::ole::DispatchObject {
 public:
  Workflow() : DispatchObject(kNames) { ++alive; }
  ~Workflow() override { --alive; }
  static inline int alive = 0;

 protected:
  HRESULT call(DISPID, WORD, vlm::ole::DispatchArgs&, VARIANT&) override { return DISP_E_MEMBERNOTFOUND; }

 private:
  static inline const Names kNames = {};
};

class FlowBrokerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("VELMORA_DESKTOP_IDLE_MS", "1000", 1);
    CoInitialize(nullptr);
    log_ = desktop_.driveC() + "/debug.log";
    setting("Velmora1.0\\Messaging\\MailDebug", "1");
    setting("Velmora1.0\\Messaging\\DebugFile", "C:\\debug.log");
  }
  void TearDown() override {
    if (broker_) broker_->Release();
    holders_.clear();
    program_.reset();
    CoUninitialize();
  }
  static void setting(const std::string& key, const std::string& value) {
    vlm::test::MailInstallation::setting(key, value);
  }

  // FLOWBROKER started by its name, up with its window and found.
  void start(std::vector<std::string> args = {}) {
    args.insert(args.begin(), bin("flowbroker"));
    program_ = std::make_unique<ChildProcess>(args);
    ASSERT_TRUE(program_->started());
    broker_ = find(true);
    ASSERT_NE(broker_, nullptr) << "VlmWorkflow.Broker not running";
  }
  // The running broker, looked for (while `wait`, until it comes).
  static IDispatch* find(bool wait) {
    for (int i = 0; i < (wait ? 500 : 1); ++i) {
      CLSID clsid{};
      IUnknown* running = nullptr;
      if (SUCCEEDED(CLSIDFromProgID(u"VlmWorkflow.Broker", &clsid)) &&
          SUCCEEDED(GetActiveObject(clsid, nullptr, &running))) {
        IDispatch* d = nullptr;
        running->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&d));
        running->Release();
        return d;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return nullptr;
  }
  // A member called by its dispatch id with its arguments first to last.
  VARIANT invoke(DISPID id, std::vector<VARIANT> args, HRESULT* hr = nullptr) {
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPPARAMS p{reversed.data(), nullptr, UINT(reversed.size()), 0};
    VARIANT r;
    VariantInit(&r);
    HRESULT got = broker_->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &p, &r, nullptr, nullptr);
    if (hr) *hr = got;
    else EXPECT_EQ(got, S_OK) << "member " << id;
    for (VARIANT& a : args)
      if (a.vt == VT_BSTR) VariantClear(&a);
    return r;
  }
  static VARIANT text(const std::string& s) { return vlm::ole::textVariant(s); }
  static VARIANT object(IDispatch* d) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_DISPATCH;
    v.pdispVal = d;
    return v;
  }
  static VARIANT number(SHORT n) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I2;
    v.iVal = n;
    return v;
  }
  // The object a result carries (the caller's reference), or null.
  static IDispatch* objectOf(VARIANT v) {
    EXPECT_EQ(v.vt, VT_DISPATCH);
    return v.vt == VT_DISPATCH ? v.pdispVal : nullptr;
  }
  IDispatch* registerWorkflow(const std::string& key, SHORT type, IDispatch* d) {
    return objectOf(invoke(kRegisterWorkflow, {text(key), number(type), object(d)}));
  }
  IDispatch* query(const std::string& key, SHORT* type) {
    VARIANT out;
    VariantInit(&out);
    out.vt = VT_BYREF | VT_I2;
    out.piVal = type;
    return objectOf(invoke(kQuery, {text(key), out}));
  }
  LONG deregister(const std::string& key) { return invoke(kDeRegisterWorkflow, {text(key)}).lVal; }

  // A program that registers its own object under the key; its first line.
  std::string holder(const std::string& key, std::unique_ptr<ChildProcess>* kept = nullptr) {
    auto h = std::make_unique<ChildProcess>(std::vector<std::string>{bin("flowbroker_test_holder"), key});
    std::string line;
    EXPECT_TRUE(h->readLine(line, std::chrono::seconds(20)));
    if (kept)
      *kept = std::move(h);
    else
      holders_.push_back(std::move(h));
    return line;
  }
  static long pidOf(IDispatch* d) {
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT r;
    VariantInit(&r);
    if (!d || FAILED(d->Invoke(1, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &r, nullptr, nullptr))) return -1;
    return r.lVal;
  }
  bool logged(const std::string& line) const {
    return vlm::test::readFile(log_).find(line + "\r\n") != std::string::npos;
  }
  // Serves this test's objects (their releases come as messages) until the
  // condition holds.
  template <class Condition> static bool pumpUntil(Condition c) {
    for (int i = 0; i < 500 && !c(); ++i) {
      MSG m;
      while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return c();
  }

  vlm::test::TempDesktop desktop_;
  std::string log_;
  std::unique_ptr<ChildProcess> program_;
  std::vector<std::unique_ptr<ChildProcess>> holders_;
  IDispatch* broker_ = nullptr;
};

TEST_F(FlowBrokerTest, OneHolderPerKeyAndTheHoldersObjectHandedToTheNext) {
  start();
  SHORT type = 77;
  EXPECT_EQ(query("W1", &type), nullptr);
  EXPECT_EQ(type, 77) << "a key not registered leaves the caller's variable";

  // The first program holds the key; the second gets the first's object,
  // which answers it from the first program.
  std::unique_ptr<ChildProcess> first;
  ASSERT_EQ(holder("W1", &first), "HOLDER");
  EXPECT_EQ(holder("W1"), "OTHER " + std::to_string(first->pid()));
  IDispatch* found = query("W1", &type);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(pidOf(found), first->pid());
  if (found) found->Release();

  // Registering a key that is held changes nothing: the first type and
  // object stay.
  auto* mine = new Workflow;
  IDispatch* handed = registerWorkflow("W1", 5, mine);
  EXPECT_EQ(pidOf(handed), first->pid());
  if (handed) handed->Release();
  type = 0;
  if (IDispatch* again = query("W1", &type)) again->Release();
  EXPECT_EQ(type, 1);

  // Keys are exact: another case is another key, and the empty key is an
  // ordinary one.
  EXPECT_EQ(query("w1", &type), nullptr);
  EXPECT_EQ(registerWorkflow("", 2, mine), nullptr);
  type = 0;
  IDispatch* empty = query("", &type);
  EXPECT_EQ(empty, mine) << "this program's own object comes back as itself";
  EXPECT_EQ(type, 2);
  if (empty) empty->Release();

  // Deregistered, the key is free for the next program.
  EXPECT_EQ(deregister("never registered"), 0);
  EXPECT_EQ(deregister("W1"), 0);
  EXPECT_EQ(query("W1", &type), nullptr);
  EXPECT_EQ(holder("W1"), "HOLDER");

  // Without an object there is nothing to register.
  HRESULT hr = S_OK;
  invoke(kRegisterWorkflow, {text("W9"), number(1), object(nullptr)}, &hr);
  EXPECT_EQ(hr, E_INVALIDARG);
  EXPECT_EQ(query("W9", &type), nullptr);
  mine->Release();

  for (const char* line : {"kvflowbroker:KvFlowBroker(E).", "kvflowbroker::RegisterActive.",
                           "kvflowbroker::registerWfl W1.", "kvflowbroker::registerWfl W1 found.",
                           "kvflowbroker::Query found W1.", "kvflowbroker::Query NOT found w1.",
                           "kvflowbroker::Deregister W1."})
    EXPECT_TRUE(logged(line)) << line;
}

TEST_F(FlowBrokerTest, AnEntryWhoseHolderIsGoneOrHangsIsDropped) {
  start();
  HKEY desktop = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0, KEY_WRITE, nullptr, &desktop,
                            nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(desktop, "HungAppTimeout", 0, REG_SZ, reinterpret_cast<const BYTE*>("500"), 4);
  RegCloseKey(desktop);

  // A holder killed without deregistering: its workflow opens again.
  std::unique_ptr<ChildProcess> killed, hung;
  ASSERT_EQ(holder("W2", &killed), "HOLDER");
  ::kill(killed->pid(), SIGKILL);
  ASSERT_TRUE(killed->wait().has_value());
  SHORT type = 0;
  EXPECT_EQ(query("W2", &type), nullptr);
  EXPECT_TRUE(logged("kvflowbroker::holder of W2 gone, dropped."));
  EXPECT_EQ(holder("W2"), "HOLDER");

  // Registered over, too: a program that registers the key of a killed
  // holder becomes the holder.
  std::unique_ptr<ChildProcess> second;
  ASSERT_EQ(holder("W3", &second), "HOLDER");
  ::kill(second->pid(), SIGKILL);
  ASSERT_TRUE(second->wait().has_value());
  EXPECT_EQ(holder("W3"), "HOLDER");

  // A holder that no longer answers (stopped) is let go the same way.
  ASSERT_EQ(holder("W4", &hung), "HOLDER");
  ::kill(hung->pid(), SIGSTOP);
  EXPECT_EQ(query("W4", &type), nullptr);
  ::kill(hung->pid(), SIGCONT);
  EXPECT_EQ(holder("W4"), "HOLDER");
}

TEST_F(FlowBrokerTest, CloseWithdrawsItAndTheEndLetsGoOfEveryObject) {
  start();
  HWND window = FindWindowA(nullptr, "KVVLM_FLOWBROKER");
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(IsWindowVisible(window));
  auto* one = new Workflow;
  auto* two = new Workflow;
  EXPECT_EQ(registerWorkflow("K1", 1, one), nullptr);
  EXPECT_EQ(registerWorkflow("K2", 1, two), nullptr);
  one->Release();
  two->Release();
  EXPECT_EQ(Workflow::alive, 2) << "the broker holds them";

  // Withdrawn: nobody finds it, but whoever holds it is answered from the
  // same table.
  EXPECT_EQ(invoke(kClose, {}).lVal, 0);
  EXPECT_EQ(find(false), nullptr);
  SHORT type = 0;
  IDispatch* kept = query("K1", &type);
  EXPECT_EQ(kept, one);
  if (kept) kept->Release();

  // The window closed (as MAILWATCH closes it): the program ends and lets
  // go of every registered object.
  PostMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(program_->wait(std::chrono::seconds(10)), 0);
  EXPECT_TRUE(pumpUntil([] { return Workflow::alive == 0; })) << Workflow::alive << " objects still held";
  for (const char* line : {"kvflowbroker:got WM_CLOSE", "kvflowbroker:CloseActive(E)", "kvflowbroker:~KvFlowBroker(E)",
                           "kvflowbroker:~KvFlowBroker, deleting K1", "kvflowbroker:~KvFlowBroker, deleting K2",
                           "kvflowbroker:~KvFlowBroker(X)"})
    EXPECT_TRUE(logged(line)) << line;
}

TEST_F(FlowBrokerTest, RegistersItsClassHoldsTheToolboxAndServesACreation) {
  // With the partner client's 16-bit transport, the broker holds its
  // toolbox for as long as it runs.
  HMODULE toolbox = LoadLibraryA(bin("qp16toolbox.so").c_str());
  ASSERT_NE(toolbox, nullptr);
  auto registerServer = reinterpret_cast<HRESULT (*)()>(GetProcAddress(toolbox, "DllRegisterServer"));
  ASSERT_EQ(registerServer(), S_OK);
  setting("Velmora1.0\\Messaging\\Type", "1");
  start();
  auto maps = [&] { return vlm::test::readFile("/proc/" + std::to_string(program_->pid()) + "/maps"); };
  EXPECT_NE(maps().find("qp16toolbox.so"), std::string::npos);

  // Its class is registered to start it.
  EXPECT_EQ(vlm::test::MailInstallation::setting("VlmWorkflow.Broker\\CLSID"),
            "{371BE340-66FC-11CF-B830-00A024329DF9}");
  EXPECT_EQ(vlm::test::MailInstallation::setting("CLSID\\{371BE340-66FC-11CF-B830-00A024329DF9}\\LocalServer32"),
            vlm::windowsPath(bin("flowbroker")));

  // A creation starts a server of its own, with an empty table, that
  // nobody finds as the running broker; it ends with its broker.
  auto* mine = new Workflow;
  EXPECT_EQ(registerWorkflow("K", 1, mine), nullptr);
  IDispatch* created = nullptr;
  ASSERT_EQ(CoCreateInstance(kBrokerClass, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                             reinterpret_cast<void**>(&created)),
            S_OK);
  std::swap(created, broker_);
  SHORT type = 0;
  EXPECT_EQ(query("K", &type), nullptr);
  std::swap(created, broker_);
  IDispatch* running = find(false);
  EXPECT_NE(running, nullptr);
  if (running) {
    IDispatch* held = query("K", &type);
    EXPECT_EQ(held, mine) << "the running broker is the first";
    if (held) held->Release();
    running->Release();
  }
  auto* proxy = dynamic_cast<vlm::ole::ObjectProxy*>(created);
  ASSERT_NE(proxy, nullptr);
  pid_t server = static_cast<pid_t>(proxy->ref().pid);
  EXPECT_NE(server, program_->pid());
  created->Release();
  EXPECT_TRUE(vlm::test::processEnds(server, std::chrono::seconds(10))) << "the created server ends with its broker";
  mine->Release();

  // Without the 16-bit transport it loads no toolbox.
  PostMessageA(FindWindowA(nullptr, "KVVLM_FLOWBROKER"), WM_CLOSE, 0, 0);
  EXPECT_EQ(program_->wait(std::chrono::seconds(10)), 0);
  broker_->Release();
  broker_ = nullptr;
  setting("Velmora1.0\\Messaging\\Type", "0");
  start();
  EXPECT_EQ(maps().find("qp16toolbox.so"), std::string::npos);
}

}  // namespace
