// Enumerators of VARIANTs between processes: the owner's side of their
// calls (the bus window's), and the face a proxy shows when the owner's
// object is an enumerator.
#pragma once

#include "BusProtocol.h"
#include "ole/oleauto.h"

namespace vlm::ole {

class ObjectProxy;

bus::EnumNextReply serveEnumNext(const bus::EnumNextRequest& req);
bus::HrReply serveEnumSkip(const bus::EnumSkipRequest& req);
bus::HrReply serveEnumReset(const bus::EnumResetRequest& req);
bus::ObjReply serveEnumClone(const bus::EnumCloneRequest& req);

// The proxy's IEnumVARIANT: each call is a request on the owner's bus; it
// shares the proxy's references and identity.
class EnumVariantFace : public IEnumVARIANT {
 public:
  explicit EnumVariantFace(ObjectProxy& proxy) : proxy_(proxy) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) override;
  HRESULT STDMETHODCALLTYPE Skip(ULONG celt) override;
  HRESULT STDMETHODCALLTYPE Reset() override;
  HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** ppEnum) override;

 private:
  ObjectProxy& proxy_;
};

}  // namespace vlm::ole
