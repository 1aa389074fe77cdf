// An enumerator of another process, through its proxy: Next asks the owner
// for the items in runs of at most kMaxEnumItems until it has as many as the
// caller wants or the owner has no more.
#include <algorithm>

#include "Enumerators.h"
#include "ObjectBus.h"
#include "ObjectProxy.h"

namespace vlm::ole {

HRESULT EnumVariantFace::QueryInterface(REFIID riid, void** ppv) { return proxy_.QueryInterface(riid, ppv); }
ULONG EnumVariantFace::AddRef() { return proxy_.AddRef(); }
ULONG EnumVariantFace::Release() { return proxy_.Release(); }

HRESULT EnumVariantFace::Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) {
  if (pCeltFetched) *pCeltFetched = 0;
  if (celt && !rgVar) return E_INVALIDARG;
  ULONG got = 0;
  HRESULT hr = S_OK;
  while (got < celt) {
    bus::EnumNextRequest req{proxy_.ref().id, std::min<ULONG>(celt - got, bus::kMaxEnumItems)};
    bus::EnumNextReply reply;
    hr = ObjectBus::instance().call(proxy_.ref().bus, req, &reply);
    if (SUCCEEDED(hr)) hr = reply.hr;
    if (SUCCEEDED(hr) && reply.items.size() > req.count) hr = RPC_E_SERVERFAULT;
    for (size_t i = 0; SUCCEEDED(hr) && i < reply.items.size(); ++i) {
      VariantInit(&rgVar[got]);
      hr = variantFromWire(reply.items[i], &rgVar[got]);
      if (SUCCEEDED(hr)) ++got;
    }
    if (FAILED(hr) || reply.items.size() < req.count) break;
  }
  if (FAILED(hr)) {
    // Nothing half given: what came before the failure is let go.
    for (ULONG i = 0; i < got; ++i) VariantClear(&rgVar[i]);
    return hr;
  }
  if (pCeltFetched) *pCeltFetched = got;
  return got == celt ? S_OK : S_FALSE;
}

HRESULT EnumVariantFace::Skip(ULONG celt) {
  bus::EnumSkipRequest req{proxy_.ref().id, celt};
  bus::HrReply reply;
  HRESULT hr = ObjectBus::instance().call(proxy_.ref().bus, req, &reply);
  return FAILED(hr) ? hr : reply.hr;
}

HRESULT EnumVariantFace::Reset() {
  bus::EnumResetRequest req{proxy_.ref().id};
  bus::HrReply reply;
  HRESULT hr = ObjectBus::instance().call(proxy_.ref().bus, req, &reply);
  return FAILED(hr) ? hr : reply.hr;
}

HRESULT EnumVariantFace::Clone(IEnumVARIANT** ppEnum) {
  if (!ppEnum) return E_POINTER;
  *ppEnum = nullptr;
  bus::EnumCloneRequest req{proxy_.ref().id};
  bus::ObjReply reply;
  HRESULT hr = ObjectBus::instance().call(proxy_.ref().bus, req, &reply);
  if (FAILED(hr)) return hr;
  if (FAILED(reply.hr)) return reply.hr;
  IUnknown* obj = nullptr;
  hr = ObjectBus::instance().unmarshal(reply.obj, true, &obj);
  if (FAILED(hr)) return hr;
  if (!obj) return E_UNEXPECTED;
  hr = obj->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(ppEnum));
  obj->Release();
  return hr;
}

}  // namespace vlm::ole
