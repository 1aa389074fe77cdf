// CArchive buffering, raw bytes, counts, strings and text lines.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "afx/afx.h"
#include "kernel/utf.h"
#include "ArchiveMaps.h"
#include "TextLine.h"

namespace {

// The smallest buffer an archive works with; the constructor raises smaller requests to it.
constexpr int kMinBufSize = 64;

}  // namespace

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf)
    : m_pDocument(nullptr),
      m_pFile(pFile),
      m_nMode(nMode),
      m_nObjectSchema(static_cast<UINT>(-1)),
      m_nDepth(0),
      m_pStackLimit(nullptr),
      m_bUserBuf(lpBuf != nullptr),
      m_bDirectBuffer(FALSE),
      m_nBufSize(nBufSize),
      m_pMaps(nullptr) {
  if (pFile == nullptr) AfxThrowArchiveException(CArchiveException::generic);
  // Kept as a copy because m_pFile becomes null on Close, while exceptions thrown later still need
  // the name.
  m_strFileName = pFile->GetFilePath();
  // A caller's buffer below the minimum is ignored: for a request of 32 bytes the flag is cleared,
  // m_nBufSize becomes 64 and the memory is allocated below. The test must come before the size is
  // raised, or 64 bytes would be assumed in a 32-byte block.
  if (m_bUserBuf && m_nBufSize < kMinBufSize) m_bUserBuf = FALSE;
  if (m_nBufSize < kMinBufSize) m_nBufSize = kMinBufSize;
  if (pFile->GetBufferPtr(CFile::bufferCheck) & CFile::bufferDirect) {
    // The file's memory is the buffer: parts of it are taken as needed, so
    // nothing is copied twice.
    m_bDirectBuffer = TRUE;
    m_bUserBuf = FALSE;
    // With all three pointers equal, the first read or write finds nothing available and asks the
    // file for a window.
    m_lpBufStart = m_lpBufCur = m_lpBufMax = nullptr;
    return;
  }
  if (m_bUserBuf) {
    m_lpBufStart = static_cast<BYTE*>(lpBuf);
  } else {
    m_lpBufStart = static_cast<BYTE*>(malloc(static_cast<size_t>(m_nBufSize)));
    if (m_lpBufStart == nullptr) AfxThrowMemoryException();
  }
  m_lpBufCur = m_lpBufStart;
  // Storing: the whole buffer is free. Loading: nothing is buffered yet.
  m_lpBufMax = IsLoading() ? m_lpBufStart : m_lpBufStart + m_nBufSize;
}

// Closing can fail on the last write, and an exception must not leave a destructor, so it is
// deleted here. After Close or Abort m_pFile is null and nothing is flushed again. Only memory
// allocated by the constructor is freed, not the caller's or the file's.
CArchive::~CArchive() {
  if (m_pFile != nullptr && !(m_nMode & bNoFlushOnDelete)) {
    try {
      Close();
    } catch (CException* e) {
      e->Delete();
    }
  }
  if (!m_bUserBuf && !m_bDirectBuffer) free(m_lpBufStart);
  delete m_pMaps;
}

void CArchive::ThrowArchive(int cause) const { AfxThrowArchiveException(cause, m_strFileName); }

void CArchive::CreateMaps() {
  m_pMaps = new CArchiveMaps;
  if (IsLoading()) m_pMaps->loadArray.reserve(1024);
}

// Hands out the schema once: the member is reset to -1, so a second call for the same object gets
// -1. ReadObjectRecord sets it before Serialize and puts the outer object's value back afterwards.
UINT CArchive::GetObjectSchema() {
  UINT nResult = m_nObjectSchema;
  m_nObjectSchema = static_cast<UINT>(-1);
  return nResult;
}

void CArchive::WriteBuffer() {
  if (m_pFile == nullptr) ThrowArchive(CArchiveException::generic);
  if (m_lpBufCur != m_lpBufStart) m_pFile->Write(m_lpBufStart, static_cast<UINT>(m_lpBufCur - m_lpBufStart));
  m_lpBufCur = m_lpBufStart;
}

// Only the direct branch looks at nNeeded. The buffered one empties the whole buffer, so the room
// it gives is m_nBufSize.
void CArchive::MakeRoom(UINT nNeeded) {
  if (m_bDirectBuffer) {
    TakeWriteRoom(nNeeded);
  } else {
    WriteBuffer();
  }
}

// Tells the file how many bytes were placed straight into its memory. Moving m_lpBufStart up to
// m_lpBufCur keeps the same bytes from being committed twice.
void CArchive::CommitWritten() {
  if (m_lpBufCur != m_lpBufStart)
    m_pFile->GetBufferPtr(CFile::bufferCommit, static_cast<UINT>(m_lpBufCur - m_lpBufStart));
  m_lpBufStart = m_lpBufCur;
}

void CArchive::TakeWriteRoom(UINT nNeeded) {
  if (m_pFile == nullptr) ThrowArchive(CArchiveException::generic);
  // Must come before the new window is taken: the number of bytes to commit is computed from the
  // pointers that are replaced below.
  CommitWritten();
  void* pStart = nullptr;
  void* pMax = nullptr;
  // Asks for at least m_nBufSize, so that small values do not each need a call to the file: 4
  // bytes needed with a size of 4096 asks for 4096.
  UINT nRoom = m_pFile->GetBufferPtr(CFile::bufferWrite, std::max(nNeeded, static_cast<UINT>(m_nBufSize)),
                                     &pStart, &pMax);
  // Only a file on a fixed buffer runs out of room, as its Write would.
  if (nRoom < nNeeded) AfxThrowMemoryException();
  m_lpBufStart = m_lpBufCur = static_cast<BYTE*>(pStart);
  m_lpBufMax = static_cast<BYTE*>(pMax);
}

void CArchive::TakeReadWindow() {
  if (m_pFile == nullptr) ThrowArchive(CArchiveException::generic);
  void* pStart = nullptr;
  void* pMax = nullptr;
  // When the file has nothing more, the pointers stay as they are and the caller sees the shortage
  // from them.
  if (m_pFile->GetBufferPtr(CFile::bufferRead, static_cast<UINT>(-1), &pStart, &pMax) == 0) return;
  if (m_lpBufCur == m_lpBufMax) {
    m_lpBufStart = m_lpBufCur = static_cast<BYTE*>(pStart);
  } else if (pStart != m_lpBufMax) {
    // What is left to read and the file's next bytes are not side by side:
    // the file was moved under the archive.
    ThrowArchive(CArchiveException::generic);
  }
  m_lpBufMax = static_cast<BYTE*>(pMax);
}

// Makes at least nNeeded bytes available in one piece at m_lpBufCur, or throws endOfFile. With a
// 64-byte buffer, 3 bytes left and 4 needed, the 3 move to the front and up to 61 more are read
// behind them.
void CArchive::FillBuffer(UINT nNeeded) {
  if (m_pFile == nullptr) ThrowArchive(CArchiveException::generic);
  if (m_bDirectBuffer) {
    TakeReadWindow();
    if (static_cast<UINT>(m_lpBufMax - m_lpBufCur) < nNeeded) ThrowArchive(CArchiveException::endOfFile);
    return;
  }
  UINT nLeft = static_cast<UINT>(m_lpBufMax - m_lpBufCur);
  if (nNeeded > static_cast<UINT>(m_nBufSize)) ThrowArchive(CArchiveException::generic);
  // Keep what is buffered at the front, then read as much as fits.
  if (nLeft > 0 && m_lpBufCur != m_lpBufStart) memmove(m_lpBufStart, m_lpBufCur, nLeft);
  m_lpBufCur = m_lpBufStart;
  m_lpBufMax = m_lpBufStart + nLeft;
  while (nLeft < nNeeded) {
    UINT nRead = m_pFile->Read(m_lpBufMax, static_cast<UINT>(m_nBufSize) - nLeft);
    // A read may bring fewer bytes than asked for, so the loop goes on until there are enough;
    // only 0 counts as the end.
    if (nRead == 0) break;
    nLeft += nRead;
    m_lpBufMax += nRead;
  }
  if (nLeft < nNeeded) ThrowArchive(CArchiveException::endOfFile);
}

// Returns the number of bytes delivered, which is short at the end of the file. That is not an
// exception here, so callers that need them all compare the result, as the CString operator does.
UINT CArchive::Read(void* lpBuf, UINT nMax) {
  if (!IsLoading()) ThrowArchive(CArchiveException::writeOnly);
  if (nMax == 0) return 0;
  BYTE* pDest = static_cast<BYTE*>(lpBuf);
  UINT nDone = std::min(nMax, static_cast<UINT>(m_lpBufMax - m_lpBufCur));
  memcpy(pDest, m_lpBufCur, nDone);
  m_lpBufCur += nDone;
  if (nDone == nMax) return nDone;
  if (m_pFile == nullptr) ThrowArchive(CArchiveException::generic);
  if (m_bDirectBuffer) {
    TakeReadWindow();
    UINT nCopy = std::min(nMax - nDone, static_cast<UINT>(m_lpBufMax - m_lpBufCur));
    memcpy(pDest + nDone, m_lpBufCur, nCopy);
    m_lpBufCur += nCopy;
    return nDone + nCopy;
  }
  // The buffer is empty now. Large reads go straight to the caller's memory,
  // small ones refill the buffer.
  UINT nRest = nMax - nDone;
  if (nRest >= static_cast<UINT>(m_nBufSize)) {
    while (nRest > 0) {
      UINT nRead = m_pFile->Read(pDest + nDone, nRest);
      if (nRead == 0) break;
      nDone += nRead;
      nRest -= nRead;
    }
    m_lpBufCur = m_lpBufMax = m_lpBufStart;
    return nDone;
  }
  m_lpBufCur = m_lpBufMax = m_lpBufStart;
  // Reads ahead as far as the buffer allows. For 100 bytes wanted with 30 buffered and a size of
  // 4096, 30 were copied above, up to 4096 are requested here, 70 are copied below and the rest
  // serves later reads.
  while (static_cast<UINT>(m_lpBufMax - m_lpBufStart) < nRest) {
    UINT nRead = m_pFile->Read(m_lpBufMax, static_cast<UINT>(m_lpBufStart + m_nBufSize - m_lpBufMax));
    if (nRead == 0) break;
    m_lpBufMax += nRead;
  }
  UINT nCopy = std::min(nRest, static_cast<UINT>(m_lpBufMax - m_lpBufCur));
  memcpy(pDest + nDone, m_lpBufCur, nCopy);
  m_lpBufCur += nCopy;
  return nDone + nCopy;
}

void CArchive::Write(const void* lpBuf, UINT nMax) {
  if (!IsStoring()) ThrowArchive(CArchiveException::readOnly);
  if (nMax == 0) return;
  const BYTE* pSrc = static_cast<const BYTE*>(lpBuf);
  UINT nFree = static_cast<UINT>(m_lpBufMax - m_lpBufCur);
  if (nMax <= nFree) {
    memcpy(m_lpBufCur, pSrc, nMax);
    m_lpBufCur += nMax;
    return;
  }
  if (m_bDirectBuffer) {
    TakeWriteRoom(nMax);
    memcpy(m_lpBufCur, pSrc, nMax);
    m_lpBufCur += nMax;
    return;
  }
  // The buffered bytes go out first to keep the order in the file. This also throws when the
  // archive is closed, so m_pFile can be used below.
  WriteBuffer();
  if (nMax >= static_cast<UINT>(m_nBufSize)) {
    m_pFile->Write(pSrc, nMax);
    return;
  }
  memcpy(m_lpBufCur, pSrc, nMax);
  m_lpBufCur += nMax;
}

void CArchive::Flush() {
  if (m_pFile == nullptr) return;
  if (IsLoading()) {
    // Give back what was read ahead, so the file stands after the last value.
    LONG nUnused = static_cast<LONG>(m_lpBufMax - m_lpBufCur);
    // If the file stands at 4096 and 96 bytes are unread, it goes back to 4000.
    if (nUnused != 0) m_pFile->Seek(-nUnused, CFile::current);
    m_lpBufCur = m_lpBufMax = m_lpBufStart;
  } else if (m_bDirectBuffer) {
    CommitWritten();
    // The file may be moved or grow before the next value: room is taken
    // again then.
    m_lpBufStart = m_lpBufCur = m_lpBufMax = nullptr;
  } else {
    WriteBuffer();
  }
}

void CArchive::Close() {
  Flush();
  m_pFile = nullptr;
}

// Lets go of the file without a flush or seek. Unread input or unwritten output in the buffer is
// dropped, but bytes the file already received stay there.
void CArchive::Abort() {
  m_lpBufCur = IsLoading() ? m_lpBufMax : m_lpBufStart;
  m_pFile = nullptr;
}

// Buffered bytes lie before the file's position and are added to what follows it: length 100,
// position 64 and 10 unread give 10 + 36 = 46. A position beyond the end adds 0, as the unsigned
// difference would wrap.
ULONGLONG CArchive::GetBytesLeft() {
  if (!IsLoading()) ThrowArchive(CArchiveException::writeOnly);
  ULONGLONG nBuffered = static_cast<ULONGLONG>(m_lpBufMax - m_lpBufCur);
  if (m_pFile == nullptr) return nBuffered;
  DWORD dwLength = m_pFile->GetLength();
  DWORD dwPosition = m_pFile->GetPosition();
  return nBuffered + (dwLength > dwPosition ? dwLength - dwPosition : 0);
}

// Rejects a count that the rest of the archive cannot hold, so that callers can check it before
// allocating. A count of 1000000 with elements of at least 4 bytes needs 4000000 bytes to be left.
void CArchive::ValidateCount(ULONGLONG nCount, UINT nMinElementSize) {
  // Counts come from 32-bit fields and element sizes are small: no overflow.
  if (nCount > 0xFFFFFFFFull) ThrowArchive(CArchiveException::endOfFile);
  ULONGLONG nBytes = nCount * nMinElementSize;
  if (nBytes <= static_cast<ULONGLONG>(m_lpBufMax - m_lpBufCur)) return;  // already buffered
  if (nBytes > GetBytesLeft()) ThrowArchive(CArchiveException::endOfFile);
}

void CArchive::WriteCount(DWORD_PTR dwCount) {
  // 0xFFFF itself is the mark for the long form: 65534 takes one WORD, 65535 takes the mark and a
  // DWORD.
  if (dwCount < 0xFFFF) {
    *this << static_cast<WORD>(dwCount);
  } else {
    *this << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(dwCount);
  }
}

DWORD_PTR CArchive::ReadCount() {
  WORD wCount;
  *this >> wCount;
  if (wCount != 0xFFFF) return wCount;
  DWORD dwCount;
  *this >> dwCount;
  return dwCount;
}

// nMinElementSize is the least number of bytes one element takes in the archive, not its size in
// memory.
DWORD_PTR CArchive::ReadCountChecked(UINT nMinElementSize) {
  DWORD_PTR nCount = ReadCount();
  ValidateCount(nCount, nMinElementSize);
  return nCount;
}

// 254 takes one byte; 255 takes 0xFF and a WORD. 0xFFFE already needs the DWORD form, because
// ReadStringLength takes that WORD as the mark of 16-bit characters.
void CArchive::WriteStringLength(DWORD nLength) {
  if (nLength < 255) {
    *this << static_cast<BYTE>(nLength);
  } else if (nLength < 0xFFFE) {
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(nLength);
  } else {
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << nLength;
  }
}

// Undoes WriteStringLength and also accepts the 16-bit form: 0xFF, 0xFFFE, 5 sets *pbWide and
// returns 5. The result then counts 16-bit units, not bytes.
DWORD CArchive::ReadStringLength(BOOL* pbWide) {
  *pbWide = FALSE;
  BYTE bLen;
  *this >> bLen;
  if (bLen < 0xFF) return bLen;
  WORD wLen;
  *this >> wLen;
  if (wLen == 0xFFFE) {
    // The 16-bit character form: the next prefix counts characters.
    *pbWide = TRUE;
    *this >> bLen;
    if (bLen < 0xFF) return bLen;
    *this >> wLen;
    if (wLen == 0xFFFE) ThrowArchive(CArchiveException::generic);
  }
  if (wLen < 0xFFFF) return wLen;
  DWORD dwLen;
  *this >> dwLen;
  return dwLen;
}

CArchive& operator<<(CArchive& ar, const CString& string) {
  DWORD nLength = static_cast<DWORD>(string.GetLength());
  ar.WriteStringLength(nLength);
  ar.Write(static_cast<LPCTSTR>(string), nLength);
  return ar;
}

CArchive& operator>>(CArchive& ar, CString& string) {
  BOOL bWide;
  DWORD nLength = ar.ReadStringLength(&bWide);
  if (!bWide) {
    if (nLength == 0) {
      string.Empty();
      return ar;
    }
    // Checked before GetBufferForLoad, so a damaged length cannot cause a huge allocation.
    ar.ValidateCount(nLength, 1);
    if (ar.Read(string.GetBufferForLoad(static_cast<int>(nLength)), nLength) != nLength)
      AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    return ar;
  }
  // Stored as UTF-16 by other writers: converted to this system's UTF-8.
  ar.ValidateCount(nLength, 2);
  std::u16string units(nLength, u'\0');
  for (DWORD i = 0; i < nLength; ++i) {
    WORD w;
    ar >> w;
    units[i] = static_cast<char16_t>(w);
  }
  std::string text = vlm::utf16ToUtf8(units);
  string = CString(text.data(), static_cast<int>(text.size()));
  return ar;
}

// Writes neither a length nor a line end nor the closing zero; a null pointer writes nothing.
void CArchive::WriteString(LPCTSTR lpsz) {
  if (lpsz != nullptr) Write(lpsz, static_cast<UINT>(strlen(lpsz)));
}

bool CArchive::NextTextByte(char& ch) {
  if (m_lpBufCur == m_lpBufMax) {
    // Tested first because FillBuffer(1) would throw at the end of the file, where the line reader
    // expects false.
    if (GetBytesLeft() == 0) return false;
    FillBuffer(1);
  }
  ch = static_cast<char>(*m_lpBufCur++);
  return true;
}

LPTSTR CArchive::ReadString(LPTSTR lpsz, UINT nMax) {
  if (!IsLoading()) ThrowArchive(CArchiveException::writeOnly);
  return vlm::afx::ReadTextLine(lpsz, nMax, [this](char& ch) { return NextTextByte(ch); });
}

BOOL CArchive::ReadString(CString& rString) {
  if (!IsLoading()) ThrowArchive(CArchiveException::writeOnly);
  return vlm::afx::ReadTextLine(rString, [this](char& ch) { return NextTextByte(ch); });
}

// Times are stored as an unsigned DWORD, whatever the width of time_t.
CArchive& operator<<(CArchive& ar, CTime time) { return ar << static_cast<DWORD>(time.GetTime()); }

CArchive& operator>>(CArchive& ar, CTime& rtime) {
  DWORD dw;
  ar >> dw;
  rtime = CTime(static_cast<time_t>(dw));
  return ar;
}

// Stored as a signed LONG, unlike CTime, so a span of -60 seconds comes back as -60.
CArchive& operator<<(CArchive& ar, CTimeSpan timeSpan) {
  return ar << static_cast<LONG>(timeSpan.GetTimeSpan());
}

CArchive& operator>>(CArchive& ar, CTimeSpan& rtimeSpan) {
  LONG l;
  ar >> l;
  rtimeSpan = CTimeSpan(static_cast<time_t>(l));
  return ar;
}

// The fields carry no tags, so each pair of operators must keep the same order.
CArchive& operator<<(CArchive& ar, const POINT& point) { return ar << point.x << point.y; }
CArchive& operator>>(CArchive& ar, POINT& point) { return ar >> point.x >> point.y; }
CArchive& operator<<(CArchive& ar, const SIZE& size) { return ar << size.cx << size.cy; }
CArchive& operator>>(CArchive& ar, SIZE& size) { return ar >> size.cx >> size.cy; }
CArchive& operator<<(CArchive& ar, const RECT& rect) {
  return ar << rect.left << rect.top << rect.right << rect.bottom;
}
CArchive& operator>>(CArchive& ar, RECT& rect) {
  return ar >> rect.left >> rect.top >> rect.right >> rect.bottom;
}
