// CFile's name accessors: pure string work on the stored Windows path.
#include "afx/afx.h"

IMPLEMENT_DYNAMIC(CFile, CObject)

namespace {

// Index of the first character of the last path component.
int NameStart(const CString& path) {
  for (int i = path.GetLength() - 1; i >= 0; --i) {
    char c = path[i];
    if (c == '\\' || c == '/' || c == ':') return i + 1;
  }
  return 0;
}

}  // namespace

CString CFile::GetFileName() const { return m_strFileName.Mid(NameStart(m_strFileName)); }

CString CFile::GetFileTitle() const {
  CString name = GetFileName();
  int nDot = name.ReverseFind('.');
  return nDot > 0 ? name.Left(nDot) : name;
}

CString CFile::GetFilePath() const { return m_strFileName; }

void CFile::SetFilePath(LPCTSTR lpszNewName) { m_strFileName = lpszNewName; }
