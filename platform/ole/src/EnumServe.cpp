// The owner's side of an enumerator's calls from another process: at most
// so many items a call, whatever count the caller asks for.
#include <algorithm>
#include <vector>

#include "Enumerators.h"
#include "ObjectBus.h"

namespace vlm::ole {

namespace {

// The exported object's IEnumVARIANT (AddRef'd); null with *hr set.
IEnumVARIANT* enumerator(uint64_t id, HRESULT* hr) {
  IUnknown* obj = ObjectBus::instance().exported(id);
  IEnumVARIANT* e = nullptr;
  *hr = obj ? obj->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&e)) : CO_E_OBJNOTCONNECTED;
  return SUCCEEDED(*hr) ? e : nullptr;
}

}  // namespace

bus::EnumNextReply serveEnumNext(const bus::EnumNextRequest& req) {
  bus::EnumNextReply reply;
  HRESULT hr;
  IEnumVARIANT* e = enumerator(req.id, &hr);
  if (!e) {
    reply.hr = hr;
    return reply;
  }
  ULONG asked = std::min(req.count, bus::kMaxEnumItems);
  std::vector<VARIANT> items(asked);
  for (auto& v : items) VariantInit(&v);
  ULONG fetched = 0;
  hr = asked ? e->Next(asked, items.data(), &fetched) : S_OK;
  e->Release();
  if (FAILED(hr)) fetched = 0;
  fetched = std::min(fetched, asked);
  reply.items.resize(fetched);
  for (ULONG i = 0; i < fetched && SUCCEEDED(hr); ++i) {
    HRESULT mh = variantToWire(items[i], &reply.items[i]);
    if (FAILED(mh)) hr = mh;
  }
  for (auto& v : items) VariantClear(&v);
  if (FAILED(hr)) reply.items.clear();
  // Fewer than asked means the end, whatever the enumerator answered.
  reply.hr = SUCCEEDED(hr) && fetched < asked ? S_FALSE : hr;
  return reply;
}

bus::HrReply serveEnumSkip(const bus::EnumSkipRequest& req) {
  bus::HrReply reply;
  HRESULT hr;
  IEnumVARIANT* e = enumerator(req.id, &hr);
  reply.hr = e ? e->Skip(req.count) : hr;
  if (e) e->Release();
  return reply;
}

bus::HrReply serveEnumReset(const bus::EnumResetRequest& req) {
  bus::HrReply reply;
  HRESULT hr;
  IEnumVARIANT* e = enumerator(req.id, &hr);
  reply.hr = e ? e->Reset() : hr;
  if (e) e->Release();
  return reply;
}

bus::ObjReply serveEnumClone(const bus::EnumCloneRequest& req) {
  bus::ObjReply reply;
  HRESULT hr;
  IEnumVARIANT* e = enumerator(req.id, &hr);
  if (!e) {
    reply.hr = hr;
    return reply;
  }
  IEnumVARIANT* copy = nullptr;
  reply.hr = e->Clone(&copy);
  e->Release();
  if (SUCCEEDED(reply.hr) && !copy) reply.hr = E_UNEXPECTED;
  if (SUCCEEDED(reply.hr)) reply.hr = ObjectBus::instance().marshal(copy, &reply.obj);
  if (copy) copy->Release();
  return reply;
}

}  // namespace vlm::ole
