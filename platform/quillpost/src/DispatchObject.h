// An automation object of the toolbox: reference counting, names to
// dispatch ids from a table, and Invoke handed to the object's members.
#pragma once

#include <atomic>
#include <utility>
#include <vector>

#include "DispatchArgs.h"

namespace vlm::qp {

class DispatchObject : public IDispatch {
 public:
  using Names = std::vector<std::pair<DISPID, const char*>>;
  explicit DispatchObject(const Names& names) : names_(names) {}
  virtual ~DispatchObject() = default;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO*, UINT* argErr) override;

 protected:
  // One member: S_OK with the result set, or an error.
  virtual HRESULT call(DISPID id, WORD flags, DispatchArgs& args, VARIANT& result) = 0;

 private:
  const Names& names_;
  std::atomic<ULONG> refs_{1};
};

}  // namespace vlm::qp
