// The exception family. Exceptions are thrown by pointer and caught as
// CException*; the catcher calls Delete(), which frees the object only when it
// was allocated for throwing (m_bAutoDelete).
#pragma once

#include "afx/afxobject.h"
#include "afx/afxstr.h"

// Each kind of failure is a class of its own, so a handler picks failures by pointer type and then
// reads the details, such as a cause or status code, from the object. Text is made on demand:
// classes override GetErrorMessage to turn their data into a description. The AfxThrow functions
// at the end are the usual way to raise them, and the macros after those wrap plain C++ handlers.
class CException : public CObject {
  DECLARE_DYNAMIC(CException)
 public:
  CException();
  explicit CException(BOOL bAutoDelete);
  ~CException() override;

  void Delete();
  // Copies a description of the error into the buffer (always terminated);
  // FALSE when there is no description.
  virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr);
  // Shows the error message (or string nMessageID when there is none) in a
  // message box; answers the button pressed.
  virtual int ReportError(UINT nType = 0, UINT nMessageID = 0);

  BOOL m_bAutoDelete;
};

class CMemoryException : public CException {
  DECLARE_DYNAMIC(CMemoryException)
 public:
  CMemoryException() = default;
  explicit CMemoryException(BOOL bAutoDelete) : CException(bAutoDelete) {}
  BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) override;
};

class CNotSupportedException : public CException {
  DECLARE_DYNAMIC(CNotSupportedException)
 public:
  CNotSupportedException() = default;
  explicit CNotSupportedException(BOOL bAutoDelete) : CException(bAutoDelete) {}
  BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) override;
};

class CResourceException : public CException {
  DECLARE_DYNAMIC(CResourceException)
 public:
  CResourceException() = default;
  explicit CResourceException(BOOL bAutoDelete) : CException(bAutoDelete) {}
  BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) override;
};

// Has no GetErrorMessage of its own, so the base class's answer applies.
class CUserException : public CException {
  DECLARE_DYNAMIC(CUserException)
 public:
  CUserException() = default;
  explicit CUserException(BOOL bAutoDelete) : CException(bAutoDelete) {}
};

class CFileException : public CException {
  DECLARE_DYNAMIC(CFileException)
 public:
  // A cause has meaning only with its class: 3 is badPath here but endOfFile in CArchiveException,
  // whose own list differs.
  enum {
    none = 0,
    generic = 1,
    fileNotFound = 2,
    badPath = 3,
    tooManyOpenFiles = 4,
    accessDenied = 5,
    invalidFile = 6,
    removeCurrentDir = 7,
    directoryFull = 8,
    badSeek = 9,
    hardIO = 10,
    sharingViolation = 11,
    lockViolation = 12,
    diskFull = 13,
    endOfFile = 14,
  };

  explicit CFileException(int cause = none, LONG lOsError = -1, LPCTSTR lpszArchiveName = nullptr);

  void ThrowIfError() const;
  BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) override;

  // Win32 error code -> cause.
  static int OsErrorToException(LONG lOsError);
  // C errno value -> cause.
  static int ErrnoToException(int nErrno);
  // Unlike the AfxThrow functions, these two are not marked noreturn, so the compiler assumes that
  // control may come back to the caller.
  static void ThrowOsError(LONG lOsError, LPCTSTR lpszFileName = nullptr);
  static void ThrowErrno(int nErrno, LPCTSTR lpszFileName = nullptr);

  int m_cause;
  LONG m_lOsError;
  CString m_strFileName;
};

class CArchiveException : public CException {
  DECLARE_DYNAMIC(CArchiveException)
 public:
  enum {
    none = 0,
    generic = 1,
    readOnly = 2,
    endOfFile = 3,
    writeOnly = 4,
    badIndex = 5,
    badClass = 6,
    badSchema = 7,
  };

  explicit CArchiveException(int cause = none, LPCTSTR lpszArchiveName = nullptr);
  BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) override;

  int m_cause;
  CString m_strFileName;
};

typedef LONG SCODE;

class COleException : public CException {
  DECLARE_DYNAMIC(COleException)
 public:
  COleException() = default;
  // The single argument is the status code, not the auto-delete flag that CMemoryException and its
  // like take: passing TRUE would store 1 in m_sc.
  explicit COleException(SCODE sc) : m_sc(sc) {}
  BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) override;

  SCODE m_sc = 0;
};

class COleDispatchException : public CException {
  DECLARE_DYNAMIC(COleDispatchException)
 public:
  COleDispatchException(LPCTSTR lpszDescription, UINT nHelpID, WORD wCode);
  BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) override;

  // This and m_dwHelpContext have no initialiser, so every constructor must set them.
  WORD m_wCode;
  SCODE m_scError = 0;
  CString m_strSource;
  CString m_strDescription;
  CString m_strHelpFile;
  DWORD m_dwHelpContext;
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowResourceException();
[[noreturn]] void AfxThrowUserException();
[[noreturn]] void AfxThrowFileException(int cause, LONG lOsError = -1, LPCTSTR lpszFileName = nullptr);
[[noreturn]] void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName = nullptr);
[[noreturn]] void AfxThrowOleException(SCODE sc);
// The code comes first here but last in the COleDispatchException constructor.
[[noreturn]] void AfxThrowOleDispatchException(WORD wCode, LPCTSTR lpszDescription, UINT nHelpID = 0);

// The original's exception macros, over C++ try/catch.
#define TRY try
// Handlers are tried in order, so derived classes must precede their bases: after
// CATCH(CException, e), an AND_CATCH(CFileException, e) never runs. The macros don't free e; a
// handler that ends the exception calls Delete itself.
#define CATCH(class_name, e) catch (class_name * e)
#define AND_CATCH(class_name, e) catch (class_name * e)
// Matches only pointers to CException and its descendants; a std::exception passes through.
#define CATCH_ALL(e) catch (CException * e)
#define AND_CATCH_ALL(e) catch (CException * e)
#define END_CATCH
#define END_CATCH_ALL
// Throws with the static type of e: a CFileException held as CException* no longer matches
// CATCH(CFileException, e).
#define THROW(e) throw e
// Rethrows the current exception with its original type, so the handler must not Delete it first.
// Outside a handler it terminates the program.
#define THROW_LAST() throw
