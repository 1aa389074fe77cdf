/*
 * Base for automation objects without type information: GetIDsOfNames maps a name to its id, and
 * Invoke passes the id to the derived class's call() and settles who owns the value it produced.
 * Objects are counted and delete themselves.
 */
#include "ole/dispatchobject.h"

#include <strings.h>

namespace vlm::ole {

HRESULT DispatchObject::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (!IsEqualGUID(riid, IID_IUnknown) && !IsEqualGUID(riid, IID_IDispatch) &&
      !(ownInterface_ && IsEqualGUID(riid, *ownInterface_)))
    return E_NOINTERFACE;
  AddRef();
  *ppv = static_cast<IDispatch*>(this);
  return S_OK;
}

ULONG DispatchObject::Release() {
  // The count is kept in a local because the object may be gone by the return.
  ULONG left = --refs_;
  if (!left) delete this;
  return left;
}

HRESULT DispatchObject::GetTypeInfoCount(UINT* n) {
  if (!n) return E_POINTER;
  *n = 0;
  return S_OK;
}

HRESULT DispatchObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (!names || !ids || count == 0) return E_INVALIDARG;
  HRESULT hr = S_OK;
  for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  std::string wanted = utf8FromOle(names[0]);
  for (const auto& [id, name] : names_)
    if (strcasecmp(name, wanted.c_str()) == 0) ids[0] = id;
  // Names after the first are argument names, which are not supported; ids[0] is still filled in.
  if (ids[0] == DISPID_UNKNOWN || count > 1) hr = DISP_E_UNKNOWNNAME;
  return hr;
}

HRESULT DispatchObject::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                               UINT* argErr) {
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  DispatchArgs args(params ? params : &none);
  VARIANT value;
  VariantInit(&value);
  HRESULT hr = call(id, flags, args, value);
  // A handler may return success after an argument failed to convert; that failure then becomes
  // the call's.
  if (SUCCEEDED(hr) && FAILED(args.result())) hr = args.result();
  if (FAILED(hr)) {
    VariantClear(&value);
    if (argErr) *argErr = 0;
    return hr;
  }
  if (result) {
    VariantClear(result);
    *result = value;
  } else {
    VariantClear(&value);
  }
  return S_OK;
}

}  // namespace vlm::ole
