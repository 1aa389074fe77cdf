// IUnknown of this library's objects: a reference count (the object is made
// with one reference and deletes itself at the last Release) and the
// interface ids it answers.
#pragma once

#include <atomic>
#include <initializer_list>

#include "mapi/mapidefs.h"

namespace vlm::mapix {

template <class I>
class Unknown : public I {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!IsEqualGUID(riid, IID_IUnknown) && !answers(riid)) return E_NOINTERFACE;
    this->AddRef();
    *out = static_cast<I*>(this);
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  // The interfaces beside IUnknown.
  virtual bool answers(REFIID riid) const = 0;
  static bool oneOf(REFIID riid, std::initializer_list<const IID*> ids) {
    for (const IID* id : ids)
      if (IsEqualGUID(riid, *id)) return true;
    return false;
  }

 private:
  std::atomic<ULONG> references_{1};
};

// A reference held for a scope.
template <class T>
class Ref {
 public:
  Ref() = default;
  explicit Ref(T* p) : p_(p) {}  // takes over a reference
  Ref(const Ref& other) : p_(other.p_) {
    if (p_) p_->AddRef();
  }
  Ref& operator=(const Ref& other) {
    if (other.p_) other.p_->AddRef();
    reset();
    p_ = other.p_;
    return *this;
  }
  ~Ref() { reset(); }
  void reset() {
    if (p_) p_->Release();
    p_ = nullptr;
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  T** put() {
    reset();
    return &p_;
  }
  // Hands the reference to a caller's out parameter.
  template <class U>
  void giveTo(U** out) {
    *out = p_;
    p_ = nullptr;
  }

 private:
  T* p_ = nullptr;
};

}  // namespace vlm::mapix
