// An automation object of this process: reference counting, names to
// dispatch ids from a table (ignoring case), and Invoke handed to the
// object's members. It answers IUnknown, IDispatch and, when given, the
// id of its own dispatch interface.
#pragma once

#include <atomic>
#include <utility>
#include <vector>

#include "ole/dispatchargs.h"

namespace vlm::ole {

class DispatchObject : public IDispatch {
 public:
  using Names = std::vector<std::pair<DISPID, const char*>>;
  explicit DispatchObject(const Names& names, const IID* ownInterface = nullptr)
      : names_(names), ownInterface_(ownInterface) {}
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
  const IID* ownInterface_;
  std::atomic<ULONG> refs_{1};
};

}  // namespace vlm::ole
