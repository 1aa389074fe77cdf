// CFile before the kernel's file API is linked in: every handle operation
// reports an unsupported operation.
#include "afx/afx.h"

// Gives CFile a full set of members without any file access behind them: most throw the
// not-supported exception, Open and both GetStatus forms return FALSE, and Abort, Flush and Close
// do nothing.
CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {}
CFile::CFile(HANDLE hFile) : m_hFile(hFile), m_bCloseOnDelete(FALSE) {}
// Throws out of the constructor, so no object comes to exist and its destructor does not run.
CFile::CFile(LPCTSTR, UINT) : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) { AfxThrowNotSupportedException(); }
CFile::~CFile() = default;
// Fails by return value alone; the CFileException argument is not filled in.
BOOL CFile::Open(LPCTSTR, UINT, CFileException*) { return FALSE; }
// No return statement is needed in the members that throw, since control does not come back.
CFile* CFile::Duplicate() const { AfxThrowNotSupportedException(); }
DWORD CFile::GetPosition() const { AfxThrowNotSupportedException(); }
LONG CFile::Seek(LONG, UINT) { AfxThrowNotSupportedException(); }
void CFile::SetLength(DWORD) { AfxThrowNotSupportedException(); }
DWORD CFile::GetLength() const { AfxThrowNotSupportedException(); }
UINT CFile::Read(void*, UINT) { AfxThrowNotSupportedException(); }
void CFile::Write(const void*, UINT) { AfxThrowNotSupportedException(); }
void CFile::LockRange(DWORD, DWORD) { AfxThrowNotSupportedException(); }
void CFile::UnlockRange(DWORD, DWORD) { AfxThrowNotSupportedException(); }
void CFile::Abort() {}
void CFile::Flush() {}
void CFile::Close() {}
BOOL CFile::GetStatus(CFileStatus&) const { return FALSE; }
BOOL CFile::GetStatus(LPCTSTR, CFileStatus&) { return FALSE; }
void CFile::SetStatus(LPCTSTR, const CFileStatus&) { AfxThrowNotSupportedException(); }
void CFile::Rename(LPCTSTR, LPCTSTR) { AfxThrowNotSupportedException(); }
void CFile::Remove(LPCTSTR) { AfxThrowNotSupportedException(); }
