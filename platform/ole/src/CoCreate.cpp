// Initialisation, class objects and creating objects: in-process servers
// by dlopen, local servers through their registered class objects, started
// on demand.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <thread>

#include "ClassRegistry.h"
#include "ObjectBus.h"
#include "ObjectProxy.h"
#include "kernel/desktop.h"
#include "kernel/winbase.h"
#include "ole/oleauto.h"
#include "user/vlmtable.h"
#include "user/winuser.h"

using namespace vlm::ole;

namespace {

// Counted for each thread: the first CoInitialize answers S_OK, a nested one S_FALSE, and each
// wants its own CoUninitialize.
thread_local int initCount = 0;

struct ClassRegistrationRecord {
  std::string key;
  bus::ObjRef obj;
};
// The map is allocated once and never destroyed, so code that runs while the process exits can
// still revoke its cookies.
std::map<DWORD, ClassRegistrationRecord>& registrations() {
  static auto* r = new std::map<DWORD, ClassRegistrationRecord>;
  return *r;
}
DWORD nextCookie = 1;

// How long a local server may take to register its class object.
constexpr auto kServerStartTime = std::chrono::seconds(30);

HRESULT inprocClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  auto path = classesRootValue("CLSID\\" + guidText(rclsid) + "\\InprocServer32");
  // REGDB_E_CLASSNOTREG is the one failure after which CoGetClassObject goes on to a local server.
  // A library that is registered but does not load ends the search with its own error.
  if (!path || path->empty()) return REGDB_E_CLASSNOTREG;
  HMODULE lib = LoadLibraryA(path->c_str());
  if (!lib) return CO_E_DLLNOTFOUND;
  using GetClassObject = HRESULT (*)(REFCLSID, REFIID, LPVOID*);
  auto get = reinterpret_cast<GetClassObject>(GetProcAddress(lib, "DllGetClassObject"));
  if (!get) return CO_E_ERRORINDLL;
  // The library stays loaded, because the class object given out runs code inside it.
  return get(rclsid, riid, ppv);
}

HRESULT classObjectFrom(const bus::Registration& reg, REFIID riid, LPVOID* ppv) {
  if (reg.obj.bus == ObjectBus::instance().busHandle()) {
    // Registered by this very process.
    IUnknown* own = nullptr;
    HRESULT hr = ObjectBus::instance().unmarshal(reg.obj, false, &own);
    if (FAILED(hr) || !own) return FAILED(hr) ? hr : CO_E_OBJNOTCONNECTED;
    hr = own->QueryInterface(riid, ppv);
    own->Release();
    return hr;
  }
  auto* proxy = new ClassFactoryProxy(reg.obj);
  // QueryInterface takes the caller's reference and the Release below gives up the one from
  // construction. When the interface is refused, that Release leaves no reference behind.
  HRESULT hr = proxy->QueryInterface(riid, ppv);
  proxy->Release();
  return hr;
}

// Serialises the starting of one class's server among the desktop's processes.
class StartLock {
 public:
  explicit StartLock(REFCLSID clsid) {
    std::string path = vlm::desktopSubdirectory("run") + "/ole-start-" + guidText(clsid) + ".lock";
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // Blocks until the holder closes its descriptor. The kernel drops the lock when a process
    // ends, so a starter that dies does not hold up the others.
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~StartLock() {
    if (fd_ >= 0) ::close(fd_);
  }

 private:
  int fd_ = -1;
};

// Keeps this thread's messages moving while it waits, so that calls into
// this process are served.
void pumpFor(std::chrono::milliseconds ms) {
  auto end = std::chrono::steady_clock::now() + ms;
  MSG m;
  while (std::chrono::steady_clock::now() < end) {
    // The queue is emptied before each sleep, so a burst of messages is not slowed to one every 5
    // ms.
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

HRESULT localClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  std::string key = classObjectKey(rclsid);
  if (auto reg = findRegistration(key)) return classObjectFrom(*reg, riid, ppv);
  auto command = classesRootValue("CLSID\\" + guidText(rclsid) + "\\LocalServer32");
  if (!command || command->empty()) return REGDB_E_CLASSNOTREG;

  // Held until this function returns, so through the whole wait for the server to register.
  StartLock lock(rclsid);
  // Looked up again under the lock: of two processes that both found nothing, the second waits for
  // the first and then finds the server it started, instead of starting another.
  if (auto reg = findRegistration(key)) return classObjectFrom(*reg, riid, ppv);
  // -Embedding is the customary switch that tells a server it was started to serve objects, not by
  // a user. CreateProcessA may write to its command line, hence the local string.
  std::string line = *command + " -Embedding";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return CO_E_APPNOTFOUND;
  CloseHandle(pi.hThread);
  HRESULT hr = CO_E_SERVER_EXEC_FAILURE;
  auto end = std::chrono::steady_clock::now() + kServerStartTime;
  while (std::chrono::steady_clock::now() < end) {
    if (auto reg = findRegistration(key)) {
      hr = classObjectFrom(*reg, riid, ppv);
      break;
    }
    DWORD code = 0;
    // A server that ends before it registers will not appear any more, so the wait stops here
    // rather than after the full time, and hr still holds CO_E_SERVER_EXEC_FAILURE.
    if (GetExitCodeProcess(pi.hProcess, &code) && code != STILL_ACTIVE) break;
    pumpFor(std::chrono::milliseconds(10));
  }
  CloseHandle(pi.hProcess);
  return hr;
}

}  // namespace

HRESULT CoInitialize(LPVOID) { return initCount++ ? S_FALSE : S_OK; }
HRESULT CoInitializeEx(LPVOID reserved, DWORD) { return CoInitialize(reserved); }
void CoUninitialize(void) {
  if (initCount > 0) --initCount;
}
HRESULT OleInitialize(LPVOID reserved) { return CoInitialize(reserved); }
void OleUninitialize(void) { CoUninitialize(); }

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD ctx, LPVOID, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  HRESULT hr = REGDB_E_CLASSNOTREG;
  // The in-process server goes first when the caller allows both kinds.
  if (ctx & CLSCTX_INPROC_SERVER) {
    hr = inprocClassObject(rclsid, riid, ppv);
    if (SUCCEEDED(hr) || hr != REGDB_E_CLASSNOTREG) return hr;
  }
  if (ctx & CLSCTX_LOCAL_SERVER) hr = localClassObject(rclsid, riid, ppv);
  return hr;
}

HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN outer, DWORD ctx, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  IClassFactory* factory = nullptr;
  HRESULT hr = CoGetClassObject(rclsid, ctx, nullptr, IID_IClassFactory,
                                reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) return hr;
  hr = factory->CreateInstance(outer, riid, ppv);
  // The factory was needed for this one call; the new object holds its own reference.
  factory->Release();
  return hr;
}

HRESULT CoRegisterClassObject(REFCLSID rclsid, LPUNKNOWN pUnk, DWORD, DWORD flags,
                              LPDWORD lpdwRegister) {
  if (!pUnk || !lpdwRegister) return E_INVALIDARG;
  bus::Registration reg;
  reg.flags = flags;
  MarshalTarget registration(0);  // the registration's reference is this process's
  HRESULT hr = ObjectBus::instance().marshal(pUnk, &reg.obj);
  if (FAILED(hr)) return hr;
  std::string key = classObjectKey(rclsid);
  if (!vlm::user::tableSet(key, vlm::wire::encode(reg))) {
    // No cookie will stand for this registration, so the reference taken by marshal is given back
    // here.
    ObjectBus::instance().releaseRef(reg.obj);
    return CO_E_OBJNOTCONNECTED;
  }
  // REGCLS_SINGLEUSE is 0, not a bit, so it is tested by equality once the suspended bit is masked
  // out: flags of 4 (suspended) become 0 and count as single use, flags of 1 (multiple use) do
  // not.
  if ((flags & ~REGCLS_SUSPENDED) == REGCLS_SINGLEUSE) ObjectBus::instance().setSingleUse(reg.obj.id, key);
  DWORD cookie = nextCookie++;
  registrations()[cookie] = ClassRegistrationRecord{key, reg.obj};
  *lpdwRegister = cookie;
  return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie) {
  auto it = registrations().find(cookie);
  if (it == registrations().end()) return E_INVALIDARG;
  // The table entry may belong to another server of the class by now.
  if (auto reg = findRegistration(it->second.key);
      reg && reg->obj.bus == it->second.obj.bus && reg->obj.id == it->second.obj.id)
    vlm::user::tableDelete(it->second.key);
  // Released even when the table entry was another server's, since this reference belongs to the
  // cookie.
  ObjectBus::instance().releaseRef(it->second.obj);
  registrations().erase(it);
  return S_OK;
}

HRESULT CoResumeClassObjects(void) { return S_OK; }

namespace {
ULONG serverProcessRefs = 0;
}
ULONG CoAddRefServerProcess(void) { return ++serverProcessRefs; }
// Stays at 0 instead of wrapping round. By COM custom, a server takes 0 as its sign to shut down.
ULONG CoReleaseServerProcess(void) { return serverProcessRefs ? --serverProcessRefs : 0; }

HRESULT CoLockObjectExternal(LPUNKNOWN pUnk, BOOL fLock, BOOL) {
  if (!pUnk) return E_INVALIDARG;
  // A lock is one plain reference, so each lock needs its own unlock, and an unlock without one
  // takes away somebody else's reference.
  if (fLock)
    pUnk->AddRef();
  else
    pUnk->Release();
  return S_OK;
}

HRESULT CoDisconnectObject(LPUNKNOWN, DWORD) { return S_OK; }

HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid) {
  if (!lpszProgID || !lpclsid) return E_INVALIDARG;
  auto text = classesRootValue(utf8FromOle(lpszProgID) + "\\CLSID");
  if (!text) return CO_E_CLASSSTRING;
  std::u16string w = oleFromUtf8(*text);
  return CLSIDFromString(w.c_str(), lpclsid);
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  auto text = classesRootValue("CLSID\\" + guidText(clsid) + "\\ProgID");
  if (!text) return REGDB_E_CLASSNOTREG;
  std::u16string w = oleFromUtf8(*text);
  *out = static_cast<LPOLESTR>(CoTaskMemAlloc((w.size() + 1) * sizeof(OLECHAR)));
  if (!*out) return E_OUTOFMEMORY;
  std::copy(w.begin(), w.end(), *out);
  (*out)[w.size()] = 0;
  return S_OK;
}
