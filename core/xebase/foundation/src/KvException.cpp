/*
 * Carries an error's place, code and texts in exception objects and turns them into messages.
 * KvException fills the fields and composes the texts; KvGenericException also takes over a caught
 * exception of another kind by assignment, mapping its class and cause to a class id and code of
 * the library. The generic object can be used again, so both throwError and the assignment reset
 * what an earlier error left in it.
 */
#include "xebase/foundation/KvException.h"

#include <cstdio>

#include "xebase/foundation/KvErrorText.h"

// The run-time class data made here is what the IsKindOf test in KvGenericException::operator=
// relies on to recognise the library's own exceptions.
IMPLEMENT_DYNAMIC(KvException, CException)
IMPLEMENT_DYNAMIC(KvGenericException, KvException)
IMPLEMENT_DYNAMIC(KvRegistryException, KvException)
IMPLEMENT_DYNAMIC(KvArchVersionException, KvException)
IMPLEMENT_DYNAMIC(KvTwayGraveMarkerException, KvException)

// ---- KvException

KvException::KvException(BOOL autoDelete, LONG code, BOOL showToUser)
    : CException(autoDelete), KvErrorTuple(code, showToUser) {}

KvException::~KvException() = default;

// This version only records the error; it does not raise the exception itself.
void KvException::throwError(const char* file, int line, LONG code, BOOL showToUser,
                             const char* extra) {
  fill(file, line, code, showToUser, extra);
}

CString KvException::getErrorTuple() {
  return kvErrorTuple(217, getErrorClassID(), getErrorCode());
}

// The text is the tuple, the message for the code, a line break and the extra text; without extra
// text it ends in the line break.
CString KvException::getErrorString() {
  CString text = getErrorTuple();
  text += kvErrorMessage(getErrorCode());
  text += "\n";
  text += getExtraMsg();
  return text;
}

CString KvException::getFileName() { return m_sourceFile; }
int KvException::getLineNumber() { return m_line; }
LONG KvException::getErrorCode() { return m_errorCode; }
BOOL KvException::getShowToUser() { return m_showToUser; }
void KvException::setShowToUser(BOOL show) { m_showToUser = show; }
CString KvException::getExtraMsg() { return m_extraMsg; }
BYTE KvException::getErrorClassID() { return KVCLASS_EXCEPTION; }

CString KvException::getErrorClass() { return kvErrorClassText(getErrorClassID()); }
CString KvException::getFileAndLine() { return fileAndLine(); }

// Unlike getErrorString this leaves out the tuple. The result is cut to the buffer and always
// terminated: a buffer of 10 keeps at most 9 characters.
BOOL KvException::GetErrorMessage(LPTSTR error, UINT maxError, UINT* helpContext) {
  if (helpContext) *helpContext = 0;
  if (!error || maxError == 0) return FALSE;
  CString message = kvErrorMessage(getErrorCode());
  CString extra = getExtraMsg();
  if (!extra.IsEmpty()) {
    message += "\n";
    message += extra;
  }
  std::snprintf(error, maxError, "%s", static_cast<const char*>(message));
  return TRUE;
}

// ---- KvGenericException

KvGenericException::KvGenericException(LONG code, BOOL showToUser)
    : KvThrownException(FALSE, code, showToUser) {}

void KvGenericException::throwError(const char* file, int line, LONG code, BOOL showToUser,
                                    const char* extra) {
  // The class id and description are reset before the error is passed on, because getErrorString
  // would otherwise still answer the description of an exception wrapped earlier.
  m_errorClassID = KVCLASS_GENERIC;
  m_wrappedDescription = "";
  KvThrownException::throwError(file, line, code, showToUser, extra);
}

CString KvGenericException::getErrorString() {
  // The description of a wrapped OLE exception replaces the whole text, tuple included.
  if (!m_wrappedDescription.isEmpty()) return m_wrappedDescription.getString();
  return KvException::getErrorString();
}

namespace {

// Code of a wrapped exception with a cause number: base + cause inside the
// known range, else the range's generic code.
LONG codeByCause(int cause, int lastCause, LONG base, LONG otherwise) {
  return (cause >= 0 && cause <= lastCause) ? base + cause : otherwise;
}

}  // namespace

// Null leaves the object unchanged. The source is only read, never deleted, so whoever caught it
// still has to dispose of it.
KvGenericException& KvGenericException::operator=(CException* source) {
  if (!source) return *this;
  if (source->IsKindOf(RUNTIME_CLASS(KvException))) {
    KvException* kv = static_cast<KvException*>(source);
    m_sourceFile = kv->getFileName();
    m_line = kv->getLineNumber();
    m_errorCode = kv->getErrorCode();
    m_showToUser = kv->getShowToUser();
    m_extraMsg = kv->getExtraMsg();
    m_errorClassID = kv->getErrorClassID();
    m_wrappedDescription = "";
    return *this;
  }
  // A foreign exception brings no source place or extra text, so those of the previous error are
  // cleared; it is marked to be shown to the user.
  m_sourceFile.Empty();
  m_extraMsg.Empty();
  m_wrappedDescription = "";
  m_line = 0;
  m_showToUser = TRUE;
  if (source->IsKindOf(RUNTIME_CLASS(CMemoryException))) {
    m_errorClassID = KVCLASS_WRAPPED_MEMORY;
    m_errorCode = KVERR_NO_MEMORY;
  } else if (source->IsKindOf(RUNTIME_CLASS(CFileException))) {
    int cause = static_cast<CFileException*>(source)->m_cause;
    m_errorClassID = KVCLASS_WRAPPED_FILE;
    // endOfFile comes after diskFull in the cause numbers, outside the range codeByCause accepts,
    // so it needs its own code. A cause inside the range is added to the base: accessDenied, 5,
    // gives KVERR_FILE_BASE + 5.
    m_errorCode = cause == CFileException::endOfFile
                      ? KVERR_FILE_EOF
                      : codeByCause(cause, CFileException::diskFull, KVERR_FILE_BASE,
                                    KVERR_FILE_BASE + CFileException::generic);
  } else if (source->IsKindOf(RUNTIME_CLASS(CArchiveException))) {
    int cause = static_cast<CArchiveException*>(source)->m_cause;
    m_errorClassID = KVCLASS_WRAPPED_ARCHIVE;
    m_errorCode = codeByCause(cause, CArchiveException::badSchema, KVERR_ARCHIVE_BASE,
                              KVERR_ARCHIVE_BASE + CArchiveException::generic);
  } else if (source->IsKindOf(RUNTIME_CLASS(CNotSupportedException))) {
    m_errorClassID = KVCLASS_WRAPPED_NOT_SUPPORTED;
    m_errorCode = KVERR_NOT_SUPPORTED;
  } else if (source->IsKindOf(RUNTIME_CLASS(CResourceException))) {
    m_errorClassID = KVCLASS_WRAPPED_RESOURCE;
    m_errorCode = KVERR_RESOURCE;
  } else if (source->IsKindOf(RUNTIME_CLASS(CUserException))) {
    m_errorClassID = KVCLASS_WRAPPED_USER;
    m_errorCode = KVERR_OTHER;
  } else if (source->IsKindOf(RUNTIME_CLASS(COleDispatchException))) {
    m_errorClassID = KVCLASS_WRAPPED_OLE_DISPATCH;
    m_errorCode = KVERR_OTHER;
    m_wrappedDescription = static_cast<COleDispatchException*>(source)->m_strDescription;
  } else if (source->IsKindOf(RUNTIME_CLASS(COleException))) {
    m_errorClassID = KVCLASS_WRAPPED_OLE;
    m_errorCode = KVERR_OTHER;
    // The status is signed, and failures are negative. Going through ULONG first keeps it at 32
    // bits where long is wider: 0x80004005 prints as 2147500037.
    m_wrappedDescription.printf("Error code %lu",
        static_cast<unsigned long>(static_cast<ULONG>(static_cast<COleException*>(source)->m_sc)));
  } else {
    m_errorClassID = KVCLASS_WRAPPED_OTHER;
    m_errorCode = KVERR_OTHER;
  }
  return *this;
}
