// What the client's in-process servers share: a class object that makes
// one kind of object, and the registration of a class and its program id
// in the desktop's registry.
#pragma once

#include <string>

#include "kernel/winbase.h"
#include "ole/oleauto.h"
#include "registry/winreg.h"

namespace vlm::qp {

// A class object that lives as long as its library and makes `T`s (made
// with one reference).
template <class T>
class InprocFactory : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!IsEqualGUID(riid, IID_IUnknown) && !IsEqualGUID(riid, IID_IClassFactory)) return E_NOINTERFACE;
    *ppv = static_cast<IClassFactory*>(this);
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    auto* object = new T;
    HRESULT hr = object->QueryInterface(riid, ppv);
    object->Release();
    return hr;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

// DllGetClassObject of a library that serves one class.
template <class T>
HRESULT classObjectOf(REFCLSID served, REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  static InprocFactory<T> factory;
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (!IsEqualGUID(rclsid, served)) return CLASS_E_CLASSNOTAVAILABLE;
  return factory.QueryInterface(riid, ppv);
}

// DllRegisterServer of a library (its Windows file name) that serves one
// class under a program id.
inline HRESULT registerInprocServer(const char* library, REFCLSID clsid, const char* progId,
                                    const char* description) {
  auto set = [](const std::string& key, const std::string& value) {
    return RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value.c_str(), 0) == ERROR_SUCCESS;
  };
  char path[MAX_PATH];
  HMODULE self = GetModuleHandleA(library);
  if (!self || !GetModuleFileNameA(self, path, sizeof path)) return E_UNEXPECTED;
  OLECHAR text[64];
  StringFromGUID2(clsid, text, 64);
  std::string id = ole::utf8FromOle(text);
  std::string key = "CLSID\\" + id;
  bool ok = set(progId, description) && set(std::string(progId) + "\\CLSID", id) && set(key, description) &&
            set(key + "\\InprocServer32", path) && set(key + "\\ProgID", progId);
  return ok ? S_OK : E_FAIL;
}

}  // namespace vlm::qp
