// IUnknown for an object of this process: the object answers IUnknown and
// the interface ids listed (the interface's own, and those it derives from)
// or, for an object whose ids its own class decides, those its answers()
// names; it counts its references and deletes itself at the last Release.
// It is made with one reference. Ref<T> holds a reference for a scope.
#pragma once

#include <atomic>
#include <initializer_list>

#include "ole/objbase.h"

namespace vlm::ole {

template <class Interface, const IID&... interfaceIds>
class UnknownImpl : public Interface {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualGUID(riid, IID_IUnknown) && !(IsEqualGUID(riid, interfaceIds) || ...) && !answers(riid))
      return E_NOINTERFACE;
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

 protected:
  // The interfaces beside IUnknown and the listed ids.
  virtual bool answers(REFIID) const { return false; }
  static bool oneOf(REFIID riid, std::initializer_list<const IID*> ids) {
    for (const IID* id : ids)
      if (IsEqualGUID(riid, *id)) return true;
    return false;
  }

 private:
  std::atomic<ULONG> m_references{1};
};

// A reference held for a scope: copies add one, moves hand it on.
template <class T>
class Ref {
 public:
  Ref() = default;
  explicit Ref(T* p) : p_(p) {}  // takes over a reference
  Ref(const Ref& other) : p_(other.p_) {
    if (p_) p_->AddRef();
  }
  Ref(Ref&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
  Ref& operator=(const Ref& other) {
    if (other.p_) other.p_->AddRef();
    reset();
    p_ = other.p_;
    return *this;
  }
  Ref& operator=(Ref&& other) noexcept {
    if (this != &other) {
      reset();
      p_ = other.p_;
      other.p_ = nullptr;
    }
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
  // Where a call puts the reference it gives.
  T** put() {
    reset();
    return &p_;
  }
  IUnknown** unknown() { return reinterpret_cast<IUnknown**>(put()); }
  // Hands the reference to a caller's out parameter.
  template <class U>
  void giveTo(U** out) {
    *out = p_;
    p_ = nullptr;
  }

 private:
  T* p_ = nullptr;
};

}  // namespace vlm::ole
