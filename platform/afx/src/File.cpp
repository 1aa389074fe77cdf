// CFile over the kernel's file handles. The kernel enforces share modes
// across processes; CFile maps its open flags onto CreateFileA and turns
// failures into CFileException with the Win32 error.
#include <cstdio>
#include <cstring>

#include "afx/afx.h"
#include "kernel/winbase.h"

namespace {

// Wraps a Win32 file handle: opening, moving, reading, writing, locking, and querying or setting a
// file's status. Open translates the flag bits into CreateFileA arguments and reports failure by
// return value, while most other operations throw a CFileException built from the last Win32
// error. m_hFile, m_bCloseOnDelete and m_strFileName change together: Open sets them, and Close
// and Abort reset them. Close can throw; Abort cannot, which suits the destructor and error
// handlers.
constexpr long long kFileTimeEpochSeconds = 11644473600LL;
// FILETIME counts units of 100 nanoseconds from 1601, while CTime counts seconds from 1970; the
// constant above is the distance between the two starts.
constexpr long long kFileTimeUnitsPerSecond = 10000000LL;

// Shifts to the 1601 start, scales, and splits the result into two halves. Time 0 becomes
// 116444736000000000 units, stored as high 0x019DB1DE and low 0xD53E8000.
FILETIME ToFileTime(const CTime& time) {
  unsigned long long units =
      static_cast<unsigned long long>(time.GetTime() + kFileTimeEpochSeconds) * kFileTimeUnitsPerSecond;
  return FILETIME{static_cast<DWORD>(units), static_cast<DWORD>(units >> 32)};
}

CTime FromFileTime(const FILETIME& ft) {
  // An all-zero FILETIME means the time is not recorded, so it becomes an empty CTime instead of a
  // date in 1601.
  if (ft.dwLowDateTime == 0 && ft.dwHighDateTime == 0) return CTime();
  return CTime(ft);
}

// Fills the name with the full Windows path of lpszFileName (the name as
// given when the kernel cannot make it full).
void FullPath(LPCTSTR lpszFileName, char (&szFull)[MAX_PATH]) {
  DWORD n = GetFullPathNameA(lpszFileName, MAX_PATH, szFull, nullptr);
  // On a short buffer the call returns the size it needs, so a result of MAX_PATH or more means
  // szFull holds no usable path. The fallback copy is cut to fit.
  if (n == 0 || n >= MAX_PATH) snprintf(szFull, MAX_PATH, "%s", lpszFileName);
}

[[noreturn]] void ThrowLastError(const CString& strFileName) {
  // Must be read before any other system call, which could replace the value.
  DWORD dwError = GetLastError();
  AfxThrowFileException(CFileException::OsErrorToException(static_cast<LONG>(dwError)),
                        static_cast<LONG>(dwError), strFileName);
}

}  // namespace

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {}

// A handle passed in stays the caller's: the destructor leaves it open, though an explicit Close
// or Abort does close it.
CFile::CFile(HANDLE hFile) : m_hFile(hFile), m_bCloseOnDelete(FALSE) {}

CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {
  CFileException e;
  if (!Open(lpszFileName, nOpenFlags, &e)) AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CFile::~CFile() {
  // Abort is used because Close can throw, and an exception must not leave a destructor.
  if (m_hFile != hFileNull && m_bCloseOnDelete) Abort();
}

// Close the object before opening it again, since the old handle is overwritten here without being
// closed. pError may be null when the caller needs only the result.
BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  m_bCloseOnDelete = FALSE;
  m_hFile = hFileNull;
  m_strFileName.Empty();
  auto fail = [&](int cause, LONG lOsError) {
    if (pError != nullptr) {
      pError->m_cause = cause;
      pError->m_lOsError = lOsError;
      pError->m_strFileName = lpszFileName;
    }
    return FALSE;
  };
  if (lpszFileName == nullptr || *lpszFileName == '\0') return fail(CFileException::badPath, 3);

  char szFull[MAX_PATH];
  FullPath(lpszFileName, szFull);
  m_strFileName = szFull;

  DWORD dwAccess;
  // The access mode is a value in the low two bits, not a set of flags, so it is compared whole; 3
  // matches no mode and is refused.
  switch (nOpenFlags & 3) {
    case modeRead: dwAccess = GENERIC_READ; break;
    case modeWrite: dwAccess = GENERIC_WRITE; break;
    case modeReadWrite: dwAccess = GENERIC_READ | GENERIC_WRITE; break;
    default: return fail(CFileException::generic, 87);
  }
  DWORD dwShare;
  // The share mode is likewise one value in its own bits. The deny modes are turned round into
  // what others may still do: denying writes leaves FILE_SHARE_READ.
  switch (nOpenFlags & 0x70) {
    case shareCompat:
    case shareExclusive: dwShare = 0; break;
    case shareDenyWrite: dwShare = FILE_SHARE_READ; break;
    case shareDenyRead: dwShare = FILE_SHARE_WRITE; break;
    case shareDenyNone: dwShare = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
    default: return fail(CFileException::generic, 87);
  }
  DWORD dwCreate = OPEN_EXISTING;
  // modeNoTruncate has an effect only together with modeCreate: an existing file then keeps its
  // contents, and a missing one is still created.
  if (nOpenFlags & modeCreate) dwCreate = (nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;

  SECURITY_ATTRIBUTES sa = {sizeof(SECURITY_ATTRIBUTES), nullptr, (nOpenFlags & modeNoInherit) ? FALSE : TRUE};
  HANDLE hFile = CreateFileA(lpszFileName, dwAccess, dwShare, &sa, dwCreate, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (hFile == INVALID_HANDLE_VALUE) {
    // Saved before anything else runs that might change the last error.
    LONG lOsError = static_cast<LONG>(GetLastError());
    m_strFileName.Empty();
    return fail(CFileException::OsErrorToException(lOsError), lOsError);
  }
  m_hFile = hFile;
  m_bCloseOnDelete = TRUE;
  return TRUE;
}

// The kernel has no way to duplicate a handle with a shared position.
CFile* CFile::Duplicate() const { AfxThrowNotSupportedException(); }

DWORD CFile::GetPosition() const {
  // 0xFFFFFFFF can be a real position as well as the failure value. Clearing the last error first
  // lets the test below tell them apart; Seek and GetLength do the same.
  SetLastError(0);
  DWORD dwPos = SetFilePointer(m_hFile, 0, nullptr, FILE_CURRENT);
  if (dwPos == INVALID_SET_FILE_POINTER && GetLastError() != 0) ThrowLastError(m_strFileName);
  return dwPos;
}

LONG CFile::Seek(LONG lOff, UINT nFrom) {
  if (nFrom > end) AfxThrowFileException(CFileException::badSeek, 87, m_strFileName);
  SetLastError(0);
  // nFrom goes to the system as it is, so begin, current and end must keep the values of the
  // matching FILE_ constants.
  DWORD dwNew = SetFilePointer(m_hFile, lOff, nullptr, nFrom);
  if (dwNew == INVALID_SET_FILE_POINTER && GetLastError() != 0) ThrowLastError(m_strFileName);
  return static_cast<LONG>(dwNew);
}

void CFile::SetLength(DWORD dwNewLen) {
  // SetEndOfFile cuts or extends at the file pointer, so the pointer moves first and stays at the
  // new end afterwards.
  Seek(static_cast<LONG>(dwNewLen), begin);
  if (!SetEndOfFile(m_hFile)) ThrowLastError(m_strFileName);
}

DWORD CFile::GetLength() const {
  SetLastError(0);
  DWORD dwLen = GetFileSize(m_hFile, nullptr);
  if (dwLen == INVALID_FILE_SIZE && GetLastError() != 0) ThrowLastError(m_strFileName);
  return dwLen;
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
  if (nCount == 0) return 0;
  DWORD dwRead = 0;
  if (!ReadFile(m_hFile, lpBuf, nCount, &dwRead, nullptr)) ThrowLastError(m_strFileName);
  // May be less than nCount near the end of the file, and 0 at the end; neither is an error.
  return dwRead;
}

void CFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  DWORD dwWritten = 0;
  if (!WriteFile(m_hFile, lpBuf, nCount, &dwWritten, nullptr)) ThrowLastError(m_strFileName);
  // A write that succeeds but stores fewer bytes than asked is treated as a full disk.
  if (dwWritten != nCount) AfxThrowFileException(CFileException::diskFull, 112, m_strFileName);
}

void CFile::LockRange(DWORD dwPos, DWORD dwCount) {
  if (!LockFile(m_hFile, dwPos, 0, dwCount, 0)) ThrowLastError(m_strFileName);
}

void CFile::UnlockRange(DWORD dwPos, DWORD dwCount) {
  if (!UnlockFile(m_hFile, dwPos, 0, dwCount, 0)) ThrowLastError(m_strFileName);
}

void CFile::Flush() {
  if (m_hFile == hFileNull) return;
  if (!FlushFileBuffers(m_hFile)) ThrowLastError(m_strFileName);
}

void CFile::Close() {
  BOOL bError = FALSE;
  if (m_hFile != hFileNull) bError = !CloseHandle(m_hFile);
  // The members are reset before any throw, so a failed close still leaves the object closed and
  // the destructor does not close the handle again.
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  CString strFileName = m_strFileName;
  m_strFileName.Empty();
  if (bError) ThrowLastError(strFileName);
}

// A file on disk lends no memory: its archives read and write through their
// own buffers.
UINT CFile::GetBufferPtr(UINT, UINT, void**, void**) { return 0; }

void CFile::Abort() {
  if (m_hFile != hFileNull) CloseHandle(m_hFile);
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  m_strFileName.Empty();
}

BOOL CFile::GetStatus(CFileStatus& rStatus) const {
  rStatus = CFileStatus{};
  snprintf(rStatus.m_szFullName, MAX_PATH, "%s", static_cast<LPCTSTR>(m_strFileName));
  if (m_hFile == hFileNull) return FALSE;
  FILETIME ftCreate, ftAccess, ftWrite;
  if (!GetFileTime(m_hFile, &ftCreate, &ftAccess, &ftWrite)) return FALSE;
  rStatus.m_ctime = FromFileTime(ftCreate);
  rStatus.m_atime = FromFileTime(ftAccess);
  rStatus.m_mtime = FromFileTime(ftWrite);
  DWORD dwSize = GetFileSize(m_hFile, nullptr);
  if (dwSize == INVALID_FILE_SIZE) return FALSE;
  rStatus.m_size = static_cast<LONG>(dwSize);
  DWORD dwAttributes = m_strFileName.IsEmpty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(m_strFileName);
  // The NORMAL bit is dropped so that a file without special attributes reads as 0, and SetStatus
  // turns 0 back into NORMAL. A file that is read-only and archived keeps 0x21.
  rStatus.m_attribute = dwAttributes == INVALID_FILE_ATTRIBUTES
                            ? 0
                            : static_cast<BYTE>(dwAttributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
  return TRUE;
}

BOOL CFile::GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus) {
  rStatus = CFileStatus{};
  if (lpszFileName == nullptr) return FALSE;
  FullPath(lpszFileName, rStatus.m_szFullName);
  WIN32_FIND_DATAA fd;
  // Reads the directory entry without opening the file, so it also works on a file another process
  // holds exclusively.
  HANDLE hFind = FindFirstFileA(lpszFileName, &fd);
  if (hFind == INVALID_HANDLE_VALUE) return FALSE;
  FindClose(hFind);
  rStatus.m_attribute = static_cast<BYTE>(fd.dwFileAttributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
  rStatus.m_size = static_cast<LONG>(fd.nFileSizeLow);
  rStatus.m_ctime = FromFileTime(fd.ftCreationTime);
  rStatus.m_atime = FromFileTime(fd.ftLastAccessTime);
  rStatus.m_mtime = FromFileTime(fd.ftLastWriteTime);
  return TRUE;
}

void CFile::SetStatus(LPCTSTR lpszFileName, const CFileStatus& status) {
  DWORD dwAttributes = GetFileAttributesA(lpszFileName);
  if (dwAttributes == INVALID_FILE_ATTRIBUTES) ThrowLastError(lpszFileName);
  // Times first: a read-only attribute would refuse the open.
  if (status.m_mtime.GetTime() != 0) {
    if (dwAttributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesA(lpszFileName, dwAttributes & ~FILE_ATTRIBUTE_READONLY);
    HANDLE hFile = CreateFileA(lpszFileName, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) ThrowLastError(lpszFileName);
    FILETIME ftWrite = ToFileTime(status.m_mtime);
    // Without an access time the modification time serves for both. The creation time is passed as
    // null and does not change.
    FILETIME ftAccess = ToFileTime(status.m_atime.GetTime() != 0 ? status.m_atime : status.m_mtime);
    BOOL bOk = SetFileTime(hFile, nullptr, &ftAccess, &ftWrite);
    // Kept aside because CloseHandle may replace the last error before it is reported.
    DWORD dwError = GetLastError();
    CloseHandle(hFile);
    if (!bOk) {
      SetLastError(dwError);
      ThrowLastError(lpszFileName);
    }
  }
  if (!SetFileAttributesA(lpszFileName, status.m_attribute == 0 ? FILE_ATTRIBUTE_NORMAL : status.m_attribute))
    ThrowLastError(lpszFileName);
}

void CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName) {
  // A failure is reported under the old name, even when the new name is the cause.
  if (!MoveFileA(lpszOldName, lpszNewName)) ThrowLastError(lpszOldName);
}

void CFile::Remove(LPCTSTR lpszFileName) {
  if (!DeleteFileA(lpszFileName)) ThrowLastError(lpszFileName);
}
