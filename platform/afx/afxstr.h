// CString: an 8-bit character string with the class library's member set.
// Case folding is ASCII only. The text is kept with a terminating NUL; the
// length is the stored length (ReleaseBuffer recomputes it).
#pragma once

#include <cstdarg>

#include "kernel/windef.h"

class CArchive;

class CString {
 public:
  CString();
  CString(const CString& stringSrc);
  CString(CString&& stringSrc) noexcept;
  CString(char ch, int nRepeat = 1);
  // A string id made by MAKEINTRESOURCE loads that string (LoadString).
  CString(LPCSTR lpsz);
  CString(LPCSTR lpch, int nLength);
  CString(const unsigned char* psz);
  ~CString();

  int GetLength() const { return Data()->nDataLength; }
  BOOL IsEmpty() const { return GetLength() == 0; }
  void Empty();

  char GetAt(int nIndex) const;
  char operator[](int nIndex) const { return GetAt(nIndex); }
  void SetAt(int nIndex, char ch);
  operator LPCTSTR() const { return m_pchData; }

  const CString& operator=(const CString& stringSrc);
  const CString& operator=(CString&& stringSrc) noexcept;
  const CString& operator=(char ch);
  const CString& operator=(LPCSTR lpsz);
  const CString& operator=(const unsigned char* psz);

  const CString& operator+=(const CString& string);
  const CString& operator+=(char ch);
  const CString& operator+=(LPCTSTR lpsz);

  friend CString operator+(const CString& string1, const CString& string2);
  friend CString operator+(const CString& string, char ch);
  friend CString operator+(char ch, const CString& string);
  friend CString operator+(const CString& string, LPCTSTR lpsz);
  friend CString operator+(LPCTSTR lpsz, const CString& string);

  int Compare(LPCTSTR lpsz) const;
  int CompareNoCase(LPCTSTR lpsz) const;
  // Byte order, the same on every machine.
  int Collate(LPCTSTR lpsz) const;
  int CollateNoCase(LPCTSTR lpsz) const;

  CString Mid(int nFirst, int nCount) const;
  CString Mid(int nFirst) const;
  CString Left(int nCount) const;
  CString Right(int nCount) const;
  CString SpanIncluding(LPCTSTR lpszCharSet) const;
  CString SpanExcluding(LPCTSTR lpszCharSet) const;

  void MakeUpper();
  void MakeLower();
  void MakeReverse();

  void TrimRight();
  void TrimRight(char chTarget);
  void TrimRight(LPCTSTR lpszTargets);
  void TrimLeft();
  void TrimLeft(char chTarget);
  void TrimLeft(LPCTSTR lpszTargets);

  int Find(char ch) const { return Find(ch, 0); }
  int Find(char ch, int nStart) const;
  int Find(LPCTSTR lpszSub) const { return Find(lpszSub, 0); }
  int Find(LPCTSTR lpszSub, int nStart) const;
  int ReverseFind(char ch) const;
  int FindOneOf(LPCTSTR lpszCharSet) const;

  int Replace(char chOld, char chNew);
  int Replace(LPCTSTR lpszOld, LPCTSTR lpszNew);
  int Remove(char chRemove);
  int Insert(int nIndex, char ch);
  int Insert(int nIndex, LPCTSTR pstr);
  int Delete(int nIndex, int nCount = 1);

  // printf rules; any length.
  void Format(LPCTSTR lpszFormat, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(LPCTSTR lpszFormat, va_list argList) __attribute__((format(printf, 2, 0)));
  // Loads string nID through the module chain (AfxLoadString); FALSE and an
  // empty string when no module has it. Sources that see the resource
  // header's LoadString macro call it as LoadStringA: both names work.
#pragma push_macro("LoadString")
#undef LoadString
  BOOL LoadString(UINT nID);
  BOOL LoadStringA(UINT nID) { return LoadString(nID); }
#pragma pop_macro("LoadString")

  LPTSTR GetBuffer(int nMinBufLength);
  LPTSTR GetBufferSetLength(int nNewLength);
  void ReleaseBuffer(int nNewLength = -1);
  void FreeExtra();
  LPTSTR LockBuffer();
  void UnlockBuffer();

 private:
  // A string read by a loading archive lives in the load's memory (pBlock
  // names its block); any other string in an allocation of its own.
  struct CStringData {
    int nDataLength;
    int nAllocLength;
    void* pBlock;
    char* data() { return reinterpret_cast<char*>(this + 1); }
  };
  friend CArchive& operator>>(CArchive& ar, CString& string);
  // The buffer of nLength characters a loading archive reads the string
  // into, cut from the load's memory when a load runs on this thread.
  LPTSTR GetBufferForLoad(int nLength);

  CStringData* Data() const { return reinterpret_cast<CStringData*>(m_pchData) - 1; }
  void AllocBuffer(int nLen);
  void Release();
  // Gives the string room for nLen characters, keeping its text.
  void Reserve(int nLen);
  void AssignCopy(const char* lpsz, int nLen);
  void Append(const char* lpsz, int nLen);
  void Concat(const char* lpsz1, int nLen1, const char* lpsz2, int nLen2);
  void SetLength(int nLen);

  LPTSTR m_pchData;
};

bool operator==(const CString& s1, const CString& s2);
bool operator==(const CString& s1, LPCTSTR s2);
bool operator==(LPCTSTR s1, const CString& s2);
bool operator!=(const CString& s1, const CString& s2);
bool operator!=(const CString& s1, LPCTSTR s2);
bool operator!=(LPCTSTR s1, const CString& s2);
bool operator<(const CString& s1, const CString& s2);
bool operator<(const CString& s1, LPCTSTR s2);
bool operator<(LPCTSTR s1, const CString& s2);
bool operator>(const CString& s1, const CString& s2);
bool operator>(const CString& s1, LPCTSTR s2);
bool operator>(LPCTSTR s1, const CString& s2);
bool operator<=(const CString& s1, const CString& s2);
bool operator<=(const CString& s1, LPCTSTR s2);
bool operator<=(LPCTSTR s1, const CString& s2);
bool operator>=(const CString& s1, const CString& s2);
bool operator>=(const CString& s1, LPCTSTR s2);
bool operator>=(LPCTSTR s1, const CString& s2);
