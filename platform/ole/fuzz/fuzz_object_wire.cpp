// Object-bus requests and variants as another process might send them:
// every message of the protocol decoded, variants without object
// references turned into VARIANTs and cleared again, and the input served
// by the bus window's own procedure as a request (its first byte picks the
// op, of the requests and one past them) on an object this process
// exports, or as a release of references. Requests that carry object
// references are only decoded: serving them would reach other processes.
// Every answer must read back as the request's answer type.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ObjectBus.h"
#include "ole/dispatchobject.h"

namespace vlm::ole {

namespace {

// Object references would reach the desktop server; the fuzzer keeps to the
// values themselves.
bool hasObjects(const bus::WireVariant& w) {
  if (w.obj.bus) return true;
  for (const auto& i : w.items)
    if (hasObjects(i)) return true;
  return false;
}
bool hasObjects(const bus::InvokeRequest& m) {
  for (const auto& a : m.args)
    if (hasObjects(a)) return true;
  return false;
}
template <class M> bool hasObjects(const M&) { return false; }

// An exported object whose members answer with what they were given.
const DispatchObject::Names kNames = {{1, "Count"}, {2, "Text"}, {3, "Echo"}};

class Echo : public DispatchObject {
 public:
  Echo() : DispatchObject(kNames) {}

 protected:
  HRESULT call(DISPID id, WORD, DispatchArgs& args, VARIANT& result) override {
    switch (id) {
      case 1: result = longResult(1); return S_OK;
      case 2: args.setText(0, args.text(0)); return args.result();
      case 3: args.setNumber(0, args.number(0)); return args.result();
    }
    return DISP_E_MEMBERNOTFOUND;
  }
};

}  // namespace

class BusFuzzHarness {
 public:
  // Each input finds the object exported as the bus's first object (id 1),
  // held once by this process, whatever the input before it released.
  BusFuzzHarness() {
    static IUnknown* object = new Echo;
    ObjectBus& bus = ObjectBus::instance();
    if (!bus.exportIds_.count(object)) {
      bus.nextId_ = 1;
      bus.exportObject(object, true);
    }
    bus.exports_[1].holders = {{0, 1}};
  }

  void serve(const std::string& bytes) {
    if (bytes.empty()) return;
    uint32_t op = static_cast<uint8_t>(bytes[0]) % 7;
    std::string in = bytes.substr(1);
    if (op == 6) {
      // A release of references the input names.
      vlm::wire::Reader r(in);
      uint64_t id = 0;
      uint32_t count = 0;
      r(id, count);
      if (r.ok()) busWindowProc(0, WM_VLM_RELEASE, static_cast<WPARAM>(id), count);
      return;
    }
    vlm::wire::forOp(bus::Requests{}, op, [&]<class Req>() {
      auto req = vlm::wire::decode<Req>(in);
      if (req && hasObjects(*req)) return;
      VlmDataParam p;
      p.in = in;
      if (busWindowProc(0, WM_VLM_DATA, op, reinterpret_cast<LPARAM>(&p)) != 1) __builtin_trap();
      if (!vlm::wire::decode<typename Req::Answer>(p.out)) __builtin_trap();
    });
  }
};

}  // namespace vlm::ole

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vlm::ole;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  vlm::wire::forEach(bus::AllMessages{}, [&]<class M>() { (void)vlm::wire::decode<M>(bytes); });
  if (auto w = vlm::wire::decode<bus::WireVariant>(bytes); w && !hasObjects(*w)) {
    VARIANT v;
    if (SUCCEEDED(variantFromWire(*w, &v))) {
      bus::WireVariant back;
      variantToWire(v, &back);
      VariantClear(&v);
    }
  }
  BusFuzzHarness().serve(bytes);
  return 0;
}
