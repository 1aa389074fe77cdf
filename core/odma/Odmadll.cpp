/*
 * Wraps the ODMA document management library, which is loaded at run time so that the program also
 * runs on machines without it. The constructor loads the library and looks up its entry points,
 * and the destructor frees it. The ODM methods pass their arguments unchanged to the looked-up
 * procedure. When that procedure is missing, those returning an ODMSTATUS answer ODM_E_NOT_LOADED,
 * while the others report the same code through odmaCheck.
 */
#include "odma/KvOdmaDll.h"

#include "kernel/winbase.h"
#include "xeglobal/Errreg.h"

IMPLEMENT_DYNAMIC(KvOdmaDll, CObject)

namespace {

// Passed to odmaCheck together with the line number, so that a report tells where it came from.
const char kModule[] = "Odmadll";

// The pointer type is deduced from the member, so a member declared with a wrong signature still
// compiles here and fails only when called.
template <class Proc>
void bind(HMODULE module, const char* name, Proc& proc) {
  // GetProcAddress gives null for a name the library does not export. That null is what the
  // methods below test, so an older library lacking some entry points still serves the others.
  proc = reinterpret_cast<Proc>(GetProcAddress(module, name));
}

}  // namespace

// The result of loadDll is dropped: a missing library does not stop construction and shows up
// later in the single calls.
KvOdmaDll::KvOdmaDll() { loadDll(); }

KvOdmaDll::~KvOdmaDll() { unloadDLL(); }

// Only searches for the file and loads nothing, so a yes does not promise that loadDll will
// succeed. With no extension passed to the search, the library name has to carry its own.
BOOL KvOdmaDll::odmaDllExists() {
  // A full path longer than the buffer still counts: the answer is then the
  // size it needs, which is not 0.
  char path[80];
  LPSTR filePart = nullptr;
  return SearchPathA(nullptr, getOdmaDllName(), nullptr, sizeof(path), path, &filePart) != 0;
}

// Returns -2 when the library cannot be loaded, leaving the procedure pointers as they were. A
// return of 0 says only that the library is there, since single entry points may still be null.
int KvOdmaDll::loadDll() {
  // Loading a missing library shows nothing here, so no error mode needs
  // switching around the call.
  m_module = LoadLibraryA(getOdmaDllName());
  if (!m_module) return -2;
  bind(m_module, "ODMRegisterApp", m_registerApp);
  bind(m_module, "ODMUnRegisterApp", m_unRegisterApp);
  bind(m_module, "ODMSelectDoc", m_selectDoc);
  bind(m_module, "ODMOpenDoc", m_openDoc);
  bind(m_module, "ODMSaveDoc", m_saveDoc);
  bind(m_module, "ODMCloseDoc", m_closeDoc);
  bind(m_module, "ODMNewDoc", m_newDoc);
  bind(m_module, "ODMSaveAs", m_saveAs);
  bind(m_module, "ODMActivate", m_activate);
  bind(m_module, "ODMGetDocInfo", m_getDocInfo);
  bind(m_module, "ODMSetDocInfo", m_setDocInfo);
  bind(m_module, "ODMGetDMSInfo", m_getDMSInfo);
  bind(m_module, "ODMQueryInterface", m_queryInterface);
  bind(m_module, "ODMGetLeadMoniker", m_getLeadMoniker);
  bind(m_module, "ODMGetODMInterface", m_getODMInterface);
  return 0;
}

int KvOdmaDll::unloadDLL() {
  if (m_module) FreeLibrary(m_module);
  // Without this, an explicit unload followed by the destructor would free the same handle twice.
  m_module = nullptr;
  return 0;
}

ODMSTATUS KvOdmaDll::ODMRegisterApp(ODMHANDLE* handle, WORD version, LPSTR appId, DWORD window,
                                    LPVOID reserved) {
  if (!m_registerApp) return ODM_E_NOT_LOADED;
  return m_registerApp(handle, version, appId, window, reserved);
}

void KvOdmaDll::ODMUnRegisterApp(ODMHANDLE handle) {
  if (!m_unRegisterApp) {
    // There is no return value to carry the error, so the report is the only sign that nothing was
    // unregistered.
    odmaCheck(ODM_E_NOT_LOADED, __LINE__, kModule);
    return;
  }
  m_unRegisterApp(handle);
}

ODMSTATUS KvOdmaDll::ODMSelectDoc(ODMHANDLE handle, LPSTR docId, LPDWORD flags) {
  return m_selectDoc ? m_selectDoc(handle, docId, flags) : ODM_E_NOT_LOADED;
}

ODMSTATUS KvOdmaDll::ODMOpenDoc(ODMHANDLE handle, DWORD flags, LPSTR docId, LPSTR location) {
  return m_openDoc ? m_openDoc(handle, flags, docId, location) : ODM_E_NOT_LOADED;
}

ODMSTATUS KvOdmaDll::ODMSaveDoc(ODMHANDLE handle, LPSTR docId, LPSTR newDocId) {
  return m_saveDoc ? m_saveDoc(handle, docId, newDocId) : ODM_E_NOT_LOADED;
}

ODMSTATUS KvOdmaDll::ODMCloseDoc(ODMHANDLE handle, LPSTR docId, DWORD activeTime,
                                 DWORD pagesPrinted, LPVOID sessionData, WORD dataLength) {
  return m_closeDoc ? m_closeDoc(handle, docId, activeTime, pagesPrinted, sessionData, dataLength)
                    : ODM_E_NOT_LOADED;
}

ODMSTATUS KvOdmaDll::ODMNewDoc(ODMHANDLE handle, LPSTR docId, DWORD flags, LPSTR format,
                               LPSTR location) {
  return m_newDoc ? m_newDoc(handle, docId, flags, format, location) : ODM_E_NOT_LOADED;
}

ODMSTATUS KvOdmaDll::ODMSaveAs(ODMHANDLE handle, LPSTR docId, LPSTR newDocId, LPSTR format,
                               ODMSAVEASCALLBACK* callback, LPVOID instanceData) {
  return m_saveAs ? m_saveAs(handle, docId, newDocId, format, callback, instanceData)
                  : ODM_E_NOT_LOADED;
}

ODMSTATUS KvOdmaDll::ODMActivate(ODMHANDLE handle, WORD action, LPSTR docId) {
  return m_activate ? m_activate(handle, action, docId) : ODM_E_NOT_LOADED;
}

ODMSTATUS KvOdmaDll::ODMGetDocInfo(ODMHANDLE handle, LPSTR docId, WORD item, LPSTR data,
                                   WORD dataLength) {
  return m_getDocInfo ? m_getDocInfo(handle, docId, item, data, dataLength) : ODM_E_NOT_LOADED;
}

ODMSTATUS KvOdmaDll::ODMSetDocInfo(ODMHANDLE handle, LPSTR docId, WORD item, LPSTR data) {
  return m_setDocInfo ? m_setDocInfo(handle, docId, item, data) : ODM_E_NOT_LOADED;
}

ODMSTATUS KvOdmaDll::ODMGetDMSInfo(ODMHANDLE handle, LPSTR dmsId, LPWORD version,
                                   LPDWORD extensions) {
  return m_getDMSInfo ? m_getDMSInfo(handle, dmsId, version, extensions) : ODM_E_NOT_LOADED;
}

HRESULT KvOdmaDll::ODMQueryInterface(ODMHANDLE handle, LPSTR docId, REFIID riid, LPVOID* object) {
  if (!m_queryInterface) {
    // Reported, and answered as a success without an interface: the caller
    // must cope with none.
    if (object) *object = nullptr;
    odmaCheck(ODM_E_NOT_LOADED, __LINE__, kModule);
    return 0;
  }
  return m_queryInterface(handle, docId, riid, object);
}

ODMSTATUS KvOdmaDll::ODMGetLeadMoniker(ODMHANDLE handle, LPSTR docId, LPMONIKER* moniker) {
  return m_getLeadMoniker ? m_getLeadMoniker(handle, docId, moniker) : ODM_E_NOT_LOADED;
}

// Follows the rule of ODMQueryInterface: 0 is S_OK, so a SUCCEEDED test passes even without the
// entry point, and the caller has to look at the returned pointer as well.
HRESULT KvOdmaDll::ODMGetODMInterface(REFIID riid, LPVOID* object, LPUNKNOWN outer,
                                      LPVOID reserved, LPSTR appId, DWORD environment) {
  if (!m_getODMInterface) {
    // The out pointer itself may be null here; otherwise it is cleared so that the caller does not
    // use an old value.
    if (object) *object = nullptr;
    odmaCheck(ODM_E_NOT_LOADED, __LINE__, kModule);
    return 0;
  }
  return m_getODMInterface(riid, object, outer, reserved, appId, environment);
}
