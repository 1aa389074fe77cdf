// The document-manager interface made of the library's entry points, for a
// library that hands out no interface of its own (a first-edition library
// without ODMQueryInterface, or one that answers success without an
// interface). The entry points send each call to the DMS of the document,
// so one such object serves every DMS. It keeps no reference to the binding:
// the manager releases it before the binding goes.
#pragma once

#include "odma/KvOdmaDll.h"
#include "ole/unknownimpl.h"

class KvOdmaDllDocMan : public vlm::ole::UnknownImpl<IODMDocMan, IID_IODMDocMan> {
 public:
  KvOdmaDllDocMan(KvOdmaDll* dll, ODMHANDLE handle) : m_dll(dll), m_handle(handle) {}

  ODMSTATUS SelectDoc(LPSTR docId, LPDWORD flags) override;
  ODMSTATUS OpenDoc(DWORD flags, LPSTR docId, LPSTR location) override;
  ODMSTATUS SaveDoc(LPSTR docId, LPSTR newDocId) override;
  ODMSTATUS CloseDoc(LPSTR docId, DWORD activeTime, DWORD pagesPrinted, LPVOID sessionData,
                     WORD dataLength) override;
  ODMSTATUS NewDoc(LPSTR docId, DWORD flags, LPSTR format, LPSTR location) override;
  ODMSTATUS SaveAs(LPSTR docId, LPSTR newDocId, LPSTR format, ODMSAVEASCALLBACK* callback,
                   LPVOID instanceData) override;
  ODMSTATUS Activate(WORD action, LPSTR docId) override;
  ODMSTATUS GetDocInfo(LPSTR docId, WORD item, LPSTR data, WORD dataLength) override;
  ODMSTATUS SetDocInfo(LPSTR docId, WORD item, LPSTR data) override;
  ODMSTATUS GetDMSInfo(LPSTR dmsId, LPWORD version, LPDWORD extensions) override;

 private:
  KvOdmaDll* m_dll;
  ODMHANDLE m_handle;
};
