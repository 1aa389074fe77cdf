// For the broker's tests: a program that opens a workflow as TASKRUN does,
// registering an object of its own with the running broker under a key.
//
//   flowbroker_test_holder KEY
//
// Prints "HOLDER" when it now holds the key, and then serves its object
// (member Pid: its process id) until it is ended; or "OTHER <pid>" with the
// process of the object the broker handed over (asked through that object
// itself), and ends. "FAILED ..." when the broker cannot be reached.
#include <unistd.h>

#include <cstdio>

#include "ole/dispatchobject.h"
#include "user/winuser.h"

namespace {

class Workflow : public vlm::ole::DispatchObject {
 public:
  Workflow() : DispatchObject(kNames) {}

 protected:
  HRESULT call(DISPID id, WORD, vlm::ole::DispatchArgs&, VARIANT& result) override {
    if (id != 1) return DISP_E_MEMBERNOTFOUND;
    result = vlm::ole::longResult(static_cast<LONG>(getpid()));
    return S_OK;
  }

 private:
  static inline const Names kNames = {{1, "Pid"}};
};

int fail(const char* what, HRESULT hr) {
  std::printf("FAILED %s 0x%08x\n", what, static_cast<unsigned>(hr));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  CoInitialize(nullptr);
  CLSID clsid;
  HRESULT hr = CLSIDFromProgID(u"VlmWorkflow.Broker", &clsid);
  if (FAILED(hr)) return fail("progid", hr);
  IUnknown* running = nullptr;
  if (FAILED(hr = GetActiveObject(clsid, nullptr, &running))) return fail("broker", hr);
  IDispatch* broker = nullptr;
  running->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&broker));
  running->Release();
  if (!broker) return fail("dispatch", E_NOINTERFACE);

  auto* mine = new Workflow;
  VARIANT args[3];
  for (VARIANT& a : args) VariantInit(&a);
  args[2] = vlm::ole::textVariant(argv[1]);  // the first argument last
  args[1].vt = VT_I2;
  args[1].iVal = 1;
  args[0].vt = VT_DISPATCH;
  args[0].pdispVal = mine;
  DISPPARAMS params{args, nullptr, 3, 0};
  VARIANT other;
  VariantInit(&other);
  if (FAILED(hr = broker->Invoke(2, IID_NULL, 0, DISPATCH_METHOD, &params, &other, nullptr, nullptr)))
    return fail("RegisterWorkflow", hr);
  VariantClear(&args[2]);
  if (other.vt == VT_DISPATCH && other.pdispVal) {
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT pid;
    VariantInit(&pid);
    hr = other.pdispVal->Invoke(1, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &pid, nullptr, nullptr);
    std::printf("OTHER %ld\n", SUCCEEDED(hr) ? static_cast<long>(pid.lVal) : -1L);
    VariantClear(&other);
    mine->Release();
    broker->Release();
    CoUninitialize();
    return 0;
  }
  std::printf("HOLDER\n");
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0) > 0) DispatchMessageA(&m);
  return 0;
}
