// A program for the automation tests.
//
//   ole_test_helper -Embedding     the local server of the Counter class: it
//                                  registers its class object and runs until
//                                  its last object is gone
//   ole_test_helper single -Embedding   the same, serving one creation only
//   ole_test_helper relay          a Counter in the running object table as
//                                  "!VelmoraTest.Relay"; prints READY, runs
//                                  until its Quit is called
//   ole_test_helper rot-add N      the running Counter of its class: Add(N),
//                                  prints "RESULT <total>"
//   ole_test_helper relay-give N   the relay's held object: Add(N), prints
//                                  "RESULT <total> PID <the object's process>"
//   ole_test_helper rot-grab       takes the running Counter and ends without
//                                  giving it back
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "TestObjects.h"
#include "user/winuser.h"

using namespace vlm::oletest;

namespace {

void runLoop() {
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

long longOf(VARIANT& v) {
  VARIANT l;
  VariantInit(&l);
  VariantChangeType(&l, &v, 0, VT_I4);
  VariantClear(&v);
  return l.lVal;
}

IMoniker* relayName() {
  IMoniker* m = nullptr;
  CreateItemMoniker(u"!", u"VelmoraTest.Relay", &m);
  return m;
}

int fail(const char* what, HRESULT hr) {
  std::printf("FAILED %s 0x%08x\n", what, static_cast<unsigned>(hr));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  CoInitialize(nullptr);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::string mode = argc > 1 ? argv[1] : "";
  std::string last = argc > 1 ? argv[argc - 1] : "";
  if (last == "-Embedding" || last == "/Embedding") {
    quitWithLastObject = true;
    static CounterFactory factory;
    DWORD cookie = 0;
    HRESULT hr = CoRegisterClassObject(CLSID_Counter, &factory, CLSCTX_LOCAL_SERVER,
                                       mode == "single" ? REGCLS_SINGLEUSE : REGCLS_MULTIPLEUSE,
                                       &cookie);
    if (FAILED(hr)) return fail("register", hr);
    runLoop();
    CoRevokeClassObject(cookie);
    return 0;
  }
  if (mode == "relay") {
    auto* relay = new Counter;
    IRunningObjectTable* rot = nullptr;
    GetRunningObjectTable(0, &rot);
    IMoniker* name = relayName();
    DWORD cookie = 0;
    HRESULT hr = rot->Register(0, relay, name, &cookie);
    if (FAILED(hr)) return fail("rot", hr);
    std::printf("READY\n");
    runLoop();
    rot->Revoke(cookie);
    name->Release();
    relay->Release();
    return 0;
  }
  long n = argc > 2 ? std::atol(argv[2]) : 0;
  IUnknown* unk = nullptr;
  HRESULT hr;
  if (mode == "rot-grab") {
    hr = GetActiveObject(CLSID_Counter, nullptr, &unk);
    if (FAILED(hr)) return fail("lookup", hr);
    std::printf("GRABBED\n");
    std::fflush(stdout);
    _exit(0);
  }
  if (mode == "rot-add") {
    hr = GetActiveObject(CLSID_Counter, nullptr, &unk);
  } else if (mode == "relay-give") {
    IRunningObjectTable* rot = nullptr;
    GetRunningObjectTable(0, &rot);
    IMoniker* name = relayName();
    hr = rot->GetObject(name, &unk);
    name->Release();
  } else {
    std::fprintf(stderr, "usage: ole_test_helper -Embedding | relay | rot-add N | relay-give N\n");
    return 2;
  }
  if (FAILED(hr) || !unk) return fail("lookup", hr);
  IDispatch* d = nullptr;
  hr = unk->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&d));
  unk->Release();
  if (FAILED(hr)) return fail("dispatch", hr);
  if (mode == "relay-give") {
    VARIANT held;
    VariantInit(&held);
    hr = callByName(d, "Held", DISPATCH_PROPERTYGET, {}, &held);
    d->Release();
    if (FAILED(hr) || held.vt != VT_DISPATCH || !held.pdispVal) return fail("held", hr);
    d = held.pdispVal;
  }
  VARIANT r, pid;
  VariantInit(&r);
  VariantInit(&pid);
  hr = callByName(d, "Add", DISPATCH_METHOD, {longArg(n)}, &r);
  if (FAILED(hr)) return fail("add", hr);
  callByName(d, "Pid", DISPATCH_PROPERTYGET, {}, &pid);
  std::printf("RESULT %ld PID %ld\n", longOf(r), longOf(pid));
  d->Release();
  CoUninitialize();
  return 0;
}
