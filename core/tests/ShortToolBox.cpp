// For the mail manager's tests: a toolbox object that answers name checks
// with one verdict fewer than it was given names. It stands in front of the
// partner client's toolbox (created by its class id) and passes every other
// call through unchanged. Registered under the toolbox's program id by its
// DllRegisterServer, it is the toolbox the mail manager then creates.
#include <string>

#include "kernel/winbase.h"
#include "ole/oleauto.h"
#include "quillpost/qp16toolbox.h"
#include "registry/winreg.h"

namespace {

// Registration points the toolbox's program id at this class id, and DllGetClassObject hands out
// one static Factory for that id alone. The factory creates the partner's object and wraps it in a
// ShortToolBox, which owns it from then on. Calls reach the inner object first; only a successful
// name check has its result array replaced on the way back.
const CLSID kShortToolBox = {0x7A31C6E2, 0x0B54, 0x4D2F, {0x8E, 0x61, 0x2C, 0x3D, 0x4E, 0x5F, 0x60, 0x71}};

class ShortToolBox : public IDispatch {
 public:
  // Takes over the caller's reference without an AddRef; the destructor gives it back.
  explicit ShortToolBox(IDispatch* inner) : inner_(inner) {}
  ~ShortToolBox() { inner_->Release(); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // Other interfaces are refused, not asked of inner_, whose own pointer would let the caller
    // bypass Invoke.
    if (!IsEqualGUID(riid, IID_IUnknown) && !IsEqualGUID(riid, IID_IDispatch)) return E_NOINTERFACE;
    AddRef();
    *ppv = static_cast<IDispatch*>(this);
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is copied because refs_ is gone once the object deletes itself.
    ULONG left = --refs_;
    if (!left) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override { return inner_->GetTypeInfoCount(n); }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT i, LCID l, ITypeInfo** t) override { return inner_->GetTypeInfo(i, l, t); }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID l, DISPID* ids) override {
    return inner_->GetIDsOfNames(riid, names, count, l, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID l, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* info, UINT* argErr) override {
    HRESULT hr = inner_->Invoke(id, riid, l, flags, params, result, info, argErr);
    // The verdicts are the last argument (the first in the array), by
    // reference: cut their last one off.
    if (FAILED(hr) || id != QP16_VALIDATENAMES || !params || params->cArgs < 3) return hr;
    // Two levels to unwrap: the argument refers to a VARIANT, and that one holds the array.
    VARIANT* verdicts = params->rgvarg[0].vt == (VT_BYREF | VT_VARIANT) ? params->rgvarg[0].pvarVal : nullptr;
    if (!verdicts || !(verdicts->vt & VT_ARRAY) || !verdicts->parray) return hr;
    LONG low = 0, high = -1;
    SafeArrayGetLBound(verdicts->parray, 1, &low);
    SafeArrayGetUBound(verdicts->parray, 1, &high);
    // Bounds are inclusive, so high - low is already one less than the count: 0 to 4 holds five
    // verdicts and gives 4. An empty array (0 to -1) gives 0, where the bare subtraction would
    // wrap to a huge ULONG.
    ULONG fewer = high >= low ? ULONG(high - low) : 0;
    SAFEARRAY* shorter = SafeArrayCreateVector(VT_I4, 0, fewer);
    for (LONG i = 0; i < LONG(fewer); ++i) {
      // The copy counts from 0 whatever the source's lower bound: with low 1, element 1 goes to
      // index 0.
      LONG from = low + i, verdict = 0;
      SafeArrayGetElement(verdicts->parray, &from, &verdict);
      SafeArrayPutElement(shorter, &i, &verdict);
    }
    // Frees the old array, so it must follow the copying; the caller's VARIANT then owns the
    // shorter one.
    VariantClear(verdicts);
    verdicts->vt = VT_ARRAY | VT_I4;
    verdicts->parray = shorter;
    return hr;
  }

 private:
  IDispatch* inner_;
  ULONG refs_ = 1;
};

class Factory : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!IsEqualGUID(riid, IID_IUnknown) && !IsEqualGUID(riid, IID_IClassFactory)) return E_NOINTERFACE;
    *ppv = static_cast<IClassFactory*>(this);
    return S_OK;
  }
  // The factory is static and never deleted, so its counts are constants.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    void* inner = nullptr;
    // Created by class id because the program id, once registered, leads back to this wrapper.
    HRESULT hr = CoCreateInstance(CLSID_QP16ToolBox, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, &inner);
    if (FAILED(hr)) return hr;
    auto* object = new ShortToolBox(static_cast<IDispatch*>(inner));
    hr = object->QueryInterface(riid, ppv);
    // Drops the creation reference: after a refused riid this deletes the wrapper and releases the
    // inner toolbox.
    object->Release();
    return hr;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

bool setDefault(const std::string& key, const std::string& value) {
  return RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value.c_str(), 0) == ERROR_SUCCESS;
}

}  // namespace

extern "C" HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  static Factory factory;
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (!IsEqualGUID(rclsid, kShortToolBox)) return CLASS_E_CLASSNOTAVAILABLE;
  return factory.QueryInterface(riid, ppv);
}

extern "C" HRESULT DllRegisterServer() {
  char path[MAX_PATH];
  HMODULE self = GetModuleHandleA("QP16SHORTTOOLBOX.DLL");
  if (!self || !GetModuleFileNameA(self, path, sizeof path)) return E_UNEXPECTED;
  OLECHAR text[64];
  StringFromGUID2(kShortToolBox, text, 64);
  std::string id;
  // A GUID's text is plain ASCII, so narrowing each character loses nothing.
  for (const OLECHAR* c = text; *c; ++c) id += char(*c);
  bool ok = setDefault(std::string(QP16TOOLBOX_PROGID) + "\\CLSID", id) &&
            setDefault("CLSID\\" + id + "\\InprocServer32", path);
  return ok ? S_OK : E_FAIL;
}
