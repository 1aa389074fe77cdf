/*
 * Forwards each document-manager call to the ODMA library's entry point for the same work, putting
 * the registration handle in front of the caller's arguments. The returned status goes back
 * unchanged, and the library gets the caller's own buffers, so their size is the caller's duty.
 * Binding and handle are borrowed and must stay usable for as long as calls are made.
 */
#include "odma/KvOdmaDllDocMan.h"

ODMSTATUS KvOdmaDllDocMan::SelectDoc(LPSTR docId, LPDWORD flags) {
  return m_dll->ODMSelectDoc(m_handle, docId, flags);
}

ODMSTATUS KvOdmaDllDocMan::OpenDoc(DWORD flags, LPSTR docId, LPSTR location) {
  return m_dll->ODMOpenDoc(m_handle, flags, docId, location);
}

ODMSTATUS KvOdmaDllDocMan::SaveDoc(LPSTR docId, LPSTR newDocId) {
  return m_dll->ODMSaveDoc(m_handle, docId, newDocId);
}

ODMSTATUS KvOdmaDllDocMan::CloseDoc(LPSTR docId, DWORD activeTime, DWORD pagesPrinted,
                                    LPVOID sessionData, WORD dataLength) {
  return m_dll->ODMCloseDoc(m_handle, docId, activeTime, pagesPrinted, sessionData, dataLength);
}

ODMSTATUS KvOdmaDllDocMan::NewDoc(LPSTR docId, DWORD flags, LPSTR format, LPSTR location) {
  return m_dll->ODMNewDoc(m_handle, docId, flags, format, location);
}

ODMSTATUS KvOdmaDllDocMan::SaveAs(LPSTR docId, LPSTR newDocId, LPSTR format,
                                  ODMSAVEASCALLBACK* callback, LPVOID instanceData) {
  return m_dll->ODMSaveAs(m_handle, docId, newDocId, format, callback, instanceData);
}

ODMSTATUS KvOdmaDllDocMan::Activate(WORD action, LPSTR docId) {
  return m_dll->ODMActivate(m_handle, action, docId);
}

ODMSTATUS KvOdmaDllDocMan::GetDocInfo(LPSTR docId, WORD item, LPSTR data, WORD dataLength) {
  return m_dll->ODMGetDocInfo(m_handle, docId, item, data, dataLength);
}

ODMSTATUS KvOdmaDllDocMan::SetDocInfo(LPSTR docId, WORD item, LPSTR data) {
  return m_dll->ODMSetDocInfo(m_handle, docId, item, data);
}

// Here dmsId is a buffer to be filled; KvOdmaMgr passes 80 bytes and ends the text itself
// afterwards.
ODMSTATUS KvOdmaDllDocMan::GetDMSInfo(LPSTR dmsId, LPWORD version, LPDWORD extensions) {
  return m_dll->ODMGetDMSInfo(m_handle, dmsId, version, extensions);
}
