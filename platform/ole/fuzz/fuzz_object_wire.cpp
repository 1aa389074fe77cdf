// Object-bus requests and variants as another process might send them:
// every message of the protocol decoded, and variants without object references turned
// into VARIANTs and cleared again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ObjectBus.h"

using namespace vlm::ole;

namespace {

// Object references would reach the desktop server; the fuzzer keeps to the
// values themselves.
bool hasObjects(const bus::WireVariant& w) {
  if (w.obj.bus) return true;
  for (const auto& i : w.items)
    if (hasObjects(i)) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
  return 0;
}
