// IUnknown for an object of one interface: the object answers IUnknown and
// the interface ids listed (the interface's own, and those it derives from),
// counts its references and deletes itself at the last Release. It is made
// with one reference.
#pragma once

#include <atomic>

#include "ole/objbase.h"

namespace vlm::ole {

template <class Interface, const IID&... interfaceIds>
class UnknownImpl : public Interface {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualGUID(riid, IID_IUnknown) && !(IsEqualGUID(riid, interfaceIds) || ...)) return E_NOINTERFACE;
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

}  // namespace vlm::ole
