// The client's session object and the in-process server that makes it.
#include <string>

#include "../InprocServer.h"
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
  // One byte less than the zeroed buffer, so the text is terminated even if the stored value is
  // not. A value of more than 127 bytes fails to read and counts as no setting.
  DWORD size = sizeof text - 1, type = 0;
  LONG rc = RegQueryValueExA(key, "Proxy", nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS && type == REG_SZ ? std::string(text) : std::string();
}

// Login turns the desktop's user, and optionally another mailbox, into one store and hands out an
// account on it.
class QpSession : public QpObject<IQPSession, IID_IQPSession> {
 public:
  HRESULT STDMETHODCALLTYPE Login(BSTR profile, BSTR, BSTR, SHORT, IUnknown** account) override {
    if (!account) return E_POINTER;
    *account = nullptr;
    std::unique_ptr<po::MailSession> own;
    po::Status status = po::MailSession::logon("", own);
    if (status != po::Status::Ok) return failFromStatus(status, "cannot log on");
    // Copied now because `own` may be replaced below, while mail is still sent as the desktop's
    // user.
    po::MailUser sender = own->user();
    std::string wanted = ole::utf8FromBstr(profile);
    // A profile given by the caller wins over the desktop setting. With user alice, an empty
    // profile and the setting "bob", the mailbox is bob's and the sender alice.
    if (wanted.empty()) wanted = proxySetting();
    bool proxied = false;
    // Naming oneself, by address or by name in any case, is an ordinary logon and not a proxy.
    if (!wanted.empty() && !vlm::equalsNoCase(wanted, sender.address) && !vlm::equalsNoCase(wanted, sender.name)) {
      // Another user's mailbox, opened by proxy.
      auto other = own->postOffice().user(wanted);
      if (!other) return qpFail(E_ACCESSDENIED, "no mailbox " + wanted);
      // The new session is complete before the assignment destroys the old one, whose post office
      // it is made from.
      own = std::make_unique<po::MailSession>(own->postOffice(), *other);
      proxied = true;
    }
    auto store = std::make_shared<QpStore>(std::move(own), sender, proxied);
    *account = new QpAccount(store);
    return S_OK;
  }
};

}  // namespace
}  // namespace vlm::qp

extern "C" HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  return vlm::qp::classObjectOf<vlm::qp::QpSession>(CLSID_QPSession, rclsid, riid, ppv);
}

extern "C" HRESULT DllRegisterServer() {
  return vlm::qp::registerInprocServer(QPOBJECTS_LIBRARY, CLSID_QPSession, QPOBJECTS_PROGID, "QuillPost session");
}
