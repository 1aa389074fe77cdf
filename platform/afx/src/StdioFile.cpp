// CStdioFile: a CFile with text lines. In text mode (the default; typeBinary
// turns it off) "\n" is written as "\r\n" and "\r\n" reads back as "\n".
// Reading goes through a read-ahead buffer; the file position reported is the
// position of the next byte not yet handed out.
#include <cstring>
#include <string>

#include "afx/afx.h"
#include "TextLine.h"

IMPLEMENT_DYNAMIC(CStdioFile, CFile)

namespace {
constexpr int kReadAhead = 4096;
}

CStdioFile::CStdioFile() : m_bText(TRUE), m_nReadPos(0) {}

CStdioFile::CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags) : CStdioFile() {
  CFileException e;
  if (!Open(lpszFileName, nOpenFlags, &e)) AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CStdioFile::~CStdioFile() = default;

BOOL CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  m_readAhead.Empty();
  m_nReadPos = 0;
  m_bText = (nOpenFlags & typeBinary) ? FALSE : TRUE;
  return CFile::Open(lpszFileName, nOpenFlags & ~static_cast<UINT>(typeText | typeBinary), pError);
}

void CStdioFile::DropReadAhead() {
  LONG nUnused = m_readAhead.GetLength() - m_nReadPos;
  m_readAhead.Empty();
  m_nReadPos = 0;
  if (nUnused > 0) CFile::Seek(-nUnused, current);
}

BOOL CStdioFile::RawByte(char& ch) {
  if (m_nReadPos >= m_readAhead.GetLength()) {
    m_nReadPos = 0;
    char* p = m_readAhead.GetBufferSetLength(kReadAhead);
    UINT nRead = CFile::Read(p, kReadAhead);
    m_readAhead.ReleaseBuffer(static_cast<int>(nRead));
    if (nRead == 0) return FALSE;
  }
  ch = m_readAhead[m_nReadPos++];
  return TRUE;
}

BOOL CStdioFile::ReadByte(char& ch) {
  if (!RawByte(ch)) return FALSE;
  if (m_bText && ch == '\r') {
    // "\r\n" is one "\n"; a lone "\r" stays.
    char next;
    if (RawByte(next)) {
      if (next == '\n') {
        ch = '\n';
      } else {
        --m_nReadPos;  // the byte peeked at is still in the buffer
      }
    }
  }
  return TRUE;
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount) {
  char* p = static_cast<char*>(lpBuf);
  UINT n = 0;
  while (n < nCount && ReadByte(p[n])) ++n;
  return n;
}

void CStdioFile::Write(const void* lpBuf, UINT nCount) {
  DropReadAhead();
  if (!m_bText) {
    CFile::Write(lpBuf, nCount);
    return;
  }
  const char* p = static_cast<const char*>(lpBuf);
  std::string text;
  text.reserve(nCount + nCount / 16);
  for (UINT i = 0; i < nCount; ++i) {
    if (p[i] == '\n') text += '\r';
    text += p[i];
  }
  CFile::Write(text.data(), static_cast<UINT>(text.size()));
}

void CStdioFile::WriteString(LPCTSTR lpsz) {
  if (lpsz != nullptr) Write(lpsz, static_cast<UINT>(strlen(lpsz)));
}

LPTSTR CStdioFile::ReadString(LPTSTR lpsz, UINT nMax) {
  return vlm::afx::ReadTextLine(lpsz, nMax, [this](char& ch) { return ReadByte(ch) != FALSE; });
}

BOOL CStdioFile::ReadString(CString& rString) {
  return vlm::afx::ReadTextLine(rString, [this](char& ch) { return ReadByte(ch) != FALSE; });
}

DWORD CStdioFile::GetPosition() const {
  return CFile::GetPosition() - static_cast<DWORD>(m_readAhead.GetLength() - m_nReadPos);
}

LONG CStdioFile::Seek(LONG lOff, UINT nFrom) {
  DropReadAhead();
  return CFile::Seek(lOff, nFrom);
}

DWORD CStdioFile::GetLength() const { return CFile::GetLength(); }

void CStdioFile::Flush() {
  DropReadAhead();
  CFile::Flush();
}

void CStdioFile::Close() {
  m_readAhead.Empty();
  m_nReadPos = 0;
  CFile::Close();
}

void CStdioFile::Abort() {
  m_readAhead.Empty();
  m_nReadPos = 0;
  CFile::Abort();
}
