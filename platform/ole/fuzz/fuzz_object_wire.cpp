// Object-bus requests and variants as another process might send them:
// every message of the protocol decoded, variants without object
// references turned into VARIANTs and cleared again, and the input served
// by the bus window's own procedure as a request (its first byte picks the
// op, of the requests and one past them) on an object this process
// exports (an automation object, or an enumerator), or as a release of
// references. Requests that carry object references, and drags, are only
// decoded: serving them would reach other processes or the desktop.
// Every answer must read back as the request's answer type.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ObjectBus.h"
#include "ole/dispatchobject.h"
#include "ole/unknownimpl.h"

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
bool hasObjects(const bus::DragRequest&) { return true; }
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

// An enumerator of a few values; its clones would be handed out through the
// bus, so it makes none.
class Values : public UnknownImpl<IEnumVARIANT, IID_IEnumVARIANT> {
 public:
  HRESULT STDMETHODCALLTYPE Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) override {
    ULONG n = 0;
    for (; n < celt && pos_ < kCount; ++n, ++pos_) {
      VariantInit(&rgVar[n]);
      rgVar[n].vt = VT_I4;
      rgVar[n].lVal = static_cast<LONG>(pos_);
    }
    if (pCeltFetched) *pCeltFetched = n;
    return n == celt ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG celt) override {
    ULONG left = kCount - pos_;
    pos_ += celt < left ? celt : left;
    return celt <= left ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Reset() override {
    pos_ = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT**) override { return E_NOTIMPL; }

 private:
  static constexpr ULONG kCount = 100;
  ULONG pos_ = 0;
};

// The op one past the highest request's: a release.
template <class... M> constexpr uint32_t releaseOp(vlm::wire::List<M...>) {
  uint32_t top = 0;
  ((top = M::op > top ? M::op : top), ...);
  return top + 1;
}

}  // namespace

class BusFuzzHarness {
 public:
  // Each input finds the automation object exported as the bus's first
  // object (id 1) and the enumerator as its second (id 2), each held once by
  // this process, whatever the input before it released.
  BusFuzzHarness() {
    static IUnknown* objects[] = {new Echo, new Values};
    ObjectBus& bus = ObjectBus::instance();
    for (uint64_t id = 1; id <= 2; ++id) {
      IUnknown* object = objects[id - 1];
      if (!bus.exportIds_.count(object)) {
        bus.nextId_ = id;
        bus.exportObject(object, id == 1);
      }
      bus.exports_[id].holders = {{0, 1}};
    }
  }

  void serve(const std::string& bytes) {
    if (bytes.empty()) return;
    constexpr uint32_t kRelease = releaseOp(bus::Requests{});
    uint32_t op = static_cast<uint8_t>(bytes[0]) % (kRelease + 1);
    std::string in = bytes.substr(1);
    if (op == kRelease) {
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
