// The toolbox as an in-process server: its class object.
#include "ToolBox.h"
#include "kernel/winbase.h"
#include "ole/oleauto.h"
#include "quillpost/qp16toolbox.h"
#include "registry/winreg.h"

using namespace vlm::qp;

namespace {

class ToolBoxFactory : public IClassFactory {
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
    auto* toolbox = new ToolBox;
    HRESULT hr = toolbox->QueryInterface(riid, ppv);
    toolbox->Release();
    return hr;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

}  // namespace

extern "C" HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  static ToolBoxFactory factory;
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (!IsEqualGUID(rclsid, CLSID_QP16ToolBox)) return CLASS_E_CLASSNOTAVAILABLE;
  return factory.QueryInterface(riid, ppv);
}

namespace {

bool setClassesRoot(const std::string& key, const std::string& value) {
  return RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value.c_str(), 0) == ERROR_SUCCESS;
}

}  // namespace

extern "C" HRESULT DllRegisterServer() {
  char path[MAX_PATH];
  HMODULE self = GetModuleHandleA(QP16TOOLBOX_LIBRARY);
  if (!self || !GetModuleFileNameA(self, path, sizeof path)) return E_UNEXPECTED;
  OLECHAR text[64];
  StringFromGUID2(CLSID_QP16ToolBox, text, 64);
  std::string clsid = vlm::ole::utf8FromOle(text);
  std::string key = "CLSID\\" + clsid;
  bool ok = setClassesRoot(QP16TOOLBOX_PROGID, "QuillPost 16-bit toolbox") &&
            setClassesRoot(std::string(QP16TOOLBOX_PROGID) + "\\CLSID", clsid) &&
            setClassesRoot(key, "QuillPost 16-bit toolbox") && setClassesRoot(key + "\\InprocServer32", path) &&
            setClassesRoot(key + "\\ProgID", QP16TOOLBOX_PROGID);
  return ok ? S_OK : E_FAIL;
}
