// The exception family and the AfxThrow functions.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "afx/afx.h"

// Defines the exception classes, turns their causes into message text, and maps Win32 and errno
// codes onto file causes. The AfxThrow functions throw pointers, so a handler catches a pointer
// and finishes with Delete(). Message requests end in CopyMessage, except in the base class, which
// has no text; the file and archive classes first pick a format string by cause in CauseMessage. A
// file exception carries both the broad cause and the raw system code.
IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CResourceException, CException)
IMPLEMENT_DYNAMIC(CUserException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)
IMPLEMENT_DYNAMIC(COleException, CException)
IMPLEMENT_DYNAMIC(COleDispatchException, CException)

namespace {

// Sets the help context even when there is no buffer to fill. Text that is too long is cut and
// still returns TRUE: with nMaxError 5, "Out of memory." arrives as "Out " plus the terminator.
BOOL CopyMessage(LPCTSTR text, LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) {
  if (pnHelpContext != nullptr) *pnHelpContext = 0;
  if (lpszError == nullptr || nMaxError == 0) return FALSE;
  snprintf(lpszError, nMaxError, "%s", text);
  return TRUE;
}

// The message of a cause from its table (an unknown cause reads as the
// table's second entry, "generic"), with the file's name in it.
BOOL CauseMessage(const char* const* texts, int nTexts, int cause, const CString& strName, LPCTSTR lpszNoName,
                  LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) {
  // Keeps the index inside the table. With 15 texts, a cause of 15 or of -1 reads entry 1.
  if (cause < 0 || cause >= nTexts) cause = 1;
  CString text;
  // The chosen entry is used as the format string, so a table text may hold at most one %s and no
  // other conversion. An entry without %s just ignores the name.
  text.Format(texts[cause], strName.IsEmpty() ? lpszNoName : static_cast<LPCTSTR>(strName));
  return CopyMessage(text, lpszError, nMaxError, pnHelpContext);
}

}  // namespace

// An exception made on the stack or as a member is not auto-deleted; the
// AfxThrow functions allocate with new and set the flag.
CException::CException() : m_bAutoDelete(TRUE) {}
CException::CException(BOOL bAutoDelete) : m_bAutoDelete(bAutoDelete) {}
CException::~CException() = default;

// Handlers call this instead of delete, because an object built with FALSE is shared or owned
// elsewhere and must outlive the handler.
void CException::Delete() {
  if (m_bAutoDelete) delete this;
}

// The fallback for classes without a text of their own: it leaves an empty string rather than
// stale data, and FALSE tells the caller there is no message.
BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) {
  if (pnHelpContext != nullptr) *pnHelpContext = 0;
  if (lpszError != nullptr && nMaxError > 0) *lpszError = '\0';
  return FALSE;
}

BOOL CMemoryException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) {
  return CopyMessage("Out of memory.", lpszError, nMaxError, pnHelpContext);
}

BOOL CNotSupportedException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) {
  return CopyMessage("An unsupported operation was attempted.", lpszError, nMaxError, pnHelpContext);
}

BOOL CResourceException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) {
  return CopyMessage("A required resource was unavailable.", lpszError, nMaxError, pnHelpContext);
}

CFileException::CFileException(int cause, LONG lOsError, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName) {}

// Throws a fresh heap object holding the same values, so an exception filled in on the stack can
// be raised without its address leaving the function.
void CFileException::ThrowIfError() const {
  if (m_cause != none) AfxThrowFileException(m_cause, m_lOsError, m_strFileName);
}

BOOL CFileException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) {
  // The order must match the numeric values of the causes, since m_cause is the index. A new cause
  // needs its text at the same place, and the count passed below is taken from endOfFile as the
  // last one.
  static const char* const texts[] = {
      "No error occurred.",
      "An unspecified error occurred while accessing %s.",
      "%s was not found.",
      "%s contains an invalid path.",
      "%s could not be opened because there are too many open files.",
      "Access to %s was denied.",
      "An invalid file handle was associated with %s.",
      "%s could not be removed because it is the current directory.",
      "%s could not be created because the directory is full.",
      "Seek failed on %s.",
      "A hardware I/O error was reported while accessing %s.",
      "A sharing violation occurred while accessing %s.",
      "A locking violation occurred while accessing %s.",
      "Disk full while accessing %s.",
      "An attempt was made to access %s past its end.",
  };
  return CauseMessage(texts, endOfFile + 1, m_cause, m_strFileName, "an unnamed file", lpszError, nMaxError,
                      pnHelpContext);
}

// Several system codes share one cause: 5, 19, 80 and 183 all become accessDenied. A caller that
// must tell an existing file from a refused one has to look at m_lOsError, which keeps the
// original number. Codes not listed become generic.
int CFileException::OsErrorToException(LONG lOsError) {
  switch (lOsError) {
    case 0: return none;
    case 2: return fileNotFound;        // ERROR_FILE_NOT_FOUND
    case 3: return badPath;             // ERROR_PATH_NOT_FOUND
    case 4: return tooManyOpenFiles;    // ERROR_TOO_MANY_OPEN_FILES
    case 5: return accessDenied;        // ERROR_ACCESS_DENIED
    case 6: return invalidFile;         // ERROR_INVALID_HANDLE
    case 15: return badPath;            // ERROR_INVALID_DRIVE
    case 16: return removeCurrentDir;   // ERROR_CURRENT_DIRECTORY
    case 18: return directoryFull;      // ERROR_NO_MORE_FILES
    case 19: return accessDenied;       // ERROR_WRITE_PROTECT
    case 25: return badSeek;            // ERROR_SEEK
    case 29: return hardIO;             // ERROR_WRITE_FAULT
    case 30: return hardIO;             // ERROR_READ_FAULT
    case 32: return sharingViolation;   // ERROR_SHARING_VIOLATION
    case 33: return lockViolation;      // ERROR_LOCK_VIOLATION
    case 38: return endOfFile;          // ERROR_HANDLE_EOF
    case 39: return diskFull;           // ERROR_HANDLE_DISK_FULL
    case 80: return accessDenied;       // ERROR_FILE_EXISTS
    case 112: return diskFull;          // ERROR_DISK_FULL
    case 123: return badPath;           // ERROR_INVALID_NAME
    case 131: return badSeek;           // ERROR_NEGATIVE_SEEK
    case 161: return badPath;           // ERROR_BAD_PATHNAME
    case 183: return accessDenied;      // ERROR_ALREADY_EXISTS
    case 206: return badPath;           // ERROR_FILENAME_EXCED_RANGE
    default: return generic;
  }
}

// The errno counterpart of OsErrorToException, with the same causes as results, so handlers need
// not know which system reported the failure.
int CFileException::ErrnoToException(int nErrno) {
  switch (nErrno) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return badPath;
    case EMFILE:
    // The limit of one process and the limit of the whole system are reported alike.
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EEXIST:
    case EISDIR: return accessDenied;
    case EBADF: return invalidFile;
    case ESPIPE:
    // A seek to a negative offset fails with EINVAL, hence the seek cause; EINVAL from any other
    // call reads the same way.
    case EINVAL: return badSeek;
    case EIO: return hardIO;
    case ENOSPC:
    case EFBIG:
    case EDQUOT: return diskFull;
    case EBUSY: return sharingViolation;
    default: return generic;
  }
}

// Zero means success and returns normally, so a caller can pass a result code straight in.
void CFileException::ThrowOsError(LONG lOsError, LPCTSTR lpszFileName) {
  if (lOsError != 0) AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

// Here m_lOsError receives the errno value, not a Win32 code. The two numberings differ: access
// denied is 5 in Win32, while EACCES is 13.
void CFileException::ThrowErrno(int nErrno, LPCTSTR lpszFileName) {
  if (nErrno != 0) AfxThrowFileException(ErrnoToException(nErrno), nErrno, lpszFileName);
}

CArchiveException::CArchiveException(int cause, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_strFileName(lpszArchiveName) {}

BOOL CArchiveException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) {
  static const char* const texts[] = {
      "No error occurred.",
      "An unexpected error occurred while reading %s.",
      "An attempt was made to write to the reading %s.",
      "An unexpected end of file was encountered while reading %s.",
      "An attempt was made to read from the writing %s.",
      "%s has an invalid format.",
      "%s contained an unexpected object.",
      "%s contains an incorrect schema.",
  };
  return CauseMessage(texts, badSchema + 1, m_cause, m_strFileName, "an archive", lpszError, nMaxError,
                      pnHelpContext);
}

BOOL COleException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) {
  CString text;
  // The code is printed as eight hex digits, the usual way to write such values. The cast matters
  // because failure codes are negative as signed numbers: -2147467259 prints as 0x80004005.
  text.Format("An OLE error 0x%08X occurred.", static_cast<unsigned>(m_sc));
  return CopyMessage(text, lpszError, nMaxError, pnHelpContext);
}

COleDispatchException::COleDispatchException(LPCTSTR lpszDescription, UINT nHelpID, WORD wCode)
    : m_wCode(wCode), m_strDescription(lpszDescription), m_dwHelpContext(nHelpID) {}

BOOL COleDispatchException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) {
  // Null is passed for the help context because CopyMessage would set it to 0; the exception's own
  // value is stored on the next line, even if no text could be copied.
  BOOL ok = CopyMessage(m_strDescription, lpszError, nMaxError, nullptr);
  if (pnHelpContext != nullptr) *pnHelpContext = m_dwHelpContext;
  // An empty description counts as no message, although the buffer has then been set to an empty
  // string.
  return ok && !m_strDescription.IsEmpty();
}

// Memory may be exhausted: the memory exception is one preallocated object
// that Delete() leaves alone.
void AfxThrowMemoryException() {
  static CMemoryException* shared = new CMemoryException(FALSE);
  throw shared;
}
void AfxThrowNotSupportedException() { throw new CNotSupportedException; }
void AfxThrowResourceException() { throw new CResourceException; }
void AfxThrowUserException() { throw new CUserException; }

// The object comes from new and belongs to whoever catches it, and that handler releases it with
// Delete().
void AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName) {
  throw new CFileException(cause, lOsError, lpszFileName);
}

void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName) {
  throw new CArchiveException(cause, lpszArchiveName);
}

void AfxThrowOleException(SCODE sc) { throw new COleException(sc); }

// The parameter order differs from the constructor's, which takes the description first and the
// code last.
void AfxThrowOleDispatchException(WORD wCode, LPCTSTR lpszDescription, UINT nHelpID) {
  throw new COleDispatchException(lpszDescription, nHelpID, wCode);
}
