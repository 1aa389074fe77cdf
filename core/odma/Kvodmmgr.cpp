/*
 * Owns the single connection to the ODMA library and turns document operations into calls on a
 * DMS's interface. Control runs from connect through loading, registration and the default
 * interface to the default DMS id, and each step needs the one before. A default DMS id that is
 * not empty is the sign that all of them succeeded, and the operations test it first. They then
 * pick an interface by the document's DMS, copy the texts into writable buffers, make a traced
 * call and either return the status or throw it.
 */
#include "odma/KvOdmaMgr.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "kernel/winbase.h"
#include "odma/KvOdmaDllDocMan.h"
#include "odma/KvOdmaDocId.h"
#include "support/xecommon.h"
#include "xebase/foundation/KvErrors.h"
#include "xebase/foundation/KvException32.h"
#include "xebase/foundation/KvXebaseStr.h"

IMPLEMENT_DYNAMIC(KvOdmaMgr, CObject)

KvOdmaMgr* KvOdmaMgr::theMgr = nullptr;

namespace {

constexpr DWORD DBG_ODMA = 0x100;
constexpr UINT IDS_WORKFLOW_FORMAT = 18603;
constexpr UINT IDS_APP_ID = 18604;
constexpr UINT IDS_PARTNER_APP_ID = 18605;
constexpr int kIdBuffer = 255;
constexpr int kInfoBuffer = 256;

// A text in a writable buffer of `size` bytes, as the interface takes its
// arguments.
struct Buffer {
  // Bytes beyond the text are zero, so it always ends properly. Size 0 means just large enough: 5
  // characters take 6 bytes. A text of 255 characters with size 255 gets 256.
  Buffer(const CString& text, int size) : bytes(size > text.GetLength() ? size : text.GetLength() + 1, 0) {
    std::memcpy(bytes.data(), static_cast<const char*>(text), text.GetLength());
  }
  LPSTR get() { return bytes.data(); }
  std::vector<char> bytes;
};

// One interface call between its trace lines.
template <class Call>
ODMSTATUS traced(const char* operation, Call call) {
  // The exit line is written before the caller judges the status, so a call that returns a failure
  // still shows both lines.
  writeDebugLog(DBG_ODMA, "OdmaMgr: %s(E)\r\n", operation);
  ODMSTATUS status = call();
  writeDebugLog(DBG_ODMA, "OdmaMgr: %s(X)\r\n", operation);
  return status;
}

CString errorTextOf(ODMSTATUS status) {
  CString text;
  // The string number equals the exception code that abort() throws for the same status.
  KvXebaseStr::getString(text, static_cast<UINT>(KVERR_ODMA_BASE + status));
  return text;
}

}  // namespace

KvOdmaMgr::KvOdmaMgr() : m_interfaces(10) {}

KvOdmaMgr::~KvOdmaMgr() {
  if (m_handle) {
    // Interfaces go while the registration and the library are still there; fallback objects hold
    // a plain pointer to m_dll. The second call below then finds nothing left and does no harm.
    releaseInterfaces();
    writeDebugLog(DBG_ODMA, "OdmaMgr: ODMUnRegisterApp (E)\r\n");
    m_dll->ODMUnRegisterApp(m_handle);
    writeDebugLog(DBG_ODMA, "OdmaMgr: ODMUnRegisterApp (X)\r\n");
    m_handle = nullptr;
  }
  releaseInterfaces();
  delete m_dll;
  m_dll = nullptr;
  if (theMgr == this) theMgr = nullptr;
}

void KvOdmaMgr::deleteMgr() {
  delete theMgr;
  theMgr = nullptr;
}

// Only the first call tries to connect. If the library does not load, that call returns FALSE with
// an empty text, and later ones return FALSE with the text for ODM_E_HANDLE. A new attempt needs
// deleteMgr first.
BOOL KvOdmaMgr::connect(CString& errorText, CWnd* window) {
  errorText.Empty();
  if (theMgr) {
    BOOL installed = isOdmaInstalled();
    if (!installed) errorText = errorTextOf(ODM_E_HANDLE);
    return installed;
  }
  theMgr = new KvOdmaMgr;
  if (!theMgr->init()) return FALSE;  // the manager stays: later calls answer from it
  writeDebugLog(DBG_ODMA, "OdmaMgr: connecting (E)\r\n");
  BOOL registered = theMgr->registerApp(errorText, window);
  writeDebugLog(DBG_ODMA, "OdmaMgr: connecting (X)\r\n");
  return registered;
}

// TRUE also implies that m_default is set, because setRegisteredDMS stores no id without it;
// selectDoc, newDoc and saveAs rely on this when they use m_default untested.
BOOL KvOdmaMgr::isOdmaInstalled() { return theMgr && !theMgr->m_registeredDms.IsEmpty(); }

// Needs no manager and creates none.
BOOL KvOdmaMgr::preConnect() { return KvOdmaDll::odmaDllExists(); }

CString KvOdmaMgr::getAppRegistryID() {
  CString name = AfxGetAppName();
  name.MakeUpper();
  CString id;
  // The name was made upper case, so "tqedit" counts as a "TQ" program too.
  KvXebaseStr::getString(id, name.Left(2) == "TQ" ? IDS_PARTNER_APP_ID : IDS_APP_ID);
  return id;
}

BOOL KvOdmaMgr::isDMSSupported(const char* feature, const char* dmsId) {
  if (!theMgr || !feature) return FALSE;
  if (std::strcmp(feature, "CheckedOutState") == 0) return isTollanDMS(dmsId);
  if (std::strcmp(feature, "ActivateOpenDoc") == 0) return isQuillPostDMS(dmsId);
  return FALSE;
}

CString KvOdmaMgr::getWorkflowFormat() {
  CString format;
  KvXebaseStr::getString(format, IDS_WORKFLOW_FORMAT);
  return format;
}

BOOL KvOdmaMgr::isWorkflowFormat(const char* format, const char* dmsId) {
  CString text = format ? format : "";
  if (isTollanDMS(dmsId)) return text.CompareNoCase(".WF") == 0;
  return text == getWorkflowFormat();
}

namespace {
// Compares with case, and a null id matches no DMS.
BOOL same(const char* a, const char* b) { return a && std::strcmp(a, b) == 0; }
}  // namespace

BOOL KvOdmaMgr::isSampleDMS(const char* dmsId) { return same(dmsId, SAMPLE_DMS); }
BOOL KvOdmaMgr::isTidewellDMS(const char* dmsId) { return same(dmsId, TIDEWELL_DMS); }
BOOL KvOdmaMgr::isTollanDMS(const char* dmsId) { return same(dmsId, TOLLAN_DMS); }
BOOL KvOdmaMgr::isQuillPostDMS(const char* dmsId) { return same(dmsId, QUILLPOST_DMS); }

BOOL KvOdmaMgr::getODMAProvider(CString& dmsId) const {
  dmsId = m_registeredDms;
  return isOdmaInstalled();
}

BOOL KvOdmaMgr::init() {
  m_dll = new KvOdmaDll;
  return m_dll->isOdmaLoaded();
}

BOOL KvOdmaMgr::registerApp(CString& errorText, CWnd* window) {
  errorText.Empty();
  if (!m_dll || !m_dll->isOdmaLoaded()) return FALSE;
  Buffer appId(getAppRegistryID(), 0);
  // The program's window, when it gave one; the class library keeps no main
  // window yet.
  HWND hwnd = window ? window->GetSafeHwnd() : nullptr;
  // The call takes the window as a DWORD; Windows handles carry only 32 significant bits, so the
  // narrowing loses nothing.
  ODMSTATUS status = traced("ODMRegisterApp", [&] {
    return m_dll->ODMRegisterApp(&m_handle, ODM_API_VERSION, appId.get(),
                                 static_cast<DWORD>(reinterpret_cast<uintptr_t>(hwnd)), nullptr);
  });
  if (status != ODM_SUCCESS) {
    // A null handle keeps the destructor from unregistering a program that was never registered.
    m_handle = nullptr;
    errorText = errorTextOf(status);
    return FALSE;
  }
  // Needs the handle just obtained, and setRegisteredDMS in turn needs this interface.
  m_default = queryDocManInterface(nullptr);
  return setRegisteredDMS(errorText);
}

BOOL KvOdmaMgr::setRegisteredDMS(CString& errorText) {
  m_registeredDms.Empty();
  if (!m_dll || !m_dll->isOdmaLoaded() || !m_default) return FALSE;
  char dms[80] = "";
  WORD version = 0;
  DWORD extensions = 0;
  ODMSTATUS status =
      traced("GetDMSInfo", [&] { return m_default->GetDMSInfo(dms, &version, &extensions); });
  if (status != ODM_SUCCESS) {
    errorText = errorTextOf(status);
    return FALSE;
  }
  // Ends the text even if the DMS filled all 80 bytes, so at most 79 characters are kept.
  dms[sizeof(dms) - 1] = '\0';
  m_registeredDms = dms;
  return !m_registeredDms.IsEmpty();
}

BOOL KvOdmaMgr::isDefaultDMSId(const KvOdmaDocId& docId) const {
  return docId.getDMS() == m_registeredDms;
}

// Without a document, or with an empty id, null is passed and the library answers for the default
// DMS. The caller owns the returned interface and must release it; here m_default and m_interfaces
// hold it until releaseInterfaces.
IODMDocMan* KvOdmaMgr::queryDocManInterface(const KvOdmaDocId* docId) {
  CString id = docId ? docId->getOdmDocIdStr() : CString();
  Buffer text(id, kIdBuffer);
  void* object = nullptr;
  HRESULT result;
  writeDebugLog(DBG_ODMA, "OdmaMgr: ODMQueryInterface(E)\r\n");
  result = m_dll->ODMQueryInterface(m_handle, id.IsEmpty() ? nullptr : text.get(),
                                    IID_IODMDocMan, &object);
  writeDebugLog(DBG_ODMA, "OdmaMgr: ODMQueryInterface(X)\r\n");
  if (result == E_NOINTERFACE || result == E_INVALIDARG) abort(ODM_E_CANTINIT, __LINE__);
  // A library without the interface (or one that answers success without
  // one) is still served through its entry points, never through a null
  // interface.
  if (!object) return new KvOdmaDllDocMan(m_dll, m_handle);
  return static_cast<IODMDocMan*>(object);
}

// The map is keyed by DMS id, so the library is asked once per DMS, however many documents it has.
// Callers borrow the result and must not release it.
IODMDocMan* KvOdmaMgr::getInterface(const KvOdmaDocId& docId) {
  if (isDefaultDMSId(docId) && m_default) return m_default;
  CString dms = docId.getDMS();
  void* stored = nullptr;
  if (m_interfaces.Lookup(dms, stored)) return static_cast<IODMDocMan*>(stored);
  IODMDocMan* docMan = queryDocManInterface(&docId);
  m_interfaces.SetAt(dms, docMan);
  return docMan;
}

void KvOdmaMgr::releaseInterfaces() {
  if (m_default) m_default->Release();
  m_default = nullptr;
  POSITION position = m_interfaces.GetStartPosition();
  while (position) {
    CString dms;
    void* docMan = nullptr;
    m_interfaces.GetNextAssoc(position, dms, docMan);
    if (docMan) static_cast<IODMDocMan*>(docMan)->Release();
  }
  m_interfaces.RemoveAll();
}

// Does not return, which is why the switch defaults that call it need no return value.
void KvOdmaMgr::abort(ODMSTATUS status, int line) {
  KvOdmaException error;
  error.throwError("Kvodmmgr", line, KVERR_ODMA_BASE + status, TRUE, nullptr);
}

ODMSTATUS KvOdmaMgr::selectDoc(CString& docId, DWORD& flags) {
  if (!isOdmaInstalled()) return ODM_E_HANDLE;
  flags = 1;
  Buffer id("", kIdBuffer);
  ODMSTATUS status = traced("SelectDoc", [&] { return m_default->SelectDoc(id.get(), &flags); });
  switch (status) {
    case ODM_SUCCESS:
      docId = id.get();
      // A DMS that clears the flags still yields 1, so the mode is never 0 after a success.
      if (flags == 0) flags = 1;
      return status;
    case ODM_E_CANCEL:
    case ODM_E_APPSELECT:
    case ODM_E_OTHERAPP: return status;
    default: abort(status, __LINE__);
  }
}

ODMSTATUS KvOdmaMgr::newDoc(CString& format, CString& docId) {
  if (!isOdmaInstalled()) return ODM_E_HANDLE;
  // The format is a reference, so the caller sees the workflow format that was filled in.
  if (format.IsEmpty()) format = getWorkflowFormat();
  Buffer id("", kIdBuffer);
  Buffer text(format, 0);
  ODMSTATUS status =
      traced("NewDoc", [&] { return m_default->NewDoc(id.get(), 0, text.get(), nullptr); });
  switch (status) {
    case ODM_SUCCESS: docId = id.get(); return status;
    case ODM_E_APPSELECT: return status;
    // The sample DMS and Tidewell answer a cancelled dialog this way where
    // others mean the application's own dialog.
    case ODM_E_CANCEL:
      return isTidewellDefaultDMS() || isSampleDefaultDMS() ? ODM_E_APPSELECT : ODM_E_CANCEL;
    default: abort(status, __LINE__);
  }
}

ODMSTATUS KvOdmaMgr::openDoc(DWORD mode, const KvOdmaDocId& docId, CString& location) {
  if (!isOdmaInstalled()) return ODM_E_HANDLE;
  IODMDocMan* docMan = getInterface(docId);
  Buffer id(docId.getOdmDocIdStr(), kIdBuffer);
  Buffer where("", ODM_FILENAME_MAX);
  BOOL tollan = isTollanDMS(docId.getDMS());
  // For TollanDM a mode of 0x1 goes out as 0x11; for any other DMS flags equals mode, which rules
  // out the second attempt below.
  DWORD flags = tollan ? mode | SILENT_FLAG : mode;
  ODMSTATUS status =
      traced("OpenDoc", [&] { return docMan->OpenDoc(flags, id.get(), where.get()); });
  // A DMS that needs the user once more is asked again, once, with the
  // caller's mode; a second such answer is a failure like any other.
  if (status == ODM_E_USERINT && flags != mode)
    status = traced("OpenDoc", [&] { return docMan->OpenDoc(mode, id.get(), where.get()); });
  if (status != ODM_SUCCESS) abort(status, __LINE__);
  location = where.get();
  if ((mode & ODM_VIEWMODE) && !isSampleDMS(docId.getDMS())) {
    DWORD attributes = GetFileAttributesA(location);
    // A missing file is skipped, and the other attributes are kept. The read-only mark stops
    // ordinary writes to a file fetched only for viewing.
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_READONLY))
      SetFileAttributesA(location, attributes | FILE_ATTRIBUTE_READONLY);
  }
  return status;
}

BOOL KvOdmaMgr::saveDoc(const KvOdmaDocId& docId, CString& newDocId, const CString& /*location*/) {
  if (!isOdmaInstalled()) return FALSE;
  IODMDocMan* docMan = getInterface(docId);
  Buffer id(docId.getOdmDocIdStr(), kIdBuffer);
  Buffer newId("", kIdBuffer);
  ODMSTATUS status = traced("SaveDoc", [&] { return docMan->SaveDoc(id.get(), newId.get()); });
  if (status != ODM_SUCCESS) abort(status, __LINE__);
  // May be empty or the old id; the callers in KvOdmaDocId test for both before replacing theirs.
  newDocId = newId.get();
  return TRUE;
}

// Here the format is a copy, so unlike in newDoc the default does not reach the caller.
ODMSTATUS KvOdmaMgr::saveAs(const KvOdmaDocId& docId, CString& newDocId, CString format) {
  if (!isOdmaInstalled()) return ODM_E_HANDLE;
  if (format.IsEmpty()) format = getWorkflowFormat();
  Buffer id(docId.getOdmDocIdStr(), kIdBuffer);
  Buffer newId("", kIdBuffer);
  Buffer text(format, 0);
  ODMSTATUS status = traced("SaveAs", [&] {
    return m_default->SaveAs(id.get(), newId.get(), text.get(), nullptr, nullptr);
  });
  switch (status) {
    case ODM_SUCCESS: newDocId = newId.get(); return status;
    case ODM_E_CANCEL:
    case ODM_E_APPSELECT: return status;
    default: abort(status, __LINE__);
  }
}

void KvOdmaMgr::closeDoc(const KvOdmaDocId& docId) {
  if (!isOdmaInstalled()) return;
  IODMDocMan* docMan = getInterface(docId);
  Buffer id(docId.getOdmDocIdStr(), kIdBuffer);
  ODMSTATUS status = traced("CloseDoc", [&] {
    return docMan->CloseDoc(id.get(), 0xFFFFFFFF, 0xFFFFFFFF, nullptr, 0);
  });
  if (status != ODM_SUCCESS) abort(status, __LINE__);
}

ODMSTATUS KvOdmaMgr::activate(const KvOdmaDocId& docId, WORD action) {
  if (!isOdmaInstalled()) return ODM_E_HANDLE;
  IODMDocMan* docMan = getInterface(docId);
  Buffer id(docId.getOdmDocIdStr(), kIdBuffer);
  ODMSTATUS status = traced("Activate", [&] { return docMan->Activate(action, id.get()); });
  // A cancel by the user is no error: it is returned, and KvOdmaDocId::activate turns it into
  // FALSE.
  if (status != ODM_SUCCESS && status != ODM_E_CANCEL) abort(status, __LINE__);
  return status;
}

// The text goes both in and out. It is cut to 255 characters on the way in, leaving a zero at the
// end of the 256 bytes. A refusal by the DMS throws, and the caller's text is then unchanged.
BOOL KvOdmaMgr::getDocInfoItem(const KvOdmaDocId& docId, WORD item, CString& text) {
  if (!isOdmaInstalled()) return FALSE;
  IODMDocMan* docMan = getInterface(docId);
  Buffer id(docId.getOdmDocIdStr(), kIdBuffer);
  // The buffer carries the question of a DMS-defined item in.
  Buffer data(text.Left(kInfoBuffer - 1), kInfoBuffer);
  ODMSTATUS status = traced("GetDocInfo", [&] {
    return docMan->GetDocInfo(id.get(), item, data.get(), kInfoBuffer);
  });
  if (status != ODM_SUCCESS) abort(status, __LINE__);
  data.bytes[kInfoBuffer - 1] = '\0';
  text = data.get();
  return TRUE;
}

ODMSTATUS KvOdmaMgr::setDocInfoItem(const KvOdmaDocId& docId, WORD item, const CString& value) {
  if (!isOdmaInstalled()) return ODM_E_HANDLE;
  IODMDocMan* docMan = getInterface(docId);
  Buffer id(docId.getOdmDocIdStr(), kIdBuffer);
  // Sized to the value, so a long one is not cut at kInfoBuffer as in getDocInfoItem.
  Buffer text(value, 0);
  ODMSTATUS status =
      traced("SetDocInfo", [&] { return docMan->SetDocInfo(id.get(), item, text.get()); });
  if (status != ODM_SUCCESS) abort(status, __LINE__);
  return status;
}

// Asks for the author only to see whether the DMS accepts the id; the answer itself is dropped.
// The call is made directly, because a refusal is an ordinary FALSE here, while getDocInfoItem
// would throw it. The try block also covers getInterface, which throws when no interface can be
// had.
BOOL KvOdmaMgr::docValid(const KvOdmaDocId& docId) {
  if (!isOdmaInstalled()) return FALSE;
  try {
    IODMDocMan* docMan = getInterface(docId);
    Buffer id(docId.getOdmDocIdStr(), kIdBuffer);
    Buffer data("", kInfoBuffer);
    ODMSTATUS status = traced("GetDocInfo", [&] {
      return docMan->GetDocInfo(id.get(), ODM_AUTHOR, data.get(), kInfoBuffer);
    });
    return status == ODM_SUCCESS;
  } catch (const KvOdmaException&) {
    return FALSE;  // a DMS this desktop cannot reach knows no such document
  }
}

void KvOdmaMgr::displaySI(const KvOdmaDocId& docId) {
  // A cancelled dialog passes silently; other failures are thrown by activate.
  if (isOdmaInstalled()) activate(docId, ODM_EDITATTRIBUTES);
}
