// The client's session object and the in-process server that makes it.
#include <string>

#include "QpAccount.h"
#include "QpObject.h"
#include "QpStore.h"
#include "kernel/asciicase.h"
#include "kernel/winbase.h"
#include "postoffice/desktopmail.h"
#include "registry/winreg.h"


namespace vlm::qp {
namespace {

// The desktop's "Proxy" setting beside its mail user: another user whose
// mailbox the client opens by proxy ("" for none).
std::string proxySetting() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, po::kDesktopMailKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return "";
  char text[128] = "";
  DWORD size = sizeof text - 1, type = 0;
  LONG rc = RegQueryValueExA(key, "Proxy", nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS && type == REG_SZ ? std::string(text) : std::string();
}

class QpSession : public QpObject<IQPSession, IID_IQPSession> {
 public:
  HRESULT STDMETHODCALLTYPE Login(BSTR profile, BSTR, BSTR, SHORT, IUnknown** account) override {
    if (!account) return E_POINTER;
    *account = nullptr;
    std::unique_ptr<po::MailSession> own;
    po::Status status = po::MailSession::logon("", own);
    if (status != po::Status::Ok) return failFromStatus(status, "cannot log on");
    po::MailUser sender = own->user();
    std::string wanted = ole::utf8FromBstr(profile);
    if (wanted.empty()) wanted = proxySetting();
    bool proxied = false;
    if (!wanted.empty() && !vlm::equalsNoCase(wanted, sender.address) && !vlm::equalsNoCase(wanted, sender.name)) {
      // Another user's mailbox, opened by proxy.
      auto other = own->postOffice().user(wanted);
      if (!other) return qpFail(E_ACCESSDENIED, "no mailbox " + wanted);
      own = std::make_unique<po::MailSession>(own->postOffice(), *other);
      proxied = true;
    }
    auto store = std::make_shared<QpStore>(std::move(own), sender, proxied);
    *account = new QpAccount(store);
    return S_OK;
  }
};

class QpSessionFactory : public IClassFactory {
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
    auto* session = new QpSession;
    HRESULT hr = session->QueryInterface(riid, ppv);
    session->Release();
    return hr;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

bool setClassesRoot(const std::string& key, const std::string& value) {
  return RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value.c_str(), 0) == ERROR_SUCCESS;
}

}  // namespace
}  // namespace vlm::qp

extern "C" HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  static vlm::qp::QpSessionFactory factory;
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (!IsEqualGUID(rclsid, CLSID_QPSession)) return CLASS_E_CLASSNOTAVAILABLE;
  return factory.QueryInterface(riid, ppv);
}

extern "C" HRESULT DllRegisterServer() {
  using vlm::qp::setClassesRoot;
  char path[MAX_PATH];
  HMODULE self = GetModuleHandleA(QPOBJECTS_LIBRARY);
  if (!self || !GetModuleFileNameA(self, path, sizeof path)) return E_UNEXPECTED;
  OLECHAR text[64];
  StringFromGUID2(CLSID_QPSession, text, 64);
  std::string clsid = vlm::ole::utf8FromOle(text);
  std::string key = "CLSID\\" + clsid;
  bool ok = setClassesRoot(QPOBJECTS_PROGID, "QuillPost session") &&
            setClassesRoot(std::string(QPOBJECTS_PROGID) + "\\CLSID", clsid) &&
            setClassesRoot(key, "QuillPost session") && setClassesRoot(key + "\\InprocServer32", path) &&
            setClassesRoot(key + "\\ProgID", QPOBJECTS_PROGID);
  return ok ? S_OK : E_FAIL;
}
