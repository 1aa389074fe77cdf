// The binding to the document-management connection library "odma32.dll".
// The library is not linked: it is loaded at run time, so that the system
// runs unchanged on desktops without it. Each entry point is found by name;
// a missing one makes its wrapper answer ODM_E_NOT_LOADED (16) or report it.
// Only the ODMA manager uses the binding.
#pragma once

#include "afx/afx.h"
#include "odma/odma.h"

class KvOdmaDll : public CObject {
  DECLARE_DYNAMIC(KvOdmaDll)
  friend class KvOdmaMgr;
  friend class KvOdmaDllDocMan;

 public:
  ~KvOdmaDll() override;

  static const char* getOdmaDllName() { return "odma32.dll"; }
  // The library can be found on the search path.
  static BOOL odmaDllExists();

 protected:
  // Loads the library; without it the object exists with no module handle.
  KvOdmaDll();

  // 0 when loaded (whatever number of entry points was found), -2 when the
  // library did not load.
  int loadDll();
  int unloadDLL();
  BOOL isOdmaLoaded() const { return m_module != nullptr; }

  ODMSTATUS ODMRegisterApp(ODMHANDLE* handle, WORD version, LPSTR appId, DWORD window,
                           LPVOID reserved);
  void ODMUnRegisterApp(ODMHANDLE handle);
  ODMSTATUS ODMSelectDoc(ODMHANDLE handle, LPSTR docId, LPDWORD flags);
  ODMSTATUS ODMOpenDoc(ODMHANDLE handle, DWORD flags, LPSTR docId, LPSTR location);
  ODMSTATUS ODMSaveDoc(ODMHANDLE handle, LPSTR docId, LPSTR newDocId);
  ODMSTATUS ODMCloseDoc(ODMHANDLE handle, LPSTR docId, DWORD activeTime, DWORD pagesPrinted,
                        LPVOID sessionData, WORD dataLength);
  ODMSTATUS ODMNewDoc(ODMHANDLE handle, LPSTR docId, DWORD flags, LPSTR format, LPSTR location);
  ODMSTATUS ODMSaveAs(ODMHANDLE handle, LPSTR docId, LPSTR newDocId, LPSTR format,
                      ODMSAVEASCALLBACK* callback, LPVOID instanceData);
  ODMSTATUS ODMActivate(ODMHANDLE handle, WORD action, LPSTR docId);
  ODMSTATUS ODMGetDocInfo(ODMHANDLE handle, LPSTR docId, WORD item, LPSTR data, WORD dataLength);
  ODMSTATUS ODMSetDocInfo(ODMHANDLE handle, LPSTR docId, WORD item, LPSTR data);
  ODMSTATUS ODMGetDMSInfo(ODMHANDLE handle, LPSTR dmsId, LPWORD version, LPDWORD extensions);
  HRESULT ODMQueryInterface(ODMHANDLE handle, LPSTR docId, REFIID riid, LPVOID* object);
  ODMSTATUS ODMGetLeadMoniker(ODMHANDLE handle, LPSTR docId, LPMONIKER* moniker);
  HRESULT ODMGetODMInterface(REFIID riid, LPVOID* object, LPUNKNOWN outer, LPVOID reserved,
                             LPSTR appId, DWORD environment);

 private:
  HMODULE m_module = nullptr;
  ODMRegisterAppProc m_registerApp = nullptr;
  ODMUnRegisterAppProc m_unRegisterApp = nullptr;
  ODMSelectDocProc m_selectDoc = nullptr;
  ODMOpenDocProc m_openDoc = nullptr;
  ODMSaveDocProc m_saveDoc = nullptr;
  ODMCloseDocProc m_closeDoc = nullptr;
  ODMNewDocProc m_newDoc = nullptr;
  ODMSaveAsProc m_saveAs = nullptr;
  ODMActivateProc m_activate = nullptr;
  ODMGetDocInfoProc m_getDocInfo = nullptr;
  ODMSetDocInfoProc m_setDocInfo = nullptr;
  ODMGetDMSInfoProc m_getDMSInfo = nullptr;
  ODMQueryInterfaceProc m_queryInterface = nullptr;
  ODMGetLeadMonikerProc m_getLeadMoniker = nullptr;
  ODMGetODMInterfaceProc m_getODMInterface = nullptr;
};
