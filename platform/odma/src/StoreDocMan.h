// The document-manager interface of one store, as ODMQueryInterface and
// ODMGetODMInterface hand it out (reference counted; the caller releases it).
#pragma once

#include "DocStore.h"
#include "ole/unknownimpl.h"

namespace vlm::odma {

// Passes each call on to a DocStore. Unlike the library's entry points, it looks up no handle and
// does not choose a DMS by document id: an id of another DMS gets ODM_E_DOCID from the store.
class StoreDocMan : public vlm::ole::UnknownImpl<IODMDocMan, IID_IODMDocMan> {
 public:
  explicit StoreDocMan(DocStore store) : m_store(std::move(store)) {}

  ODMSTATUS SelectDoc(LPSTR docId, LPDWORD flags) override { return m_store.selectDoc(docId, flags); }
  ODMSTATUS OpenDoc(DWORD flags, LPSTR docId, LPSTR location) override {
    return m_store.openDoc(flags, docId, location);
  }
  ODMSTATUS SaveDoc(LPSTR docId, LPSTR newDocId) override { return m_store.saveDoc(docId, newDocId); }
  // The remaining arguments are not used; closing depends on the document's flags alone.
  ODMSTATUS CloseDoc(LPSTR docId, DWORD, DWORD, LPVOID, WORD) override {
    return m_store.closeDoc(docId);
  }
  ODMSTATUS NewDoc(LPSTR docId, DWORD, LPSTR format, LPSTR) override {
    return m_store.newDoc(docId, format);
  }
  // The callback is not called, as in ODMSaveAs.
  ODMSTATUS SaveAs(LPSTR docId, LPSTR newDocId, LPSTR format, ODMSAVEASCALLBACK*, LPVOID) override {
    return m_store.saveAs(docId, newDocId, format);
  }
  ODMSTATUS Activate(WORD action, LPSTR docId) override { return m_store.activate(action, docId); }
  ODMSTATUS GetDocInfo(LPSTR docId, WORD item, LPSTR data, WORD dataLength) override {
    return m_store.getDocInfo(docId, item, data, dataLength);
  }
  ODMSTATUS SetDocInfo(LPSTR docId, WORD item, LPSTR data) override {
    return m_store.setDocInfo(docId, item, data);
  }
  ODMSTATUS GetDMSInfo(LPSTR dmsId, LPWORD version, LPDWORD extensions) override {
    return m_store.getDmsInfo(dmsId, version, extensions);
  }

 private:
  // A copy of its own, with the settings read when the interface was handed out. It goes on
  // working after the application unregisters, and does not see later changes in the registry.
  DocStore m_store;
};

}  // namespace vlm::odma
