// IUnknown for the client's objects: each answers IUnknown and the
// interfaces it lists, counts its references and deletes itself at the last
// Release. Made with one reference.
#pragma once

#include <atomic>
#include <string>

#include "ole/errorinfo.h"
#include "ole/oleauto.h"

namespace vlm::qp {

template <class Interface, const IID&... ids>
class QpObject : public Interface {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualGUID(riid, IID_IUnknown) && !(IsEqualGUID(riid, ids) || ...)) return E_NOINTERFACE;
    AddRef();
    *object = static_cast<Interface*>(this);
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = --m_references;
    if (left == 0) delete this;
    return left;
  }

 private:
  std::atomic<ULONG> m_references{1};
};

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
