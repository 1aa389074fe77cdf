// Automation objects across processes: a local server started by program
// id, two clients, a reference handed through a third process, the running
// object table, and an owner that dies.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "ObjectProxy.h"
#include "TestObjects.h"
#include "kernel/desktop.h"
#include "registry/winreg.h"
#include "testsupport/tempdesktop.h"

using namespace vlm::ole;
using namespace vlm::oletest;

namespace {

// Writes the default value of a key below the classes root; the call creates the subkey if it is
// missing. The ASSERT leaves only this helper, so a failed write is reported while the caller
// carries on.
void setClassesRoot(const std::string& key, const std::string& value) {
  ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value.c_str(),
                         static_cast<DWORD>(value.size())),
            ERROR_SUCCESS);
}

// Kills a server process that is still there. A pid of 0 (a call that
// failed) or below would name the whole process group, this test included.
void killServer(long pid) {
  if (pid <= 0) {
    ADD_FAILURE() << "no server process to kill (pid " << pid << ")";
    return;
  }
  // A wait of zero milliseconds only asks whether the process has ended, so the signal goes just
  // to one that is still there.
  if (!vlm::test::processEnds(static_cast<pid_t>(pid), std::chrono::milliseconds(0))) ::kill(static_cast<pid_t>(pid), SIGKILL);
}

// Takes over what the variant owns: the parameter is a bitwise copy, and clearing it frees the
// string, array or reference the caller's variant still points to. The caller must not clear or
// read its own variant afterwards, only initialise it again.
long longOf(VARIANT v) {
  VARIANT l;
  VariantInit(&l);
  VariantChangeType(&l, &v, 0, VT_I4);
  VariantClear(&v);
  return l.lVal;
}

// For calls that are expected to succeed and give a number. A failure is recorded but does not
// stop the test; the result then stays empty and converts to 0, which is the pid that killServer
// turns away.
long call(IDispatch* d, const char* name, std::initializer_list<VARIANT> args = {},
          WORD flags = DISPATCH_METHOD) {
  VARIANT r;
  VariantInit(&r);
  HRESULT hr = callByName(d, name, flags, args, &r);
  EXPECT_EQ(hr, S_OK) << name;
  return longOf(r);
}

// Each test gets a fixture of its own. The temporary desktop is a member, so it exists before
// SetUp writes to the registry and outlasts the kills and CoUninitialize in TearDown.
class LocalServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("VELMORA_DESKTOP_IDLE_MS", "1000", 1);
    CoInitialize(nullptr);
    std::string helper = vlm::test::binDir() + "/ole_test_helper";
    // Program id to class id, the way CLSIDFromProgID looks; the ProgID key below serves the
    // opposite way. The id in braces has to stay the text form of CLSID_Counter in
    // TestObjects.cpp.
    setClassesRoot("Velmora.TestCounter\\CLSID", "{6B1C7E21-4A0D-4F6B-9E55-2C1D3A4B5C6D}");
    setClassesRoot("CLSID\\{6B1C7E21-4A0D-4F6B-9E55-2C1D3A4B5C6D}\\LocalServer32",
                   vlm::windowsPath(helper));
    setClassesRoot("CLSID\\{6B1C7E21-4A0D-4F6B-9E55-2C1D3A4B5C6D}\\ProgID", "Velmora.TestCounter");
    // A second class, whose id differs from the first only in its first group (6B1C7E22), is
    // registered as a library, so creating it needs no server process.
    setClassesRoot("CLSID\\{6B1C7E22-4A0D-4F6B-9E55-2C1D3A4B5C6D}\\InprocServer32",
                   vlm::windowsPath(vlm::test::binDir() + "/ole_test_inproc.so"));
  }
  void TearDown() override {
    // A server that a failed test left running must not outlive the test.
    for (long pid : serverPids_) killServer(pid);
    CoUninitialize();
  }

  // Returns a reference the test must release, or null after a recorded failure; tests therefore
  // check the pointer before they use it.
  IDispatch* createCounter() {
    CLSID clsid;
    EXPECT_EQ(CLSIDFromProgID(u"Velmora.TestCounter", &clsid), S_OK);
    IDispatch* d = nullptr;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(&d)),
              S_OK);
    // The pid is noted at once, so TearDown can end the server even if the test stops at its next
    // assertion.
    if (d) serverPids_.push_back(call(d, "Pid", {}, DISPATCH_PROPERTYGET));
    return d;
  }
  // In order of creation: SingleUseServerServesOneCreationEach takes entry 0 for its first counter
  // and entry 1 for its second.
  std::vector<long> serverPids_;
  vlm::test::TempDesktop desktop_;
};

TEST_F(LocalServerTest, ProgIdLookups) {
  CLSID clsid;
  EXPECT_EQ(CLSIDFromProgID(u"Velmora.TestCounter", &clsid), S_OK);
  EXPECT_TRUE(IsEqualGUID(clsid, CLSID_Counter));
  EXPECT_EQ(CLSIDFromProgID(u"Velmora.Nothing", &clsid), CO_E_CLASSSTRING);
  LPOLESTR progId = nullptr;
  EXPECT_EQ(ProgIDFromCLSID(CLSID_Counter, &progId), S_OK);
  EXPECT_EQ(utf8FromOle(progId), "Velmora.TestCounter");
  CoTaskMemFree(progId);
  IUnknown* u = nullptr;
  // Changing one field gives a class id that SetUp registered nowhere. CLSCTX_ALL allows every
  // kind of server, so the error speaks of the class and not of the kind asked for.
  CLSID unknown = CLSID_Counter;
  unknown.Data1 = 1;
  EXPECT_EQ(CoCreateInstance(unknown, nullptr, CLSCTX_ALL, IID_IUnknown,
                             reinterpret_cast<void**>(&u)),
            REGDB_E_CLASSNOTREG);
}

TEST_F(LocalServerTest, InprocServerIsLoadedIntoTheCaller) {
  IDispatch* d = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_InprocCounter, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                             reinterpret_cast<void**>(&d)),
            S_OK);
  EXPECT_EQ(call(d, "Add", {longArg(3)}), 3);
  // The object reports the pid of the process its code runs in; equal to ours, it shows that the
  // library was loaded here and no server stands behind it.
  EXPECT_EQ(call(d, "Pid", {}, DISPATCH_PROPERTYGET), getpid());
  d->Release();
}

TEST_F(LocalServerTest, CallsCarryTheTypesOfTheSystem) {
  IDispatch* d = createCounter();
  ASSERT_NE(d, nullptr);
  EXPECT_NE(call(d, "Pid", {}, DISPATCH_PROPERTYGET), getpid()) << "runs in its own process";

  // Property put and get of a string.
  VARIANT name = textArg("Grüße");
  // The text has letters outside ASCII, so a conversion that took bytes for characters on either
  // side would show. The argument stays ours: callByName copies only the VARIANT structure, hence
  // the clear afterwards.
  EXPECT_EQ(callByName(d, "Name", DISPATCH_PROPERTYPUT, {name}, nullptr), S_OK);
  VariantClear(&name);
  VARIANT got;
  VariantInit(&got);
  EXPECT_EQ(callByName(d, "Name", DISPATCH_PROPERTYGET, {}, &got), S_OK);
  EXPECT_EQ(utf8FromBstr(got.bstrVal), "Grüße");
  VariantClear(&got);

  // By-reference arguments come back changed.
  BSTR text = bstrFromUtf8("step");
  LONG count = 41;
  VARIANT refText, refCount;
  VariantInit(&refText);
  VariantInit(&refCount);
  // Both variants only point at the locals text and count and own nothing, so they are never
  // cleared. Append replaces the string behind the pointer, which is why text is freed once, after
  // the call, with whatever it holds by then.
  refText.vt = VT_BYREF | VT_BSTR;
  refText.pbstrVal = &text;
  refCount.vt = VT_BYREF | VT_I4;
  refCount.plVal = &count;
  EXPECT_EQ(callByName(d, "Append", DISPATCH_METHOD, {refText, refCount}, nullptr), S_OK);
  EXPECT_EQ(utf8FromBstr(text), "step done");
  EXPECT_EQ(count, 42);
  SysFreeString(text);

  // A SAFEARRAY of BSTR in, a SAFEARRAY of VARIANT out.
  SAFEARRAY* sa = SafeArrayCreateVector(VT_BSTR, 0, 3);
  const char* words[] = {"a", "b", "c"};
  for (LONG i = 0; i < 3; ++i) {
    BSTR w = bstrFromUtf8(words[i]);
    // The array stores a copy of the string, so w is freed in each round.
    SafeArrayPutElement(sa, &i, w);
    SysFreeString(w);
  }
  VARIANT arr;
  VariantInit(&arr);
  arr.vt = VT_ARRAY | VT_BSTR;
  // From here the variant owns the array; clearing arr at the end destroys it together with its
  // strings.
  arr.parray = sa;
  VARIANT joined;
  VariantInit(&joined);
  ASSERT_EQ(callByName(d, "Join", DISPATCH_METHOD, {arr}, &joined), S_OK);
  ASSERT_EQ(joined.vt, VT_ARRAY | VT_VARIANT);
  VARIANT e;
  VariantInit(&e);
  // Join answers with two elements: the number of strings at index 0 and the joined text at index
  // 1.
  LONG i = 0;
  SafeArrayGetElement(joined.parray, &i, &e);
  EXPECT_EQ(longOf(e), 3);
  i = 1;
  // longOf has already freed what e held, so e is reset without being cleared.
  VariantInit(&e);
  SafeArrayGetElement(joined.parray, &i, &e);
  EXPECT_EQ(utf8FromBstr(e.bstrVal), "a,b,c");
  VariantClear(&e);
  VariantClear(&joined);
  VariantClear(&arr);

  // A failure with its exception record.
  EXCEPINFO ex{};
  VARIANT none;
  VariantInit(&none);
  EXPECT_EQ(callByName(d, "Fail", DISPATCH_METHOD, {}, &none, &ex), DISP_E_EXCEPTION);
  EXPECT_EQ(ex.wCode, 1001);
  EXPECT_EQ(utf8FromBstr(ex.bstrDescription), "The counter refuses.");
  EXPECT_EQ(utf8FromBstr(ex.bstrSource), "Counter");
  // The strings of an exception record belong to the caller. Fail sets no help file, and
  // SysFreeString accepts the null that is left there.
  SysFreeString(ex.bstrSource);
  SysFreeString(ex.bstrDescription);
  SysFreeString(ex.bstrHelpFile);
  // The name lookup fails first, and callByName returns that error without reaching Invoke.
  EXPECT_EQ(callByName(d, "Nothing", DISPATCH_METHOD, {}, nullptr), DISP_E_UNKNOWNNAME);
  d->Release();
}

TEST_F(LocalServerTest, ServerCallsBackIntoTheWaitingCaller) {
  IDispatch* d = createCounter();
  ASSERT_NE(d, nullptr);
  auto* mine = new Counter;
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_DISPATCH;
  // The variant borrows our reference and is not cleared; the holder has to add a reference of its
  // own.
  v.pdispVal = mine;
  EXPECT_EQ(callByName(d, "Hold", DISPATCH_METHOD, {v}, nullptr), S_OK);
  // The server calls our object while we wait for its answer.
  EXPECT_EQ(call(d, "CallHeld", {longArg(3)}), 3);
  // Asked directly, without the server: the 3 was added to the object in this process, not to a
  // copy or to the server's own counter.
  EXPECT_EQ(call(mine, "Total", {}, DISPATCH_PROPERTYGET), 3);
  d->Release();
  mine->Release();
}

// One total is followed through every route to the object: 5 from here, 7 after a client that
// found it in the table, 8 after a client that got it from the relay. The pid printed beside it
// must stay that of the server.
TEST_F(LocalServerTest, TwoClientsAThirdProcessAndTheRunningObjectTable) {
  IDispatch* counter = createCounter();
  ASSERT_NE(counter, nullptr);
  long serverPid = call(counter, "Pid", {}, DISPATCH_PROPERTYGET);
  EXPECT_EQ(call(counter, "Add", {longArg(5)}), 5);

  // A second client finds it in the running object table.
  DWORD cookie = 0;
  // A strong registration holds a reference of its own, so it must be revoked before the server
  // can lose its last object.
  ASSERT_EQ(RegisterActiveObject(counter, CLSID_Counter, ACTIVEOBJECT_STRONG, &cookie), S_OK);
  auto second = vlm::test::runProgram({"ole_test_helper", "rot-add", "2"});
  EXPECT_EQ(second.output, "RESULT 7 PID " + std::to_string(serverPid) + "\n");
  EXPECT_EQ(call(counter, "Total", {}, DISPATCH_PROPERTYGET), 7);

  // The object goes to a relay process, which hands it to a third one; the
  // third one's calls reach the server itself.
  vlm::test::ChildProcess relay({"ole_test_helper", "relay"});
  std::string line;
  // The relay prints READY only after it has registered itself; looking for its name any earlier
  // could miss it.
  ASSERT_TRUE(relay.readLine(line));
  ASSERT_EQ(line, "READY");
  IRunningObjectTable* rot = nullptr;
  GetRunningObjectTable(0, &rot);
  IMoniker* relayName = nullptr;
  // Delimiter and item must match relayName in the helper program, because the table finds an
  // entry by comparing monikers.
  CreateItemMoniker(u"!", u"VelmoraTest.Relay", &relayName);
  EXPECT_EQ(rot->IsRunning(relayName), S_OK);
  IUnknown* relayUnk = nullptr;
  ASSERT_EQ(rot->GetObject(relayName, &relayUnk), S_OK);
  IDispatch* relayObj = nullptr;
  relayUnk->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&relayObj));
  relayUnk->Release();
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_DISPATCH;
  v.pdispVal = counter;
  EXPECT_EQ(callByName(relayObj, "Hold", DISPATCH_METHOD, {v}, nullptr), S_OK);
  // The third process reads Held from the relay and calls Add(1) on what it gets: 7 + 1 = 8. Had
  // the call ended at the relay's own Counter, whose total is still 0, the answer would be 1 with
  // another pid.
  auto third = vlm::test::runProgram({"ole_test_helper", "relay-give", "1"});
  EXPECT_EQ(third.output, "RESULT 8 PID " + std::to_string(serverPid) + "\n");
  EXPECT_EQ(call(counter, "Total", {}, DISPATCH_PROPERTYGET), 8);

  // Everyone lets go: the server's last object goes and the server ends.
  EXPECT_EQ(RevokeActiveObject(cookie, nullptr), S_OK);
  IUnknown* none = nullptr;
  EXPECT_EQ(GetActiveObject(CLSID_Counter, nullptr, &none), MK_E_UNAVAILABLE);
  VARIANT empty;
  VariantInit(&empty);
  // A dispatch variant with a null pointer makes Hold release the counter and keep nothing, so the
  // relay no longer holds the server's object when it is told to quit.
  empty.vt = VT_DISPATCH;
  EXPECT_EQ(callByName(relayObj, "Hold", DISPATCH_METHOD, {empty}, nullptr), S_OK);
  EXPECT_EQ(callByName(relayObj, "Quit", DISPATCH_METHOD, {}, nullptr), S_OK);
  relayObj->Release();
  counter->Release();
  // Without an exit code the value becomes -1, so a relay that did not end normally fails the
  // check as well.
  EXPECT_EQ(relay.wait().value_or(-1), 0);
  // The table, the relay and this process have all given up their references by now; only then
  // does the server's last object go and its message loop end.
  EXPECT_TRUE(vlm::test::processEnds(static_cast<pid_t>(serverPid), std::chrono::seconds(5)));
  EXPECT_EQ(rot->IsRunning(relayName), S_FALSE) << "the relay's entry left with it";
  relayName->Release();
}

TEST_F(LocalServerTest, RevokingAnOlderRegistrationKeepsTheNewerOfTheSameName) {
  auto* older = new Counter;
  auto* newer = new Counter;
  IRunningObjectTable* rot = nullptr;
  ASSERT_EQ(GetRunningObjectTable(0, &rot), S_OK);
  IMoniker* name = nullptr;
  CreateItemMoniker(u"!", u"VelmoraTest.Twice", &name);
  DWORD first = 0, second = 0;
  ASSERT_EQ(rot->Register(0, older, name, &first), S_OK);
  // A success code, though not S_OK: the second registration is made and gets its own cookie while
  // the first still stands.
  EXPECT_EQ(rot->Register(0, newer, name, &second), MK_S_MONIKERALREADYREGISTERED);
  // Revoking goes by cookie, not by name, so the newer entry under the same name must survive
  // this.
  EXPECT_EQ(rot->Revoke(first), S_OK);
  EXPECT_EQ(rot->IsRunning(name), S_OK);
  IUnknown* found = nullptr;
  ASSERT_EQ(rot->GetObject(name, &found), S_OK);
  // COM promises one fixed pointer per object only for IUnknown, so identity is compared through
  // that interface.
  IUnknown* newerIdentity = nullptr;
  newer->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&newerIdentity));
  EXPECT_EQ(found, newerIdentity);
  found->Release();
  newerIdentity->Release();
  EXPECT_EQ(rot->Revoke(second), S_OK);
  EXPECT_EQ(rot->IsRunning(name), S_FALSE);
  name->Release();
  older->Release();
  newer->Release();
}

TEST_F(LocalServerTest, SingleUseServerServesOneCreationEach) {
  // Replaces the command that SetUp registered. The extra word makes the helper register its class
  // object for a single use, so the second creation has to start another process.
  setClassesRoot("CLSID\\{6B1C7E21-4A0D-4F6B-9E55-2C1D3A4B5C6D}\\LocalServer32",
                 vlm::windowsPath(vlm::test::binDir() + "/ole_test_helper") + " single");
  IDispatch* first = createCounter();
  IDispatch* second = createCounter();
  ASSERT_TRUE(first && second);
  EXPECT_NE(serverPids_[0], serverPids_[1]);
  EXPECT_EQ(call(first, "Add", {longArg(1)}), 1);
  // 2 and not 3: the second counter starts from its own zero and does not share the first one's
  // total.
  EXPECT_EQ(call(second, "Add", {longArg(2)}), 2);
  first->Release();
  second->Release();
  EXPECT_TRUE(vlm::test::processEnds(static_cast<pid_t>(serverPids_[0]), std::chrono::seconds(5)));
  EXPECT_TRUE(vlm::test::processEnds(static_cast<pid_t>(serverPids_[1]), std::chrono::seconds(5)));
}

TEST_F(LocalServerTest, ReferencesOfAnEndedClientAreDropped) {
  IDispatch* counter = createCounter();
  ASSERT_NE(counter, nullptr);
  long serverPid = call(counter, "Pid", {}, DISPATCH_PROPERTYGET);
  DWORD cookie = 0;
  ASSERT_EQ(RegisterActiveObject(counter, CLSID_Counter, ACTIVEOBJECT_STRONG, &cookie), S_OK);
  // The helper takes a reference and leaves through _exit, so no release is ever sent for it.
  auto grab = vlm::test::runProgram({"ole_test_helper", "rot-grab"});
  EXPECT_EQ(grab.output, "GRABBED\n");
  RevokeActiveObject(cookie, nullptr);
  // Our own two holds, the table entry and this pointer, are now gone; what could still keep the
  // server alive is the reference of the ended client.
  counter->Release();
  // The reference the ended client never gave back goes with it, and the
  // server ends with its last object.
  EXPECT_TRUE(vlm::test::processEnds(static_cast<pid_t>(serverPid), std::chrono::seconds(10)));
}

TEST_F(LocalServerTest, AReleaseCountsForThePostingProcessOnly) {
  IDispatch* counter = createCounter();
  ASSERT_NE(counter, nullptr);
  // Succeeds only for an object of another process. The test needs the proxy itself to learn the
  // bus and id that a release message has to name.
  auto* proxy = dynamic_cast<vlm::ole::ObjectProxy*>(counter);
  ASSERT_NE(proxy, nullptr);
  // Another program posts the release of this process's reference, naming
  // this process in the old way: it holds none, so nothing is released.
  uint64_t forged = (static_cast<uint64_t>(getpid()) << 32) | 1;
  // The last value carries our pid in its upper 32 bits and 1 in the lower. The message is posted
  // by vlmctl, a different process from the one it names.
  auto posted = vlm::test::runProgram({"vlmctl", "post", std::to_string(proxy->ref().bus),
                                       std::to_string(WM_VLM_RELEASE), std::to_string(proxy->ref().id),
                                       std::to_string(forged)});
  EXPECT_EQ(posted.exitCode, 0) << posted.output;
  EXPECT_EQ(call(counter, "Add", {longArg(5)}), 5) << "the object is still there";
  counter->Release();
}

TEST_F(LocalServerTest, CallsFailClearlyWhenTheOwnerHasGone) {
  IDispatch* counter = createCounter();
  ASSERT_NE(counter, nullptr);
  long serverPid = call(counter, "Pid", {}, DISPATCH_PROPERTYGET);
  DWORD cookie = 0;
  RegisterActiveObject(counter, CLSID_Counter, ACTIVEOBJECT_STRONG, &cookie);
  EXPECT_TRUE(CoIsHandlerConnected(counter));
  // A server that does not answer within the desktop's hung-program time
  // counts as gone for as long as it hangs.
  HKEY desktop = nullptr;
  // Opens the key or creates it, so the test does not depend on what a fresh desktop already
  // contains.
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0, KEY_WRITE, nullptr, &desktop,
                            nullptr),
            ERROR_SUCCESS);
  // The size of 4 counts the three digits and the closing null character.
  RegSetValueExA(desktop, "HungAppTimeout", 0, REG_SZ, reinterpret_cast<const BYTE*>("300"), 4);
  RegCloseKey(desktop);
  ::kill(static_cast<pid_t>(serverPid), SIGSTOP);
  // SIGSTOP leaves the process in place but unable to answer, so this tells a hanging server from
  // one that has ended; after SIGCONT the same proxy must count as connected again.
  EXPECT_FALSE(CoIsHandlerConnected(counter));
  ::kill(static_cast<pid_t>(serverPid), SIGCONT);
  EXPECT_TRUE(CoIsHandlerConnected(counter));
  killServer(serverPid);
  // The kill takes effect a moment later; without this wait the following checks could still meet
  // a living server.
  ASSERT_TRUE(vlm::test::processEnds(static_cast<pid_t>(serverPid), std::chrono::seconds(5)));
  // Asked without a call: the object no longer answers.
  EXPECT_FALSE(CoIsHandlerConnected(counter));
  VARIANT r;
  VariantInit(&r);
  EXPECT_EQ(callByName(counter, "Add", DISPATCH_METHOD, {longArg(1)}, &r), RPC_E_DISCONNECTED);
  auto other = vlm::test::runProgram({"ole_test_helper", "rot-add", "1"});
  EXPECT_NE(other.exitCode, 0);
  // rfind with position 0 tests for a prefix: the other program must fail at the table lookup
  // itself, not at a later call on a dead object.
  EXPECT_EQ(other.output.rfind("FAILED lookup", 0), 0u) << other.output;
  RevokeActiveObject(cookie, nullptr);
  counter->Release();
  // A new creation starts a new server.
  IDispatch* again = createCounter();
  ASSERT_NE(again, nullptr);
  // The new server's total starts at 0, so the answer is 2 whatever the dead one had counted.
  EXPECT_EQ(call(again, "Add", {longArg(2)}), 2);
  again->Release();
  // An object of this process always answers.
  IDispatch* own = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_InprocCounter, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                             reinterpret_cast<void**>(&own)),
            S_OK);
  EXPECT_TRUE(CoIsHandlerConnected(own));
  own->Release();
}

}  // namespace
