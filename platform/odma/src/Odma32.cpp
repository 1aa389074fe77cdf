// odma32.dll: the connection library applications load at run time. It
// registers an application with the user's default DMS, sends each document
// call to the DMS named in the document id, and hands out each DMS's
// document-manager interface. The DMSes are document stores over
// directories (DocStore), configured in the registry (odma/odmastore.h).
//
// Built with VLM_ODMA_FIRST_EDITION it exports only the twelve entry points
// of the first edition of the interface, as an older library does.
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "DocStore.h"
#include "StoreDocMan.h"

using vlm::odma::DocStore;

namespace {

// What a handle stands for: the object's address is the ODMHANDLE given to the application. The
// DMS id stays as it was at registration, while the settings of that DMS are read again for each
// call.
struct Registration {
  std::string appId;
  std::string dmsId;  // the user's default DMS at registration
};

// Guards the table and the life of the registrations in it; hold it for every access to either.
std::mutex tableMutex;
std::set<Registration*>& table() {
  // Created on first use and not deleted, so the table stays valid while other static objects are
  // being destroyed at exit.
  static std::set<Registration*>* registrations = new std::set<Registration*>;
  return *registrations;
}

// The handle is compared with the known addresses before it is followed, so a null or made-up one
// is merely not found. The answer is a copy: the lock is released before the call runs, and
// another thread may unregister the handle meanwhile.
std::optional<Registration> lookUp(ODMHANDLE handle) {
  std::lock_guard<std::mutex> lock(tableMutex);
  auto found = table().find(static_cast<Registration*>(handle));
  if (found == table().end()) return std::nullopt;
  return **found;
}

// The DMS id inside a document id ("::ODMA\<DMS id>\..."); "" for none.
std::string dmsOf(LPCSTR docId) {
  if (!docId) return "";
  std::string text = docId;
  const std::string prefix = "::ODMA\\";
  if (text.compare(0, prefix.size(), prefix) != 0) return "";
  // In "::ODMA\TollanDM\3" the prefix takes 7 characters and the next backslash is at 15, so 8
  // characters from position 7 give "TollanDM". An id without that second backslash, or with
  // nothing before it, names no DMS.
  size_t end = text.find('\\', prefix.size());
  if (end == std::string::npos || end == prefix.size()) return "";
  return text.substr(prefix.size(), end - prefix.size());
}

// Reads the registry on every call, so changed settings count from the next call on. Empty when
// the DMS id is malformed or has no key, or when the store's directory is missing.
std::optional<DocStore> storeOf(const std::string& dmsId, const std::string& appId) {
  vlm::odma::StoreSettings settings;
  if (!vlm::odma::readStoreSettings(dmsId, settings)) return std::nullopt;
  DocStore store(settings, appId);
  if (!store.usable()) return std::nullopt;
  return store;
}

// Runs a call on the DMS of the registration (`docId` null) or of the
// document; ODM_E_HANDLE for an unknown handle, ODM_E_DOCID for a document
// of a DMS this desktop does not have.
template <class Call>
ODMSTATUS withStore(ODMHANDLE handle, LPCSTR docId, Call call) {
  std::optional<Registration> registration = lookUp(handle);
  if (!registration) return ODM_E_HANDLE;
  // A document id goes to its own DMS even when that is not the user's default. A caller that
  // passes a null document id lands on the default DMS, where documentOf refuses it.
  std::string dms = docId ? dmsOf(docId) : registration->dmsId;
  std::optional<DocStore> store = storeOf(dms, registration->appId);
  // An unusable store is blamed on the document id if there is one, otherwise on the DMS itself.
  if (!store) return docId ? ODM_E_DOCID : ODM_E_CANTINIT;
  return call(*store);
}

}  // namespace

extern "C" {

ODMSTATUS ODMRegisterApp(ODMHANDLE* pOdmHandle, WORD version, LPSTR lpszAppId, DWORD /*dwEnvData*/,
                         LPVOID /*pReserved*/) {
  if (!pOdmHandle || !lpszAppId) return ODM_E_FAIL;
  *pOdmHandle = nullptr;
  // From here on a failure leaves the caller's handle null.
  if (version < ODM_API_VERSION) return ODM_E_VERSION;
  std::string dms = vlm::odma::defaultDms();
  if (dms.empty()) return ODM_E_NODMS;
  // The store is opened just to test it, so a missing directory is reported at registration and
  // not at the first document call.
  if (!storeOf(dms, lpszAppId)) return ODM_E_CANTINIT;
  Registration* registration = new Registration{lpszAppId, dms};
  // The lock is taken after the registry and file work, as only the insertion touches the table.
  std::lock_guard<std::mutex> lock(tableMutex);
  table().insert(registration);
  *pOdmHandle = registration;
  return ODM_SUCCESS;
}

// An unknown handle, or one already unregistered, is ignored.
void ODMUnRegisterApp(ODMHANDLE odmHandle) {
  std::lock_guard<std::mutex> lock(tableMutex);
  auto found = table().find(static_cast<Registration*>(odmHandle));
  if (found == table().end()) return;
  delete *found;
  // Erasing by iterator does not follow the pointer, which no longer points to an object here.
  table().erase(found);
}

ODMSTATUS ODMSelectDoc(ODMHANDLE odmHandle, LPSTR lpszDocId, LPDWORD pdwFlags) {
  // The id is an output here, so null is passed to withStore to choose the registration's DMS.
  // ODMNewDoc does the same.
  return withStore(odmHandle, nullptr, [&](DocStore& s) { return s.selectDoc(lpszDocId, pdwFlags); });
}

ODMSTATUS ODMOpenDoc(ODMHANDLE odmHandle, DWORD flags, LPSTR lpszDocId, LPSTR lpszDocLocation) {
  return withStore(odmHandle, lpszDocId,
                   [&](DocStore& s) { return s.openDoc(flags, lpszDocId, lpszDocLocation); });
}

ODMSTATUS ODMSaveDoc(ODMHANDLE odmHandle, LPSTR lpszDocId, LPSTR lpszNewDocId) {
  return withStore(odmHandle, lpszDocId, [&](DocStore& s) { return s.saveDoc(lpszDocId, lpszNewDocId); });
}

ODMSTATUS ODMCloseDoc(ODMHANDLE odmHandle, LPSTR lpszDocId, DWORD, DWORD, LPVOID, WORD) {
  return withStore(odmHandle, lpszDocId, [&](DocStore& s) { return s.closeDoc(lpszDocId); });
}

ODMSTATUS ODMNewDoc(ODMHANDLE odmHandle, LPSTR lpszDocId, DWORD, LPSTR lpszFormat, LPSTR) {
  return withStore(odmHandle, nullptr, [&](DocStore& s) { return s.newDoc(lpszDocId, lpszFormat); });
}

// The callback and its data are not used; the dialog's outcome comes from the "SaveAs" setting.
ODMSTATUS ODMSaveAs(ODMHANDLE odmHandle, LPSTR lpszDocId, LPSTR lpszNewDocId, LPSTR lpszFormat,
                    ODMSAVEASCALLBACK*, LPVOID) {
  return withStore(odmHandle, lpszDocId,
                   [&](DocStore& s) { return s.saveAs(lpszDocId, lpszNewDocId, lpszFormat); });
}

ODMSTATUS ODMActivate(ODMHANDLE odmHandle, WORD action, LPSTR lpszDocId) {
  return withStore(odmHandle, lpszDocId, [&](DocStore& s) { return s.activate(action, lpszDocId); });
}

ODMSTATUS ODMGetDocInfo(ODMHANDLE odmHandle, LPSTR lpszDocId, WORD item, LPSTR lpszData,
                        WORD dataLen) {
  return withStore(odmHandle, lpszDocId,
                   [&](DocStore& s) { return s.getDocInfo(lpszDocId, item, lpszData, dataLen); });
}

ODMSTATUS ODMSetDocInfo(ODMHANDLE odmHandle, LPSTR lpszDocId, WORD item, LPSTR lpszData) {
  return withStore(odmHandle, lpszDocId,
                   [&](DocStore& s) { return s.setDocInfo(lpszDocId, item, lpszData); });
}

ODMSTATUS ODMGetDMSInfo(ODMHANDLE odmHandle, LPSTR lpszDmsId, LPWORD pwVerNo, LPDWORD pdwExtensions) {
  return withStore(odmHandle, nullptr,
                   [&](DocStore& s) { return s.getDmsInfo(lpszDmsId, pwVerNo, pdwExtensions); });
}

#ifndef VLM_ODMA_FIRST_EDITION

HRESULT ODMQueryInterface(ODMHANDLE odmHandle, LPSTR lpszDocId, REFIID riid, LPVOID* ppvObj) {
  if (!ppvObj) return E_POINTER;
  *ppvObj = nullptr;
  std::optional<Registration> registration = lookUp(odmHandle);
  if (!registration) return E_HANDLE;
  if (!IsEqualGUID(riid, IID_IODMDocMan) && !IsEqualGUID(riid, IID_IUnknown)) return E_NOINTERFACE;
  // A null or empty id asks for the registration's own DMS.
  std::string dms = lpszDocId && *lpszDocId ? dmsOf(lpszDocId) : registration->dmsId;
  std::optional<DocStore> store = storeOf(dms, registration->appId);
  if (!store) return E_INVALIDARG;
  // Refused requests return earlier and leave no line in the journal.
  store->record(std::string("QueryInterface ") + (lpszDocId ? lpszDocId : ""), ODM_SUCCESS);
  *ppvObj = static_cast<IODMDocMan*>(new vlm::odma::StoreDocMan(*store));
  return S_OK;
}

// The moniker names the stored content file, not a working copy, and asking for it does not check
// the document out. The request is not journaled.
ODMSTATUS ODMGetLeadMoniker(ODMHANDLE odmHandle, LPSTR lpszDocId, LPMONIKER* ppMoniker) {
  if (!ppMoniker) return ODM_E_FAIL;
  *ppMoniker = nullptr;
  return withStore(odmHandle, lpszDocId, [&](DocStore& s) -> ODMSTATUS {
    std::string path = s.contentPath(lpszDocId);
    // contentPath answers "" when the id names no existing document of this store.
    if (path.empty()) return ODM_E_DOCID;
    std::u16string wide(path.begin(), path.end());
    return CreateFileMoniker(reinterpret_cast<LPCOLESTR>(wide.c_str()), ppMoniker) == S_OK
               ? ODM_SUCCESS
               : ODM_E_FAIL;
  });
}

// The way in without ODMRegisterApp: no handle is needed, and the DMS is the user's default at the
// time of the call. With no default, storeOf gets an empty id and the result is E_FAIL.
HRESULT ODMGetODMInterface(REFIID riid, LPVOID* ppvObj, LPUNKNOWN pUnkOuter, LPVOID /*pReserved*/,
                           LPSTR lpszAppId, DWORD /*dwEnvData*/) {
  if (!ppvObj) return E_POINTER;
  *ppvObj = nullptr;
  if (pUnkOuter) return CLASS_E_NOAGGREGATION;
  if (!IsEqualGUID(riid, IID_IODMDocMan) && !IsEqualGUID(riid, IID_IUnknown)) return E_NOINTERFACE;
  std::optional<DocStore> store = storeOf(vlm::odma::defaultDms(), lpszAppId ? lpszAppId : "");
  if (!store) return E_FAIL;
  *ppvObj = static_cast<IODMDocMan*>(new vlm::odma::StoreDocMan(*store));
  return S_OK;
}

#endif

}  // extern "C"
