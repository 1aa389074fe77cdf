// Class factories of automated objects, and the application's lock that
// ends a program started for its objects once other programs let go.
#include <cstring>

#include "ClassesRoot.h"
#include "afx/afxdisp.h"
#include "kernel/desktop.h"
#include "kernel/winbase.h"
#include "ole/unknownimpl.h"

// Offers the program's automated classes to other programs and counts the locks that keep the
// program running for them. Factories enter a shared list when constructed, and the functions
// ending in All walk that list to register, revoke or write registry entries. A creation request
// travels from the registered class object to the factory's CreateInstance, which asks
// OnCreateObject for the object and hands out the requested interface. Locks change one
// process-wide count; when it falls back to zero while user control is off, the main window is
// destroyed or, without one, a quit message is posted.
IMPLEMENT_DYNAMIC(COleObjectFactory, CCmdTarget)

namespace {

LONG g_lockCount = 0;
// Starts TRUE, so dropping the last lock ends nothing until AfxOleSetUserCtrl(FALSE) has been
// called.
BOOL g_userCtrl = TRUE;

// The class object other programs create objects through.
class FactoryClassObject : public vlm::ole::UnknownImpl<IClassFactory, IID_IClassFactory> {
 public:
  explicit FactoryClassObject(COleObjectFactory* factory) : m_factory(factory) {}
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    return m_factory->CreateInstance(riid, ppv);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL fLock) override {
    if (fLock) AfxOleLockApp();
    else AfxOleUnlockApp();
    return S_OK;
  }

 private:
  // Not owned: the factory creates this object in Register and drops its own reference in Revoke.
  COleObjectFactory* m_factory;
};

CString guidString(REFGUID guid) {
  OLECHAR text[40];
  // A GUID in braces takes 38 characters plus the terminator, so 40 is enough.
  StringFromGUID2(guid, text, 40);
  return CString(vlm::ole::utf8FromOle(text).c_str());
}

}  // namespace

COleObjectFactory::COleObjectFactory(REFCLSID clsid, CRuntimeClass* pRuntimeClass, BOOL bMultiInstance,
                                     LPCTSTR lpszProgID)
    : m_clsid(clsid), m_pRuntimeClass(pRuntimeClass), m_bMultiInstance(bMultiInstance), m_strProgID(lpszProgID) {
  factories().push_back(this);
}

COleObjectFactory::~COleObjectFactory() {
  Revoke();
  factories().remove(this);
}

std::list<COleObjectFactory*>& COleObjectFactory::factories() {
  // Built on first use, so a factory that is itself a global object can join during static
  // initialization, whatever the order of the source files.
  static std::list<COleObjectFactory*> all;
  return all;
}

CCmdTarget* COleObjectFactory::OnCreateObject() {
  CObject* object = m_pRuntimeClass != nullptr ? m_pRuntimeClass->CreateObject() : nullptr;
  auto* target = dynamic_cast<CCmdTarget*>(object);
  // An object of another kind is discarded here; with no object at all, the delete of null does
  // nothing.
  if (target == nullptr) delete object;
  return target;
}

HRESULT COleObjectFactory::CreateInstance(REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  CCmdTarget* target = nullptr;
  try {
    target = OnCreateObject();
  } catch (CException* e) {
    // MFC exceptions arrive as pointers that the catcher disposes of; the COM caller gets a result
    // code instead.
    e->Delete();
    return E_OUTOFMEMORY;
  }
  if (target == nullptr) return E_OUTOFMEMORY;
  IDispatch* dispatch = target->GetIDispatch(FALSE);
  if (dispatch == nullptr) {
    // Not automated: nothing another program could call.
    target->InternalRelease();
    return E_NOINTERFACE;
  }
  // The creator's reference becomes the caller's.
  HRESULT hr = dispatch->QueryInterface(riid, ppv);
  // For a new object the count goes from 1 to 2 in a successful query and back to 1 here; after a
  // failed query this release gives up the creator's reference.
  target->InternalRelease();
  return hr;
}

BOOL COleObjectFactory::Register() {
  if (m_dwRegister != 0) return TRUE;
  if (m_pClassObject == nullptr) m_pClassObject = new FactoryClassObject(this);
  // Each program that creates an object of a multiple-instance class gets
  // a process of its own: its class object serves one creation.
  HRESULT hr = CoRegisterClassObject(m_clsid, m_pClassObject, CLSCTX_LOCAL_SERVER,
                                     m_bMultiInstance ? REGCLS_SINGLEUSE : REGCLS_MULTIPLEUSE, &m_dwRegister);
  // Zero means not registered: Revoke then skips the COM call, and a later Register tries again
  // with the class object kept from this attempt.
  if (FAILED(hr)) m_dwRegister = 0;
  return SUCCEEDED(hr);
}

void COleObjectFactory::Revoke() {
  // Both members are cleared after use, so the destructor can call this again after RevokeAll.
  if (m_dwRegister != 0) CoRevokeClassObject(m_dwRegister);
  m_dwRegister = 0;
  if (m_pClassObject != nullptr) m_pClassObject->Release();
  m_pClassObject = nullptr;
}

BOOL COleObjectFactory::UpdateRegistry(LPCTSTR lpszProgID) {
  CString progID = lpszProgID != nullptr ? CString(lpszProgID) : m_strProgID;
  if (progID.IsEmpty()) return FALSE;
  return WriteClassEntries(progID, nullptr, " /Automation");
}

BOOL COleObjectFactory::WriteClassEntries(LPCTSTR lpszProgID, LPCTSTR lpszTypeName, LPCTSTR lpszSwitch) {
  CString clsid = guidString(m_clsid);
  CString progID(lpszProgID != nullptr ? lpszProgID : "");
  BOOL ok = TRUE;
  if (!progID.IsEmpty())
    ok = AfxSetClassesRootValue(progID + "\\CLSID", clsid) && AfxSetClassesRootValue("CLSID\\" + clsid + "\\ProgID", progID);
  if (lpszTypeName != nullptr && *lpszTypeName != 0) {
    ok = ok && AfxSetClassesRootValue("CLSID\\" + clsid, lpszTypeName);
    if (!progID.IsEmpty()) ok = ok && AfxSetClassesRootValue(progID, lpszTypeName);
  }
  // A null switch leaves LocalServer32 unwritten, while an empty one writes the bare program
  // command. A real switch brings its own leading space, as in " /Automation", because it is
  // appended directly.
  if (!ok || lpszSwitch == nullptr) return ok;
  CString program = AfxGetProgramCommand();
  if (program.IsEmpty()) return FALSE;
  return AfxSetClassesRootValue("CLSID\\" + clsid + "\\LocalServer32", program + lpszSwitch);
}

BOOL COleObjectFactory::RegisterAll() {
  BOOL ok = TRUE;
  // The call stands left of && so that the remaining factories are still tried after one fails.
  for (COleObjectFactory* f : factories()) ok = f->Register() && ok;
  return ok;
}

void COleObjectFactory::RevokeAll() {
  for (COleObjectFactory* f : factories()) f->Revoke();
}

BOOL COleObjectFactory::UpdateRegistryAll(BOOL bRegister) {
  if (!bRegister) return TRUE;
  BOOL ok = TRUE;
  for (COleObjectFactory* f : factories()) ok = f->UpdateRegistry() && ok;
  return ok;
}

// ---- the application's lock -----------------------------------------------------------

void AfxOleLockApp() { ++g_lockCount; }

void AfxOleUnlockApp() {
  // An unlock without a matching lock is ignored, which keeps the count from going negative.
  if (g_lockCount <= 0) return;
  if (--g_lockCount == 0 && !AfxOleGetUserCtrl()) AfxOleOnReleaseAllObjects();
}

BOOL AfxOleCanExitApp() { return g_lockCount == 0; }
void AfxOleSetUserCtrl(BOOL bUserCtrl) { g_userCtrl = bUserCtrl; }
BOOL AfxOleGetUserCtrl() { return g_userCtrl; }

void AfxOleOnReleaseAllObjects() {
  // Once: the program is on its way out.
  AfxOleSetUserCtrl(TRUE);
  // User control is on by now, so a lock released while the window is being destroyed does not
  // lead back into this function.
  CWnd* main = AfxGetMainWnd();
  if (main != nullptr && ::IsWindow(main->m_hWnd)) main->DestroyWindow();
  else ::PostQuitMessage(0);
}

BOOL AfxOleInit() {
  if (FAILED(OleInitialize(nullptr))) return FALSE;
  // The main window going ends the program only when no other program
  // holds its objects.
  AfxSetCanExitAppHook(&AfxOleCanExitApp);
  return TRUE;
}

void AfxThrowOleDispatchException(WORD wCode, UINT nDescriptionID, UINT nHelpID) {
  CString description;
  description.LoadString(nDescriptionID);
  // A help ID of -1 stands for "same as the description's ID".
  throw new COleDispatchException(description, nHelpID == static_cast<UINT>(-1) ? nDescriptionID : nHelpID, wCode);
}
