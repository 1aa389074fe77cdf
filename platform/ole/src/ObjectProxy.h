// A stand-in for an object of another process: IDispatch calls go over the
// object bus to the owner, and so do IDataObject calls when the owner's
// object is a data object and IEnumVARIANT calls when it is an enumerator
// (each asked of it once); the last Release gives the reference back.
#pragma once

#include <atomic>
#include <memory>

#include "BusProtocol.h"
#include "ole/objidl.h"
#include "ole/oleauto.h"

namespace vlm::ole {

class DataObjectFace;
class EnumVariantFace;

class ObjectProxy : public IDispatch {
 public:
  // Takes over one reference the caller holds on the remote object.
  explicit ObjectProxy(const bus::ObjRef& ref);
  ~ObjectProxy() override;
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
  // Whether the owner's object answers `iid` (asked once, then kept).
  bool ownerAnswers(REFIID iid, int8_t* known);

  bus::ObjRef ref_;
  std::atomic<ULONG> refs_{1};
  int8_t dataObject_ = -1;  // -1: not asked yet
  std::unique_ptr<DataObjectFace> data_;
  int8_t enumerator_ = -1;
  std::unique_ptr<EnumVariantFace> enum_;
};

// The proxy's IDataObject: the calls go to the owner's data object, data in
// global memory only; it shares the proxy's references and identity.
class DataObjectFace : public IDataObject {
 public:
  explicit DataObjectFace(ObjectProxy& proxy) : proxy_(proxy) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override { return proxy_.QueryInterface(riid, ppv); }
  ULONG STDMETHODCALLTYPE AddRef() override { return proxy_.AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return proxy_.Release(); }
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override;
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override;
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override;
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override;
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

 private:
  ObjectProxy& proxy_;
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
