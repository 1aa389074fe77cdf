#include "KvFlowBrokerApp.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "kernel/winbase.h"
#include "registry/winreg.h"
#include "resources/winresrc.h"
#include "resource.h"
#include "support/xecommon.h"
#include "support/xewindows.h"
#include "user/winuser.h"

namespace {

constexpr const char* kFrameClass = "KvFlowBrokerFrame";

std::string loadText(UINT id) {
  char text[256] = "";
  LoadStringA(GetModuleHandleA(nullptr), id, text, sizeof text);
  return text;
}

std::string clsidText() {
  OLECHAR text[64];
  StringFromGUID2(CLSID_KvFlowBroker, text, 64);
  return vlm::ole::utf8FromOle(text);
}

void setClassesValue(const std::string& key, const std::string& value) {
  RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value.c_str(), static_cast<DWORD>(value.size()));
}

// The class's registration, as the program writes it at every start: its
// program id, its class id and this program as its local server.
void registerServerClass() {
  char program[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, program, MAX_PATH);
  std::string clsid = clsidText();
  setClassesValue(KV_FLOWBROKER_PROGID, "KvFlowBroker");
  setClassesValue(std::string(KV_FLOWBROKER_PROGID) + "\\CLSID", clsid);
  setClassesValue("CLSID\\" + clsid, "KvFlowBroker");
  setClassesValue("CLSID\\" + clsid + "\\ProgID", KV_FLOWBROKER_PROGID);
  setClassesValue("CLSID\\" + clsid + "\\LocalServer32", program);
}

// Whether the 16-bit partner transport is in use: the sibling product's
// setting first, then the system's own.
bool quillPost16() {
  LONG sibling = 0, own = 0;
  getRegistryNumber("Meridane1.0\\Messaging\\Type", &sibling, 0);
  getRegistryNumber(XE_KEY_MAILTYPE, &own, 0);
  return sibling == 1 || own == 1;
}

IDispatch* createByProgId(const char16_t* progId) {
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(progId, &clsid))) return nullptr;
  IDispatch* object = nullptr;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch,
                              reinterpret_cast<void**>(&object))))
    return nullptr;
  return object;
}

LRESULT CALLBACK frameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CLOSE:
      writeDebugLog(DBG_ERROR, "kvflowbroker:got WM_CLOSE\r\n");
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// The class object of a started server: one creation, a broker of its own
// that nobody finds in the running object table; the program ends with it.
class KvFlowBrokerFactory : public IClassFactory {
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
    auto* broker = new KvFlowBroker;
    broker->quitWithLastRelease();
    HRESULT hr = broker->QueryInterface(riid, ppv);
    broker->Release();
    return hr;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

KvFlowBrokerFactory theFactory;

bool embeddingSwitch(const char* arg) {
  if (arg[0] != '-' && arg[0] != '/') return false;
  return strcasecmp(arg + 1, "Embedding") == 0 || strcasecmp(arg + 1, "Automation") == 0;
}

}  // namespace

BOOL KvFlowBrokerApp::InitInstance(int argc, char** argv) {
  if (FAILED(OleInitialize(nullptr))) {
    MessageBoxA(nullptr, loadText(IDP_OLE_INIT_FAILED).c_str(), loadText(IDS_PROGRAM_TITLE).c_str(),
                MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  m_oleStarted = true;

  for (int i = 0; i < argc; ++i) m_embedded = m_embedded || embeddingSwitch(argv[i]);
  if (m_embedded) {
    CoRegisterClassObject(CLSID_KvFlowBroker, &theFactory, CLSCTX_LOCAL_SERVER, REGCLS_SINGLEUSE,
                          &m_factoryCookie);
    return TRUE;
  }

  registerServerClass();
  m_broker = new KvFlowBroker;
  m_broker->RegisterActive();  // not being found is not reported
  // The 16-bit toolbox stays loaded while mail runs: the broker holds it.
  if (quillPost16()) m_toolBox = createByProgId(u"KvQP16.ToolBox");

  WNDCLASSA wc{};
  wc.lpfnWndProc = frameProc;
  wc.lpszClassName = kFrameClass;
  RegisterClassA(&wc);
  m_mainWnd = CreateWindowExA(0, kFrameClass, XE_BROKER_TITLE, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  return m_mainWnd != nullptr;
}

int KvFlowBrokerApp::Run() {
  MSG msg{};
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return static_cast<int>(msg.wParam);
}

int KvFlowBrokerApp::ExitInstance() {
  if (m_broker) {
    m_broker->CloseActive();
    // The table goes with the program, whoever still holds the broker.
    m_broker->deleteAll();
    m_broker->Release();
    m_broker = nullptr;
  }
  if (m_factoryCookie) CoRevokeClassObject(m_factoryCookie);
  if (m_toolBox) m_toolBox->Release();
  m_toolBox = nullptr;
  if (m_oleStarted) OleUninitialize();
  return 0;
}
