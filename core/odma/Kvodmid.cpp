/*
 * Keeps a document's id, open mode, local path and open flag in step with the DMS, sending the DMS
 * calls through the one KvOdmaMgr. Opening fills in mode and path and sets the flag; closing
 * clears all three. The id itself changes when the DMS names a new one on saving. No method here
 * creates the manager, so KvOdmaMgr::connect has to come first for a DMS to be reached.
 */
#include "odma/KvOdmaDocId.h"

#include <cctype>
#include <cstdio>

#include "afx/afxfile.h"
#include "odma/KvOdmaMgr.h"
#include "xebase/foundation/KvErrors.h"
#include "xebase/foundation/KvException32.h"
#include "xebase/foundation/KvHexBuffer.h"
#include "xebase/foundation/KvModelArchive.h"
#include "xebase/attachments/KvShellOpen.h"
#include "xebase/foundation/KvUtil.h"

IMPLEMENT_SERIAL(KvOdmaDocId, KvDocId, 1)

namespace {

const char kPrefix[] = "::ODMA\\";
// Two colons, four letters and a backslash make 7. Both isOdmaId and getDMS cut by this count, so
// it must follow any change of kPrefix.
constexpr int kPrefixLength = 7;
constexpr LONG IDS_TEMP_FILE_OPEN = 18551;
constexpr LONG IDS_ALREADY_CHECKED_IN = 18552;

[[noreturn]] void fail(LONG code, int line) {
  KvOdmaException error;
  error.throwError("Kvodmid", line, code, TRUE, nullptr);
}

}  // namespace

KvOdmaDocId::KvOdmaDocId() : KvDocId(KVLOC_ODMA, CString()), m_version(CLASS_VERSION) {}

KvOdmaDocId::KvOdmaDocId(const char* odmaId, DWORD mode, const char* location)
    : KvDocId(KVLOC_ODMA, CString()),
      m_odmaId(odmaId ? odmaId : ""),
      m_mode(mode),
      m_location(location ? location : ""),
      m_version(CLASS_VERSION) {}

// A text ending in "\42" gives mode 2, and the digit stays part of the id. The cast is needed
// because isdigit is undefined for negative char values.
KvOdmaDocId::KvOdmaDocId(const CString& storedText)
    : KvDocId(KVLOC_ODMA, storedText), m_odmaId(storedText), m_version(CLASS_VERSION) {
  char last = storedText.IsEmpty() ? '\0' : storedText[storedText.GetLength() - 1];
  m_mode = std::isdigit(static_cast<unsigned char>(last)) ? static_cast<DWORD>(last - '0') : 0;
}

// The copy takes over the open flag without any call to the DMS.
KvOdmaDocId::KvOdmaDocId(const KvOdmaDocId& other)
    : KvDocId(other),
      m_odmaId(other.m_odmaId),
      m_mode(other.m_mode),
      m_location(other.m_location),
      m_open(other.m_open),
      m_version(CLASS_VERSION) {}

KvOdmaDocId::~KvOdmaDocId() = default;

KvOdmaDocId& KvOdmaDocId::operator=(const KvOdmaDocId& other) {
  if (this == &other) return *this;
  KvDocId::operator=(other);
  m_odmaId = other.m_odmaId;
  m_mode = other.m_mode;
  m_location = other.m_location;
  m_open = other.m_open;
  return *this;
}

BOOL KvOdmaDocId::operator==(const KvOdmaDocId& other) const {
  if (this == &other) return TRUE;
  return m_odmaId.GetLength() == other.m_odmaId.GetLength() && m_odmaId == other.m_odmaId &&
         m_mode == other.m_mode && m_location == other.m_location && m_open == other.m_open;
}

KvOdmaDocId* KvOdmaDocId::newFromData(const CString& storedText) {
  return new KvOdmaDocId(storedText);
}

// The open flag is left out, so ids that differ only in it yield the same string.
void KvOdmaDocId::storeInternal() const {
  CString mode;
  mode.Format("%d", static_cast<int>(m_mode));
  setDocString(KvHexBuffer::countedHex(m_odmaId) + KvHexBuffer::countedHex(mode) +
               KvHexBuffer::countedHex(m_location));
}

BOOL KvOdmaDocId::isOdmaId(const char* text) {
  CString id = text ? text : "";
  // For "::ODMA\AB\1" the rest is "AB\1", the backslash is at 2 and the text passes; for
  // "::ODMA\\doc" it is at 0 and the text is refused.
  if (id.Left(kPrefixLength) != kPrefix || id.GetLength() <= 9) return FALSE;
  // The DMS id is not empty: the rest holds a backslash, and not first.
  return id.Mid(kPrefixLength).Find('\\') > 0;
}

CString KvOdmaDocId::getDMS(const char* text) {
  // The prefix is skipped by length, not compared: "::ODMA\QULPOST\42" leaves "QULPOST\42", whose
  // backslash at 7 gives "QULPOST".
  CString rest = CString(text ? text : "").Mid(kPrefixLength);
  int slash = rest.Find('\\');
  return slash > 0 ? rest.Left(slash) : CString();
}

BOOL KvOdmaDocId::isDMSRegistered(CString& dmsId) const {
  dmsId = getDMS();
  KvOdmaMgr* manager = KvOdmaMgr::getMgr();
  return manager && KvOdmaMgr::isOdmaInstalled() && dmsId == manager->getRegisteredDMS();
}

BOOL KvOdmaDocId::isQuillPostDMS() const { return KvOdmaMgr::isQuillPostDMS(getDMS()); }

BOOL KvOdmaDocId::supports(const char* feature) const {
  return KvOdmaMgr::isDMSSupported(feature, getDMS());
}

BOOL KvOdmaDocId::getDocInfo(WORD item, CString& text) const {
  KvOdmaMgr* manager = KvOdmaMgr::getMgr();
  return manager ? manager->getDocInfoItem(*this, item, text) : FALSE;
}

CString KvOdmaDocId::getDocName() const {
  CString name;
  return getDocInfo(ODM_NAME, name) ? name : CString();
}

CString KvOdmaDocId::getFormat() const {
  CString format;
  return getDocInfo(ODM_CONTENTFORMAT, format) ? format : CString();
}

BOOL KvOdmaDocId::isCheckedoutOnDMS() const {
  // The same string carries the question in and the reply out, so it must be filled before the
  // call.
  CString answer = "Checkedout";  // the DMS-defined question
  return getDocInfo(ODM_DMS_DEFINED, answer) && answer == "TRUE";
}

BOOL KvOdmaDocId::isValid() const {
  KvOdmaMgr* manager = KvOdmaMgr::getMgr();
  if (!manager || isOpenForView()) return FALSE;
  return manager->docValid(*this);
}

// An open document answers TRUE whatever mode is asked for, so changing from viewing to modifying
// needs a close first. The fields are set only after success, so a refusal or an exception leaves
// them as they were.
BOOL KvOdmaDocId::openDoc(DWORD mode) {
  if (m_open) return TRUE;
  KvOdmaMgr* manager = KvOdmaMgr::getMgr();
  if (!manager) return FALSE;
  CString location;
  if (manager->openDoc(mode, *this, location) != ODM_SUCCESS) return FALSE;
  m_mode = mode;
  m_location = location;
  m_open = TRUE;
  return TRUE;
}

void KvOdmaDocId::closeDoc() {
  KvOdmaMgr* manager = KvOdmaMgr::getMgr();
  if (!m_open || !manager) return;
  // Throws when the DMS refuses, and then the document still counts as open here.
  manager->closeDoc(*this);
  reset();
}

void KvOdmaDocId::reset() {
  m_mode = 0;
  m_location.Empty();
  m_open = FALSE;
}

BOOL KvOdmaDocId::isFileOpen() const {
  if (m_location.IsEmpty()) return FALSE;
  CFile probe;
  // Denying others the right to read fails while another handle is reading the file, so success
  // means that nobody is.
  if (probe.Open(m_location, CFile::modeRead | CFile::shareDenyRead)) return FALSE;
  // A file that is gone is held by nobody.
  return GetFileAttributesA(m_location) != INVALID_FILE_ATTRIBUTES;
}

// Checks run before anything is sent: the DMS must still hold the checkout, where it can tell, and
// no program may hold the local file. Saving comes before closing, because closing clears the mode
// and path.
BOOL KvOdmaDocId::checkIn(BOOL save) {
  if (!m_open) return TRUE;
  if (supports("CheckedOutState") && isCheckedOut() && !isCheckedoutOnDMS()) {
    // The checkout is already gone in the DMS, so the local state is dropped before the exception
    // leaves.
    reset();
    fail(IDS_ALREADY_CHECKED_IN, __LINE__);
  }
  if (isFileOpen()) fail(IDS_TEMP_FILE_OPEN, __LINE__);
  KvOdmaMgr* manager = KvOdmaMgr::getMgr();
  if (!manager) return FALSE;
  if (!save) {
    closeDoc();
    return TRUE;
  }
  if (m_location.IsEmpty() || !(m_mode & ODM_MODIFYMODE)) return TRUE;
  CString newId;
  BOOL saved = manager->saveDoc(*this, newId, m_location);
  closeDoc();
  // The new id is taken over only after closeDoc, which must still name the document by the id it
  // was opened under.
  if (!newId.IsEmpty() && newId != m_odmaId) m_odmaId = newId;
  return saved;
}

// Toggles the checkout. A document open for viewing is closed first, since openDoc would otherwise
// return TRUE without changing the mode.
BOOL KvOdmaDocId::checkInOut() {
  if (isCheckedOut()) return checkIn(TRUE);
  BOOL done = checkIn(FALSE);
  if (done) done = checkOut();
  return done;
}

BOOL KvOdmaDocId::saveDoc() {
  KvOdmaMgr* manager = KvOdmaMgr::getMgr();
  if (!manager) return FALSE;
  CString newId;
  manager->saveDoc(*this, newId, m_location);
  if (!newId.IsEmpty() && newId != m_odmaId) {
    // Kept aside because closeDoc resets the mode to 0, and the document is to be reopened under
    // its new id in the same mode.
    DWORD mode = m_mode;
    closeDoc();
    m_odmaId = newId;
    openDoc(mode);
  }
  return TRUE;
}

ODMSTATUS KvOdmaDocId::saveAs(const char* format) {
  KvOdmaMgr* manager = KvOdmaMgr::getMgr();
  // Only TollanDM gets the call; for any other DMS this is a success that changes nothing.
  if (!manager || !KvOdmaMgr::isTollanDMS(getDMS())) return ODM_SUCCESS;
  CString newId;
  ODMSTATUS status = manager->saveAs(*this, newId, CString(format ? format : ""));
  if (status != ODM_SUCCESS)
    m_odmaId.Empty();
  else if (!newId.IsEmpty() && newId != m_odmaId)
    m_odmaId = newId;
  return status;
}

BOOL KvOdmaDocId::prepViewFile(CString& path) {
  BOOL checkedOut = isCheckedOut();
  DWORD mode = m_mode;
  if (!checkedOut) openDoc(ODM_VIEWMODE);
  // Copied before reset() empties the location.
  path = m_location;
  if (!checkedOut) {
    // The viewer keeps the file; the DMS is not told that it was closed.
    reset();
    m_mode = mode;
  }
  return TRUE;
}

BOOL KvOdmaDocId::launchDoc(CWnd* window, BOOL force) {
  if (!KvOdmaMgr::getMgr()) return FALSE;
  if (force) return activate(ODM_OPENDOC);
  // The checkout test stands first, so a checked-out document skips the format query to the DMS.
  // Checked-out, workflow and sample DMS documents go on to the local file; the others are shown
  // by the DMS.
  if (!isCheckedOut() && !KvOdmaMgr::isWorkflowFormat(getFormat(), getDMS()) &&
      !KvOdmaMgr::isSampleDMS(getDMS()))
    return activate(ODM_VIEWDOC);
  CString path;
  prepViewFile(path);
  return kvShellOpen(path, window, nullptr);
}

BOOL KvOdmaDocId::launchDocRouter(CWnd* window) {
  return launchDoc(window, isHalvardInstall() || isQuillPostDMS());
}

ODMSTATUS KvOdmaDocId::selectDoc() {
  KvOdmaMgr* manager = KvOdmaMgr::getMgr();
  if (!manager) return ODM_E_HANDLE;
  CString id;
  DWORD mode = 0;
  ODMSTATUS status = manager->selectDoc(id, mode);
  if (status == ODM_SUCCESS) {
    m_odmaId = id;
    m_mode = mode;
  } else {
    m_odmaId.Empty();
    m_mode = 0;
  }
  return status;
}

ODMSTATUS KvOdmaDocId::createDoc(const char* format) {
  KvOdmaMgr* manager = KvOdmaMgr::getMgr();
  if (!manager) return ODM_E_HANDLE;
  // A local copy, because the manager writes the workflow format into an empty text.
  CString text = format ? format : "";
  CString id;
  ODMSTATUS status = manager->newDoc(text, id);
  m_odmaId = status == ODM_SUCCESS ? id : CString();
  return status;
}

BOOL KvOdmaDocId::activate(WORD action) {
  KvOdmaMgr* manager = KvOdmaMgr::getMgr();
  return manager && manager->activate(*this, action) == ODM_SUCCESS;
}

int KvOdmaDocId::copyFromFileSystem(const char* path, KvOdmaDocId& target, const char* format) {
  if (!KvOdmaMgr::isOdmaInstalled()) return 1;
  CString text = format ? format : "";
  if (text.IsEmpty()) {
    CString name = path ? path : "";
    int slash = name.ReverseFind('\\');
    int dot = name.ReverseFind('.');
    // In "C:\a.b\memo" the last dot (4) lies before the last backslash (6), so it belongs to a
    // folder and no extension is taken; "C:\a.b\memo.txt" gives ".txt".
    if (dot > slash) text = name.Mid(dot);
    text += " " + KvOdmaMgr::getAppRegistryID();
  }
  ODMSTATUS status = target.createDoc(text);
  if (status != ODM_SUCCESS) return status;
  if (!target.checkOut()) return 1;
  // A failed copy checks the new document in unchanged and is no success.
  BOOL copied = copyFile(path, target.getLocation());
  BOOL checkedIn = target.checkIn(copied);
  return copied && checkedIn ? 0 : 1;
}

int KvOdmaDocId::makeCopy(KvOdmaDocId& target) {
  BOOL openedHere = FALSE;
  if (m_location.IsEmpty()) openedHere = openDoc(ODM_VIEWMODE);
  int result = copyFromFileSystem(m_location, target, getFormat());
  // Only a view opened by this call is closed; a document that was open before stays open.
  if (openedHere) closeDoc();
  return result;
}

BOOL KvOdmaDocId::copyToFileSystem(const char* targetPath) {
  BOOL openedHere = FALSE;
  if (m_location.IsEmpty()) {
    if (!openDoc(ODM_VIEWMODE)) return FALSE;
    openedHere = TRUE;
  }
  BOOL copied = copyFile(m_location, targetPath);
  if (openedHere) closeDoc();
  return copied;
}

void KvOdmaDocId::Serialize(CArchive& ar) {
  KvDocId::Serialize(ar);
  if (ar.IsStoring()) {
    m_version.Serialize(ar);
    ar << m_odmaId << m_location << m_mode << m_open;
    m_extra.archive(ar);
    return;
  }
  WORD stored = kvLoadVersion(ar, m_version);
  // Must read in the order written above; the extension blocks follow these fields.
  ar >> m_odmaId >> m_location >> m_mode >> m_open;
  kvLoadExtraBlocks(ar, m_version, stored, CLASS_VERSION, m_extra);
}
