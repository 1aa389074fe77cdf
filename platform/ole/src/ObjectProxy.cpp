/*
 * Carries COM calls to an object of another process and turns the answers into local results. A
 * forwarded call builds a request around the remote id, sends it through ObjectBus to the owner's
 * bus, and then has two outcomes to check: the HRESULT of the bus call itself and the one inside
 * the reply. ObjectProxy shares one reference count with its data object and enumerator faces, and
 * the factory proxy turns a remote creation into a local interface pointer. CoIsHandlerConnected
 * tells whether the owner still responds.
 */
#include "ObjectProxy.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "Enumerators.h"
#include "ObjectBus.h"
#include "registry/winreg.h"
#include "user/winuser.h"

namespace vlm::ole {

ObjectProxy::ObjectProxy(const bus::ObjRef& ref) : ref_(ref) {}
ObjectProxy::~ObjectProxy() = default;

bool ObjectProxy::ownerAnswers(REFIID iid, int8_t* known) {
  if (*known < 0) {
    bus::QueryRequest req{ref_.id, wireGuid(iid)};
    bus::HrReply reply;
    HRESULT hr = ObjectBus::instance().call(ref_.bus, req, &reply);
    // Only a real answer is kept in *known: a refusal stores 0 and is final, while a failed bus
    // call leaves -1 in place.
    if (FAILED(hr)) return false;  // not known: asked again next time
    *known = SUCCEEDED(reply.hr) ? 1 : 0;
  }
  return *known == 1;
}

HRESULT ObjectProxy::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  // IUnknown yields the same pointer whichever face is asked, because the faces forward their
  // QueryInterface here; COM identity comparison depends on that.
  if (IsEqualGUID(riid, IID_IUnknown) || (ref_.dispatch && IsEqualGUID(riid, IID_IDispatch))) {
    AddRef();
    *ppv = static_cast<IDispatch*>(this);
    return S_OK;
  }
  if (IsEqualGUID(riid, IID_IDataObject) && ownerAnswers(riid, &dataObject_)) {
    // The face is made on first demand and then reused. Its AddRef and Release forward to the
    // proxy, so the reference taken here is the proxy's, and the face dies with it.
    if (!data_) data_ = std::make_unique<DataObjectFace>(*this);
    AddRef();
    *ppv = static_cast<IDataObject*>(data_.get());
    return S_OK;
  }
  if (IsEqualGUID(riid, IID_IEnumVARIANT) && ownerAnswers(riid, &enumerator_)) {
    if (!enum_) enum_ = std::make_unique<EnumVariantFace>(*this);
    AddRef();
    *ppv = static_cast<IEnumVARIANT*>(enum_.get());
    return S_OK;
  }
  return E_NOINTERFACE;
}

ULONG ObjectProxy::AddRef() { return ++refs_; }

ULONG ObjectProxy::Release() {
  ULONG left = --refs_;
  if (left == 0) {
    // Both bus calls read ref_, a member, so they have to come before the delete.
    ObjectBus::instance().forgetProxy(ref_);
    ObjectBus::instance().postRelease(ref_, 1);
    delete this;
  }
  return left;
}

HRESULT ObjectProxy::GetTypeInfoCount(UINT* pctinfo) {
  if (pctinfo) *pctinfo = 0;
  return S_OK;
}

HRESULT ObjectProxy::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }

HRESULT ObjectProxy::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) {
  if (!names || !ids) return E_POINTER;
  bus::NamesRequest req;
  req.id = ref_.id;
  req.lcid = lcid;
  for (UINT i = 0; i < count; ++i) {
    size_t n = 0;
    while (names[i] && names[i][n]) ++n;
    req.names.push_back(oleBytes(names[i], n));
  }
  bus::NamesReply reply;
  HRESULT hr = ObjectBus::instance().call(ref_.bus, req, &reply);
  if (FAILED(hr)) return hr;
  // A reply may hold fewer ids than were asked for: with count 3 and two ids returned, ids[2]
  // becomes DISPID_UNKNOWN. The array is filled even when reply.hr is a failure.
  for (UINT i = 0; i < count; ++i) ids[i] = i < reply.ids.size() ? reply.ids[i] : DISPID_UNKNOWN;
  return reply.hr;
}

HRESULT ObjectProxy::Invoke(DISPID id, REFIID, LCID lcid, WORD flags, DISPPARAMS* params,
                            VARIANT* result, EXCEPINFO* excep, UINT* argErr) {
  bus::InvokeRequest req;
  req.id = ref_.id;
  req.dispid = id;
  req.flags = flags;
  req.lcid = lcid;
  req.wantResult = result ? 1 : 0;
  UINT n = params ? params->cArgs : 0;
  if (n && !params->rgvarg) return E_INVALIDARG;
  req.args.resize(n);
  // Names the owner's process as the one the argument references are marshalled for, so it must
  // exist before variantToWire runs.
  MarshalTarget argumentsFor(ref_.pid);
  for (UINT i = 0; i < n; ++i) {
    HRESULT hr = variantToWire(params->rgvarg[i], &req.args[i]);
    if (FAILED(hr)) {
      // Arguments keep their rgvarg positions on the wire, so this index is the caller's own, and
      // byref answers can be matched by position later.
      if (argErr) *argErr = i;
      return hr;
    }
  }
  for (UINT i = 0; params && i < params->cNamedArgs; ++i)
    req.named.push_back(params->rgdispidNamedArgs[i]);

  bus::InvokeReply answer;
  HRESULT hr = ObjectBus::instance().call(ref_.bus, req, &answer);
  if (FAILED(hr)) return hr;
  const bus::InvokeReply* reply = &answer;
  if (argErr) *argErr = reply->argErr;
  // Exception details are copied only for DISP_E_EXCEPTION. The structure is zeroed first, and an
  // empty text stays a null BSTR; the other strings are the caller's to free.
  if (reply->hr == DISP_E_EXCEPTION && excep) {
    *excep = EXCEPINFO{};
    excep->wCode = reply->excep.code;
    excep->scode = reply->excep.scode;
    excep->dwHelpContext = reply->excep.helpContext;
    auto bstr = [](const std::string& b) { return b.empty() ? nullptr : bstrFromBytes(b); };
    excep->bstrSource = bstr(reply->excep.source);
    excep->bstrDescription = bstr(reply->excep.description);
    excep->bstrHelpFile = bstr(reply->excep.helpFile);
  }
  if (FAILED(reply->hr)) return reply->hr;
  if (result) {
    // The result must come in as an initialised VARIANT, since its old content is released here. A
    // failed call returns earlier and leaves it untouched.
    VariantClear(result);
    HRESULT rh = variantFromWire(reply->result, result);
    if (FAILED(rh)) return rh;
  }
  // Bounded by both counts, so a short byref list leaves the remaining arguments as they were.
  for (UINT i = 0; i < n && i < reply->byref.size(); ++i)
    if (params->rgvarg[i].vt & VT_BYREF) writeBackByRef(reply->byref[i], &params->rgvarg[i]);
  return reply->hr;
}

HRESULT ClassFactoryProxy::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IClassFactory)) {
    AddRef();
    *ppv = static_cast<IClassFactory*>(this);
    return S_OK;
  }
  return E_NOINTERFACE;
}

ULONG ClassFactoryProxy::AddRef() { return ++refs_; }

ULONG ClassFactoryProxy::Release() {
  ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

HRESULT ClassFactoryProxy::CreateInstance(IUnknown* outer, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  bus::CreateRequest req;
  req.factory = factory_.id;
  req.iid = wireGuid(riid);
  bus::ObjReply reply;
  HRESULT hr = ObjectBus::instance().call(factory_.bus, req, &reply);
  if (FAILED(hr)) return hr;
  if (FAILED(reply.hr)) return reply.hr;
  IUnknown* obj = nullptr;
  hr = ObjectBus::instance().unmarshal(reply.obj, true, &obj);
  if (FAILED(hr)) return hr;
  if (!obj) return E_NOINTERFACE;
  // The caller receives only the reference QueryInterface adds. The one from unmarshal is dropped
  // either way, so a refused interface leaves no reference behind.
  hr = obj->QueryInterface(riid, ppv);
  obj->Release();
  return hr;
}

}  // namespace vlm::ole

namespace {

// How long a program may take to answer before it counts as hung.
UINT hungAppTimeout() {
  HKEY key = nullptr;
  UINT ms = 5000;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_READ, &key) != ERROR_SUCCESS) return ms;
  char text[16] = "";
  DWORD size = sizeof text - 1, type = 0;
  if (RegQueryValueExA(key, "HungAppTimeout", nullptr, &type, reinterpret_cast<BYTE*>(text), &size) == ERROR_SUCCESS &&
      type == REG_SZ) {
    // The stored text need not end in a null, so one is put after the bytes read; the size passed
    // in kept a byte free for it. "3000" gives 3000, while text without a leading number parses as
    // 0 and leaves 5000.
    text[std::min<DWORD>(size, sizeof text - 1)] = '\0';
    long value = std::strtol(text, nullptr, 10);
    if (value > 0) ms = static_cast<UINT>(value);
  }
  RegCloseKey(key);
  return ms;
}

}  // namespace

BOOL CoIsHandlerConnected(LPUNKNOWN pUnk) {
  if (!pUnk) return FALSE;
  auto* proxy = dynamic_cast<vlm::ole::ObjectProxy*>(pUnk);
  // An object that is not a proxy lives in this process, so there is no connection to lose.
  if (!proxy) return TRUE;
  // A bus window's handle is never given to another window: while it is
  // there its process runs; it answers when its thread still serves.
  HWND bus = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(proxy->ref().bus));
  if (!IsWindow(bus)) return FALSE;
  DWORD_PTR result = 0;
  // WM_NULL asks for nothing; a nonzero return only shows that the owner's thread handled a
  // message within the timeout.
  return SendMessageTimeoutA(bus, WM_NULL, 0, 0, SMTO_BLOCK | SMTO_ABORTIFHUNG, hungAppTimeout(), &result) != 0;
}
