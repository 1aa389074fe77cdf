// A stand-in for an object of another process: IDispatch calls go over the
// object bus to the owner; the last Release gives the reference back.
#pragma once

#include <atomic>

#include "BusProtocol.h"
#include "ole/oleauto.h"

namespace vlm::ole {

class ObjectProxy : public IDispatch {
 public:
  // Takes over one reference the caller holds on the remote object.
  explicit ObjectProxy(const bus::ObjRef& ref) : ref_(ref) {}
  const bus::ObjRef& ref() const { return ref_; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                                          DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags,
                                   DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                                   UINT* argErr) override;

 private:
  bus::ObjRef ref_;
  std::atomic<ULONG> refs_{1};
};

// A class object of a local server, reached over the bus.
class ClassFactoryProxy : public IClassFactory {
 public:
  explicit ClassFactoryProxy(const bus::ObjRef& factory) : factory_(factory) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override;
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

 private:
  bus::ObjRef factory_;  // a registration's reference: no reference of our own
  std::atomic<ULONG> refs_{1};
};

}  // namespace vlm::ole
