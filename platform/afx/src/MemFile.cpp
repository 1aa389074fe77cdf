// CMemFile: a file in memory that grows as it is written.
#include <cstdlib>
#include <cstring>

#include "afx/afx.h"

// Keeps a file's content in one memory block described by a position, a length and a capacity.
// Write and SetLength call GrowFile when the capacity is too small, and GrowFile gets its memory
// through Alloc and Realloc. GetBufferPtr lets a caller work directly in the block instead of
// copying through Read and Write. A grow size of 0 marks a fixed buffer that may not grow, and
// m_bAutoDelete tells whether Close frees the block. Attach takes in a caller's buffer, and Detach
// hands the current one out.
IMPLEMENT_DYNAMIC(CMemFile, CFile)

CMemFile::CMemFile(UINT nGrowBytes)
    : m_nGrowBytes(nGrowBytes == 0 ? 1024 : nGrowBytes),
      m_nPosition(0),
      m_nBufferSize(0),
      m_nFileSize(0),
      m_lpBuffer(nullptr),
      m_bAutoDelete(TRUE) {}

// Delegates to the other constructor first, because Attach tests m_lpBuffer and needs it to be
// null by then.
CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) : CMemFile() {
  Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile() {
  if (m_lpBuffer != nullptr) Close();
}

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) {
  if (m_lpBuffer != nullptr) Close();
  m_nGrowBytes = nGrowBytes;
  m_nPosition = 0;
  m_nBufferSize = nBufferSize;
  // A fixed buffer holds data to read; a growable one starts empty.
  m_nFileSize = nGrowBytes == 0 ? nBufferSize : 0;
  m_lpBuffer = lpBuffer;
  // The buffer stays the caller's: Close will forget it without freeing it.
  m_bAutoDelete = FALSE;
}

// The block passes to the caller, who must take the length before this call, since it is reset
// here.
BYTE* CMemFile::Detach() {
  BYTE* lpBuffer = m_lpBuffer;
  m_lpBuffer = nullptr;
  m_nFileSize = 0;
  m_nBufferSize = 0;
  m_nPosition = 0;
  m_bAutoDelete = TRUE;
  // Left at 0, the grow size would make the now empty file refuse its first write.
  if (m_nGrowBytes == 0) m_nGrowBytes = 1024;
  return lpBuffer;
}

// These three belong together: Close gives to Free what Alloc or Realloc returned.
BYTE* CMemFile::Alloc(DWORD nBytes) { return static_cast<BYTE*>(malloc(nBytes)); }
BYTE* CMemFile::Realloc(BYTE* lpMem, DWORD nBytes) { return static_cast<BYTE*>(realloc(lpMem, nBytes)); }
void CMemFile::Free(BYTE* lpMem) { free(lpMem); }

void CMemFile::GrowFile(DWORD dwNewLen) {
  if (dwNewLen <= m_nBufferSize) return;
  if (m_nGrowBytes == 0) AfxThrowMemoryException();  // fixed buffer
  // Whole multiples of the grow size, at least doubling so that writing a
  // large file stays linear.
  unsigned long long nNew = m_nBufferSize;
  // With no buffer yet, a grow size of 1024 and 5000 bytes wanted, this starts at 1024 and doubles
  // to 8192. The 64-bit type keeps the doubling from wrapping around.
  if (nNew < m_nGrowBytes) nNew = m_nGrowBytes;
  while (nNew < dwNewLen) nNew *= 2;
  nNew = (nNew + m_nGrowBytes - 1) / m_nGrowBytes * m_nGrowBytes;
  // A rounded size that no longer fits a DWORD falls back to exactly what was asked for.
  if (nNew > 0xFFFFFFFFull) nNew = dwNewLen;
  BYTE* lpNew = m_lpBuffer == nullptr ? Alloc(static_cast<DWORD>(nNew))
                                      : Realloc(m_lpBuffer, static_cast<DWORD>(nNew));
  // A failed realloc leaves the old block alone, and the members are not yet changed, so the
  // content survives the exception.
  if (lpNew == nullptr) AfxThrowMemoryException();
  m_lpBuffer = lpNew;
  m_nBufferSize = static_cast<DWORD>(nNew);
}

DWORD CMemFile::GetPosition() const { return m_nPosition; }
DWORD CMemFile::GetLength() const { return m_nFileSize; }

// The position may go past the end without changing the length; a later write fills the gap. With
// a length of 10, an offset of -4 from the end gives 6, while -11 throws and leaves the position
// as it was.
LONG CMemFile::Seek(LONG lOff, UINT nFrom) {
  long long nNew;
  switch (nFrom) {
    case begin: nNew = lOff; break;
    case current: nNew = static_cast<long long>(m_nPosition) + lOff; break;
    case end: nNew = static_cast<long long>(m_nFileSize) + lOff; break;
    default: AfxThrowFileException(CFileException::badSeek, -1, m_strFileName);
  }
  if (nNew < 0 || nNew > 0x7FFFFFFF) AfxThrowFileException(CFileException::badSeek, -1, m_strFileName);
  m_nPosition = static_cast<DWORD>(nNew);
  return static_cast<LONG>(m_nPosition);
}

void CMemFile::SetLength(DWORD dwNewLen) {
  if (dwNewLen > m_nBufferSize) GrowFile(dwNewLen);
  // The bytes past the length can be left over from before a shrink, so they are cleared before
  // they become part of the file.
  if (dwNewLen > m_nFileSize) memset(m_lpBuffer + m_nFileSize, 0, dwNewLen - m_nFileSize);
  m_nFileSize = dwNewLen;
  if (m_nPosition > dwNewLen) m_nPosition = dwNewLen;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount) {
  // Seek can leave the position past the end; without this test the unsigned subtraction below
  // would wrap to a huge count.
  if (m_nPosition >= m_nFileSize || nCount == 0) return 0;
  UINT nRead = m_nFileSize - m_nPosition;
  if (nRead > nCount) nRead = nCount;
  memcpy(lpBuf, m_lpBuffer + m_nPosition, nRead);
  m_nPosition += nRead;
  return nRead;
}

void CMemFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  unsigned long long nEnd = static_cast<unsigned long long>(m_nPosition) + nCount;
  // The same limit as in Seek, checked before anything changes.
  if (nEnd > 0x7FFFFFFF) AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
  if (nEnd > m_nBufferSize) GrowFile(static_cast<DWORD>(nEnd));
  // Writing beyond the end (after a seek) leaves zeros in the gap.
  if (m_nPosition > m_nFileSize) memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
  memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
  m_nPosition = static_cast<DWORD>(nEnd);
  if (m_nPosition > m_nFileSize) m_nFileSize = m_nPosition;
}

void CMemFile::LockRange(DWORD, DWORD) { AfxThrowNotSupportedException(); }
void CMemFile::UnlockRange(DWORD, DWORD) { AfxThrowNotSupportedException(); }
void CMemFile::Flush() {}

void CMemFile::Close() {
  m_nGrowBytes = m_nGrowBytes == 0 ? 1024 : m_nGrowBytes;
  m_nPosition = 0;
  m_nBufferSize = 0;
  m_nFileSize = 0;
  // Must come before the two resets below, which lose the pointer and who owns it.
  if (m_lpBuffer != nullptr && m_bAutoDelete) Free(m_lpBuffer);
  m_lpBuffer = nullptr;
  m_bAutoDelete = TRUE;
}

void CMemFile::Abort() { Close(); }

CFile* CMemFile::Duplicate() const { AfxThrowNotSupportedException(); }

// To write directly, a caller asks for room with bufferWrite, fills it and reports the bytes used
// with bufferCommit; only the commit moves the position and the length. bufferRead moves the
// position at once. The pointers hold until the block next grows or is released.
UINT CMemFile::GetBufferPtr(UINT nCommand, UINT nCount, void** ppBufStart, void** ppBufMax) {
  switch (nCommand) {
    case bufferCheck:
      return bufferDirect;
    case bufferCommit: {
      if (nCount == 0) return 0;
      unsigned long long nEnd = static_cast<unsigned long long>(m_nPosition) + nCount;
      if (nEnd > m_nBufferSize) AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
      // Written beyond the end (after a seek): the gap holds zeros, as Write leaves it.
      if (m_nPosition > m_nFileSize) memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
      m_nPosition = static_cast<DWORD>(nEnd);
      if (m_nPosition > m_nFileSize) m_nFileSize = m_nPosition;
      return 0;
    }
    case bufferRead: {
      if (ppBufStart == nullptr || ppBufMax == nullptr) return 0;
      DWORD nLeft = m_nPosition < m_nFileSize ? m_nFileSize - m_nPosition : 0;
      if (nCount > nLeft) nCount = nLeft;
      *ppBufStart = m_lpBuffer + m_nPosition;
      *ppBufMax = m_lpBuffer + m_nPosition + nCount;
      m_nPosition += nCount;
      return nCount;
    }
    case bufferWrite: {
      if (ppBufStart == nullptr || ppBufMax == nullptr) return 0;
      unsigned long long nEnd = static_cast<unsigned long long>(m_nPosition) + nCount;
      if (nEnd > 0x7FFFFFFF) AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
      // A file on the caller's fixed buffer offers what is left of it.
      if (nEnd > m_nBufferSize && m_nGrowBytes != 0) GrowFile(static_cast<DWORD>(nEnd));
      // With a fixed buffer of 100 bytes and the position at 90, a request for 20 is cut to 10. A
      // position already past the buffer gets an empty range and 0.
      if (nEnd > m_nBufferSize) nEnd = m_nBufferSize > m_nPosition ? m_nBufferSize : m_nPosition;
      *ppBufStart = m_lpBuffer + m_nPosition;
      *ppBufMax = m_lpBuffer + nEnd;
      return static_cast<UINT>(nEnd - m_nPosition);
    }
    default:
      return 0;
  }
}
