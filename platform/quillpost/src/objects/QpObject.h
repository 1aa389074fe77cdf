// What the client's objects share: their IUnknown, their failures and
// their out values.
#pragma once

#include <string>

#include "ole/errorinfo.h"
#include "ole/oleauto.h"
#include "ole/unknownimpl.h"

namespace vlm::qp {

template <class Interface, const IID&... ids>
using QpObject = ole::UnknownImpl<Interface, ids...>;

// The error information every failure of the client's objects leaves.
inline HRESULT qpFail(HRESULT hr, const std::string& description) {
  return ole::failWith(hr, "QuillPost", description);
}

inline HRESULT putText(BSTR* out, const std::string& text) {
  if (!out) return E_POINTER;
  *out = ole::bstrFromUtf8(text);
  return S_OK;
}

inline HRESULT putTruth(VARIANT_BOOL* out, bool on) {
  if (!out) return E_POINTER;
  *out = on ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

// Hands out an object the caller now holds (the reference it was made with).
template <class T, class I>
HRESULT handOut(T* object, I** out) {
  if (!out) {
    object->Release();
    return E_POINTER;
  }
  *out = object;
  return S_OK;
}

}  // namespace vlm::qp
