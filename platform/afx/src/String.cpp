// CString storage and editing. The characters live after a small header
// (length, capacity) in one allocation; an empty string points at a shared,
// never written empty header.
#include "afx/afxstr.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "afx/afxexcept.h"
#include "kernel/asciicase.h"
#include "LoadArena.h"

namespace {

// Holds text in a single heap or arena block per string and edits it there, moving to a larger
// block when the capacity runs out. This struct mirrors the block header, so length and capacity
// can be read from an empty string without a special case. Edits that need more room build the new
// text in a temporary string and swap pointers, and the temporary's destructor then releases the
// old block. All shortening goes through SetLength, which keeps the terminator in place and never
// writes to the shared empty string. Searching and comparing use the C string functions, many of
// which stop at the first NUL.
struct EmptyString {
  int nDataLength = 0;
  int nAllocLength = 0;
  void* pBlock = nullptr;
  char chNil = 0;
};
EmptyString g_empty;

// This address marks a string that owns no block. A string of length 0 may still own one, for
// example after a trim, so code that writes or frees tests the pointer and not the length.
char* EmptyData() { return &g_empty.chNil; }

int SafeLength(LPCSTR lpsz) { return lpsz == nullptr ? 0 : static_cast<int>(strlen(lpsz)); }

// Only the 26 ASCII letters change, whatever the locale.
char FoldUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
// The range from tab to carriage return covers codes 9 to 13.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Compares as unsigned bytes, so characters from 0x80 up sort after ASCII. A string that is a
// prefix of the other comes out smaller, because its terminator meets a real character.
int CompareFolded(LPCTSTR a, LPCTSTR b) {
  for (;; ++a, ++b) {
    unsigned char ca = static_cast<unsigned char>(vlm::foldChar(*a));
    unsigned char cb = static_cast<unsigned char>(vlm::foldChar(*b));
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
}

int Sign(int n) { return n < 0 ? -1 : (n > 0 ? 1 : 0); }

}  // namespace

CString::CString() : m_pchData(EmptyData()) {}

// Starting from the empty data gives AssignCopy a valid header to read; it copies by length, so
// embedded NULs survive.
CString::CString(const CString& stringSrc) : m_pchData(EmptyData()) {
  AssignCopy(stringSrc.m_pchData, stringSrc.GetLength());
}

// The source is pointed at the empty data, or both destructors would free the same block.
CString::CString(CString&& stringSrc) noexcept : m_pchData(stringSrc.m_pchData) {
  stringSrc.m_pchData = EmptyData();
}

CString::CString(char ch, int nRepeat) : m_pchData(EmptyData()) {
  if (nRepeat > 0) {
    AllocBuffer(nRepeat);
    memset(m_pchData, ch, static_cast<size_t>(nRepeat));
  }
}

CString::CString(LPCSTR lpsz) : m_pchData(EmptyData()) {
  // A pointer whose value fits in 16 bits is a resource id, and the string is loaded instead. Null
  // would pass the same test, so it is ruled out first.
  if (lpsz != nullptr && IS_INTRESOURCE(lpsz)) {
    LoadString(LOWORD(lpsz));
    return;
  }
  AssignCopy(lpsz, SafeLength(lpsz));
}

CString::CString(LPCSTR lpch, int nLength) : m_pchData(EmptyData()) {
  if (lpch != nullptr && nLength > 0) AssignCopy(lpch, nLength);
}

CString::CString(const unsigned char* psz) : CString(reinterpret_cast<LPCSTR>(psz)) {}

CString::~CString() { Release(); }

// Overwrites m_pchData without releasing it, so call it only on a string that owns no block. The
// length is set to the full nLen while the characters are still undefined; the caller must fill
// them or call SetLength.
void CString::AllocBuffer(int nLen) {
  if (nLen <= 0) {
    m_pchData = EmptyData();
    return;
  }
  void* p = malloc(sizeof(CStringData) + static_cast<size_t>(nLen) + 1);
  if (p == nullptr) AfxThrowMemoryException();
  CStringData* pData = static_cast<CStringData*>(p);
  pData->nDataLength = nLen;
  pData->nAllocLength = nLen;
  pData->pBlock = nullptr;
  pData->data()[nLen] = '\0';
  m_pchData = pData->data();
}

void CString::Release() {
  if (m_pchData != EmptyData()) {
    // A block from a load arena must go back to that arena, since free accepts only what malloc
    // returned. pBlock records which of the two it is.
    if (Data()->pBlock != nullptr) {
      vlm::afx::LoadArena::Release(static_cast<vlm::afx::LoadArena::Block*>(Data()->pBlock));
    } else {
      free(Data());
    }
  }
  // Pointing at the empty data makes a second Release harmless and leaves the string usable.
  m_pchData = EmptyData();
}

// Like GetBufferSetLength, but takes the memory from the current load arena if there is one. In
// that case the old text is dropped and not copied. If the string later outgrows this block, it
// moves to one from malloc.
LPTSTR CString::GetBufferForLoad(int nLength) {
  vlm::afx::LoadArena* arena = vlm::afx::LoadArena::Current();
  if (arena == nullptr || nLength <= 0) return GetBufferSetLength(nLength);
  vlm::afx::LoadArena::Block* block = nullptr;
  void* p = arena->Allocate(sizeof(CStringData) + static_cast<size_t>(nLength) + 1, block);
  if (p == nullptr) AfxThrowMemoryException();
  // Released only after the allocation succeeded, so an exception leaves the old text intact.
  Release();
  CStringData* pData = static_cast<CStringData*>(p);
  pData->nDataLength = nLength;
  pData->nAllocLength = nLength;
  pData->pBlock = block;
  pData->data()[nLength] = '\0';
  m_pchData = pData->data();
  return m_pchData;
}

// Makes room without changing the text. From no storage, a request for 5 gives 16 and one for 100
// gives 100; from a capacity of 16, a request for 20 gives 32.
void CString::Reserve(int nLen) {
  if (nLen <= Data()->nAllocLength) return;
  int nOld = GetLength();
  // Grow geometrically so that appending in a loop stays linear.
  int nAlloc = nLen;
  if (nAlloc < Data()->nAllocLength * 2) nAlloc = Data()->nAllocLength * 2;
  if (nAlloc < 16) nAlloc = 16;
  void* p = malloc(sizeof(CStringData) + static_cast<size_t>(nAlloc) + 1);
  if (p == nullptr) AfxThrowMemoryException();
  CStringData* pData = static_cast<CStringData*>(p);
  memcpy(pData->data(), m_pchData, static_cast<size_t>(nOld) + 1);
  pData->nDataLength = nOld;
  pData->nAllocLength = nAlloc;
  pData->pBlock = nullptr;
  Release();
  m_pchData = pData->data();
}

// The caller must make sure that nLen fits the capacity, as nothing is checked here.
void CString::SetLength(int nLen) {
  if (m_pchData == EmptyData()) return;  // stays empty
  Data()->nDataLength = nLen;
  m_pchData[nLen] = '\0';
}

void CString::AssignCopy(const char* lpsz, int nLen) {
  if (nLen <= 0) {
    // Keeps the block, so its capacity can be used again; Empty gives it up.
    SetLength(0);
    return;
  }
  if (nLen > Data()->nAllocLength) {
    // The source may lie inside this string: copy before releasing.
    CString tmp;
    tmp.AllocBuffer(nLen);
    memcpy(tmp.m_pchData, lpsz, static_cast<size_t>(nLen));
    // The old block now belongs to tmp and is freed when tmp goes out of scope, after the copy has
    // been made.
    std::swap(m_pchData, tmp.m_pchData);
    return;
  }
  // The source may overlap the destination, as when a string is assigned its own tail, so memcpy
  // would not do.
  memmove(m_pchData, lpsz, static_cast<size_t>(nLen));
  SetLength(nLen);
}

void CString::Append(const char* lpsz, int nLen) {
  if (nLen <= 0) return;
  int nOld = GetLength();
  if (nOld + nLen > Data()->nAllocLength) {
    CString tmp;
    // Both pieces are copied while the old block still exists, so lpsz may point into this string.
    tmp.Concat(m_pchData, nOld, lpsz, nLen);
    // Keep spare room for further appends.
    std::swap(m_pchData, tmp.m_pchData);
    return;
  }
  // Appending a string to itself works here too, because nLen was taken before the terminator is
  // overwritten.
  memmove(m_pchData + nOld, lpsz, static_cast<size_t>(nLen));
  SetLength(nOld + nLen);
}

void CString::Concat(const char* lpsz1, int nLen1, const char* lpsz2, int nLen2) {
  int nNew = nLen1 + nLen2;
  // The old block goes first, so neither source may lie in this string. Append and the + operators
  // call this on a fresh string.
  Release();
  Reserve(nNew);
  if (nNew == 0) return;
  if (nLen1 > 0) memcpy(m_pchData, lpsz1, static_cast<size_t>(nLen1));
  if (nLen2 > 0) memcpy(m_pchData + nLen1, lpsz2, static_cast<size_t>(nLen2));
  SetLength(nNew);
}

void CString::Empty() { Release(); }

char CString::GetAt(int nIndex) const {
  // The index equal to the length is allowed and gives the terminator.
  if (nIndex < 0 || nIndex > GetLength()) return '\0';
  return m_pchData[nIndex];
}

void CString::SetAt(int nIndex, char ch) {
  // Here the terminator is out of bounds, which also keeps the shared empty string from being
  // written.
  if (nIndex < 0 || nIndex >= GetLength()) return;
  m_pchData[nIndex] = ch;
}

const CString& CString::operator=(const CString& stringSrc) {
  if (this != &stringSrc) AssignCopy(stringSrc.m_pchData, stringSrc.GetLength());
  return *this;
}

const CString& CString::operator=(CString&& stringSrc) noexcept {
  if (this != &stringSrc) {
    Release();
    // After Release this string holds the empty data, and the swap hands that to the source.
    std::swap(m_pchData, stringSrc.m_pchData);
  }
  return *this;
}

const CString& CString::operator=(char ch) {
  AssignCopy(&ch, 1);
  return *this;
}

const CString& CString::operator=(LPCSTR lpsz) {
  // A null pointer has length 0 and so empties the string.
  AssignCopy(lpsz, SafeLength(lpsz));
  return *this;
}

const CString& CString::operator=(const unsigned char* psz) {
  return *this = reinterpret_cast<LPCSTR>(psz);
}

const CString& CString::operator+=(const CString& string) {
  Append(string.m_pchData, string.GetLength());
  return *this;
}

const CString& CString::operator+=(char ch) {
  Append(&ch, 1);
  return *this;
}

const CString& CString::operator+=(LPCTSTR lpsz) {
  Append(lpsz, SafeLength(lpsz));
  return *this;
}

// The result is built in a single allocation of the joint length, or 16 if that is larger.
CString operator+(const CString& string1, const CString& string2) {
  CString s;
  s.Concat(string1.m_pchData, string1.GetLength(), string2.m_pchData, string2.GetLength());
  return s;
}

CString operator+(const CString& string, char ch) {
  CString s;
  s.Concat(string.m_pchData, string.GetLength(), &ch, 1);
  return s;
}

CString operator+(char ch, const CString& string) {
  CString s;
  s.Concat(&ch, 1, string.m_pchData, string.GetLength());
  return s;
}

CString operator+(const CString& string, LPCTSTR lpsz) {
  CString s;
  s.Concat(string.m_pchData, string.GetLength(), lpsz, SafeLength(lpsz));
  return s;
}

CString operator+(LPCTSTR lpsz, const CString& string) {
  CString s;
  s.Concat(lpsz, SafeLength(lpsz), string.m_pchData, string.GetLength());
  return s;
}

// Reduced to -1, 0 or 1, since strcmp promises only the sign. Null compares as an empty string.
int CString::Compare(LPCTSTR lpsz) const { return Sign(strcmp(m_pchData, lpsz ? lpsz : "")); }
int CString::CompareNoCase(LPCTSTR lpsz) const { return CompareFolded(m_pchData, lpsz ? lpsz : ""); }
// The same byte order as Compare; no locale rules are applied.
int CString::Collate(LPCTSTR lpsz) const { return Compare(lpsz); }
int CString::CollateNoCase(LPCTSTR lpsz) const { return CompareNoCase(lpsz); }

// A negative nFirst makes the count too large, which the other overload cuts back: -2 on 5
// characters asks for 7 and gets all 5.
CString CString::Mid(int nFirst) const { return Mid(nFirst, GetLength() - nFirst); }

CString CString::Mid(int nFirst, int nCount) const {
  if (nFirst < 0) nFirst = 0;
  if (nCount < 0) nCount = 0;
  // The start is clamped before the count, so that the subtraction below can't go negative. On
  // "hello", a start of 3 and a count of 10 give "lo".
  if (nFirst > GetLength()) nFirst = GetLength();
  if (nCount > GetLength() - nFirst) nCount = GetLength() - nFirst;
  return CString(m_pchData + nFirst, nCount);
}

CString CString::Left(int nCount) const { return Mid(0, nCount); }

CString CString::Right(int nCount) const {
  if (nCount < 0) nCount = 0;
  if (nCount > GetLength()) nCount = GetLength();
  return CString(m_pchData + GetLength() - nCount, nCount);
}

// Returns the leading run made up only of characters in the set: "12ab" with the digits gives
// "12". A null set gives an empty string.
CString CString::SpanIncluding(LPCTSTR lpszCharSet) const {
  return Left(static_cast<int>(strspn(m_pchData, lpszCharSet ? lpszCharSet : "")));
}

// Returns the text before the first character from the set. A null set excludes nothing.
CString CString::SpanExcluding(LPCTSTR lpszCharSet) const {
  return Left(static_cast<int>(strcspn(m_pchData, lpszCharSet ? lpszCharSet : "")));
}

void CString::MakeUpper() {
  // An empty string has no passes through the loop, so the shared data is not written.
  for (int i = 0; i < GetLength(); ++i) m_pchData[i] = FoldUpper(m_pchData[i]);
}

void CString::MakeLower() {
  for (int i = 0; i < GetLength(); ++i) m_pchData[i] = vlm::foldChar(m_pchData[i]);
}

void CString::MakeReverse() {
  for (int i = 0, j = GetLength() - 1; i < j; ++i, --j) std::swap(m_pchData[i], m_pchData[j]);
}

void CString::TrimRight() {
  int n = GetLength();
  while (n > 0 && IsSpace(m_pchData[n - 1])) --n;
  SetLength(n);
}

void CString::TrimRight(char chTarget) {
  int n = GetLength();
  while (n > 0 && m_pchData[n - 1] == chTarget) --n;
  SetLength(n);
}

void CString::TrimRight(LPCTSTR lpszTargets) {
  if (lpszTargets == nullptr) return;
  int n = GetLength();
  while (n > 0 && strchr(lpszTargets, m_pchData[n - 1]) != nullptr) --n;
  SetLength(n);
}

void CString::TrimLeft() {
  int n = 0;
  while (n < GetLength() && IsSpace(m_pchData[n])) ++n;
  // The characters are counted first and removed in one go, so the rest of the text moves only
  // once.
  Delete(0, n);
}

void CString::TrimLeft(char chTarget) {
  int n = 0;
  while (n < GetLength() && m_pchData[n] == chTarget) ++n;
  Delete(0, n);
}

void CString::TrimLeft(LPCTSTR lpszTargets) {
  if (lpszTargets == nullptr) return;
  int n = 0;
  while (n < GetLength() && strchr(lpszTargets, m_pchData[n]) != nullptr) ++n;
  Delete(0, n);
}

int CString::Find(char ch, int nStart) const {
  // Searches by length and so sees past embedded NULs, unlike the substring version below.
  if (nStart < 0 || nStart >= GetLength()) return -1;
  const char* p = static_cast<const char*>(memchr(m_pchData + nStart, ch, static_cast<size_t>(GetLength() - nStart)));
  return p == nullptr ? -1 : static_cast<int>(p - m_pchData);
}

int CString::Find(LPCTSTR lpszSub, int nStart) const {
  // A start equal to the length is allowed here, so an empty substring is found at the very end.
  if (lpszSub == nullptr || nStart < 0 || nStart > GetLength()) return -1;
  const char* p = strstr(m_pchData + nStart, lpszSub);
  return p == nullptr ? -1 : static_cast<int>(p - m_pchData);
}

int CString::ReverseFind(char ch) const {
  for (int i = GetLength() - 1; i >= 0; --i)
    if (m_pchData[i] == ch) return i;
  return -1;
}

int CString::FindOneOf(LPCTSTR lpszCharSet) const {
  if (lpszCharSet == nullptr) return -1;
  size_t n = strcspn(m_pchData, lpszCharSet);
  // strcspn returns the full length when nothing matches, which becomes -1.
  return static_cast<int>(n) < GetLength() ? static_cast<int>(n) : -1;
}

int CString::Replace(char chOld, char chNew) {
  int nCount = 0;
  if (chOld == chNew) return 0;
  for (int i = 0; i < GetLength(); ++i) {
    if (m_pchData[i] == chOld) {
      m_pchData[i] = chNew;
      ++nCount;
    }
  }
  return nCount;
}

// Builds the result apart from this string, so both arguments may point into it. Replaced text is
// not searched again: "a" with "aa" ends after one pass. A null lpszNew deletes the matches.
int CString::Replace(LPCTSTR lpszOld, LPCTSTR lpszNew) {
  int nOldLen = SafeLength(lpszOld);
  if (nOldLen == 0) return 0;
  int nNewLen = SafeLength(lpszNew);
  int nCount = 0;
  CString result;
  const char* p = m_pchData;
  const char* pEnd = m_pchData + GetLength();
  while (p < pEnd) {
    const char* hit = strstr(p, lpszOld);
    if (hit == nullptr) break;
    result.Append(p, static_cast<int>(hit - p));
    result.Append(lpszNew, nNewLen);
    p = hit + nOldLen;
    ++nCount;
  }
  // Without a match the string keeps its block and is not copied.
  if (nCount == 0) return 0;
  // Adds what follows the last match: for "a-b-c" with "-" replaced, this is the "c".
  result.Append(p, static_cast<int>(pEnd - p));
  *this = std::move(result);
  return nCount;
}

// Packs the kept characters towards the front in place; nDst never passes i, so no unread
// character is overwritten. Returns how many were removed.
int CString::Remove(char chRemove) {
  int nDst = 0;
  for (int i = 0; i < GetLength(); ++i)
    if (m_pchData[i] != chRemove) m_pchData[nDst++] = m_pchData[i];
  int nCount = GetLength() - nDst;
  SetLength(nDst);
  return nCount;
}

int CString::Insert(int nIndex, char ch) {
  char sz[2] = {ch, 0};
  return Insert(nIndex, sz);
}

// An index out of range is clamped to the start or the end. The new text is put together in
// another string, so pstr may point into this one. Returns the resulting length.
int CString::Insert(int nIndex, LPCTSTR pstr) {
  if (nIndex < 0) nIndex = 0;
  if (nIndex > GetLength()) nIndex = GetLength();
  int nInsert = SafeLength(pstr);
  if (nInsert == 0) return GetLength();
  CString result;
  result.Reserve(GetLength() + nInsert);
  result.Append(m_pchData, nIndex);
  result.Append(pstr, nInsert);
  result.Append(m_pchData + nIndex, GetLength() - nIndex);
  *this = std::move(result);
  return GetLength();
}

int CString::Delete(int nIndex, int nCount) {
  if (nIndex < 0) nIndex = 0;
  int nLen = GetLength();
  if (nCount > 0 && nIndex < nLen) {
    if (nCount > nLen - nIndex) nCount = nLen - nIndex;
    // Deleting 2 at index 1 of "abcdef" moves the 3 characters "def" down to index 1, giving
    // "adef" once SetLength has closed it.
    memmove(m_pchData + nIndex, m_pchData + nIndex + nCount, static_cast<size_t>(nLen - nIndex - nCount));
    SetLength(nLen - nCount);
  }
  return GetLength();
}

void CString::Format(LPCTSTR lpszFormat, ...) {
  va_list args;
  va_start(args, lpszFormat);
  FormatV(lpszFormat, args);
  va_end(args);
}

void CString::FormatV(LPCTSTR lpszFormat, va_list argList) {
  if (lpszFormat == nullptr) {
    Empty();
    return;
  }
  va_list args;
  // The measuring pass uses up a va_list, so it gets a copy and argList stays fresh for the
  // writing pass.
  va_copy(args, argList);
  int n = vsnprintf(nullptr, 0, lpszFormat, args);
  va_end(args);
  // A formatting error and an empty result are treated alike: the string becomes empty.
  if (n <= 0) {
    Empty();
    return;
  }
  // Written into a separate string, because the arguments may point at this string's own text.
  CString result;
  result.AllocBuffer(n);
  vsnprintf(result.m_pchData, static_cast<size_t>(n) + 1, lpszFormat, argList);
  *this = std::move(result);
}

// Gives a writable buffer with at least the requested capacity and the present text kept. After
// writing, call ReleaseBuffer to bring the stored length up to date. The pointer goes stale once
// the string moves to another block.
LPTSTR CString::GetBuffer(int nMinBufLength) {
  if (m_pchData == EmptyData()) {
    // Callers may write the terminator even into a buffer of length 0.
    AllocBuffer(nMinBufLength > 0 ? nMinBufLength : 1);
    // AllocBuffer has set the length to the full capacity, so it is put back to 0.
    SetLength(0);
    return m_pchData;
  }
  if (nMinBufLength > Data()->nAllocLength) {
    int nOld = GetLength();
    CString tmp;
    tmp.AllocBuffer(nMinBufLength);
    memcpy(tmp.m_pchData, m_pchData, static_cast<size_t>(nOld) + 1);
    tmp.Data()->nDataLength = nOld;
    std::swap(m_pchData, tmp.m_pchData);
  }
  return m_pchData;
}

LPTSTR CString::GetBufferSetLength(int nNewLength) {
  if (nNewLength < 0) nNewLength = 0;
  GetBuffer(nNewLength);
  // The length may now cover characters that were never set; the caller is expected to fill them.
  SetLength(nNewLength);
  return m_pchData;
}

void CString::ReleaseBuffer(int nNewLength) {
  if (m_pchData == EmptyData()) return;
  // Capacity is the limit here, since the caller may have written beyond the old length.
  int nAlloc = Data()->nAllocLength;
  if (nNewLength < 0) {
    // The text ends at the first NUL within the buffer.
    const void* nul = memchr(m_pchData, 0, static_cast<size_t>(nAlloc) + 1);
    nNewLength = nul == nullptr ? nAlloc : static_cast<int>(static_cast<const char*>(nul) - m_pchData);
  }
  if (nNewLength > nAlloc) nNewLength = nAlloc;
  SetLength(nNewLength);
}

void CString::FreeExtra() {
  // Copies the text into a block of exactly its own length. If the text is empty, the string goes
  // back to the shared data.
  if (GetLength() != Data()->nAllocLength) {
    CString tmp(m_pchData, GetLength());
    *this = std::move(tmp);
  }
}

// Strings never share a block, so there is nothing to lock, and unlocking does nothing.
LPTSTR CString::LockBuffer() { return GetBuffer(0); }
void CString::UnlockBuffer() {}

bool operator==(const CString& s1, const CString& s2) {
  // Comparing lengths first settles most cases cheaply and tells apart strings of different length
  // that Compare would see as equal up to a NUL.
  return s1.GetLength() == s2.GetLength() && s1.Compare(s2) == 0;
}
bool operator==(const CString& s1, LPCTSTR s2) { return s1.Compare(s2) == 0; }
bool operator==(LPCTSTR s1, const CString& s2) { return s2.Compare(s1) == 0; }
bool operator!=(const CString& s1, const CString& s2) { return !(s1 == s2); }
bool operator!=(const CString& s1, LPCTSTR s2) { return s1.Compare(s2) != 0; }
bool operator!=(LPCTSTR s1, const CString& s2) { return s2.Compare(s1) != 0; }
bool operator<(const CString& s1, const CString& s2) { return s1.Compare(s2) < 0; }
bool operator<(const CString& s1, LPCTSTR s2) { return s1.Compare(s2) < 0; }
// With the C string on the left the operands are swapped, so the test on the sign is mirrored: s1
// < s2 holds when s2 compares greater than s1.
bool operator<(LPCTSTR s1, const CString& s2) { return s2.Compare(s1) > 0; }
bool operator>(const CString& s1, const CString& s2) { return s1.Compare(s2) > 0; }
bool operator>(const CString& s1, LPCTSTR s2) { return s1.Compare(s2) > 0; }
bool operator>(LPCTSTR s1, const CString& s2) { return s2.Compare(s1) < 0; }
bool operator<=(const CString& s1, const CString& s2) { return s1.Compare(s2) <= 0; }
bool operator<=(const CString& s1, LPCTSTR s2) { return s1.Compare(s2) <= 0; }
bool operator<=(LPCTSTR s1, const CString& s2) { return s2.Compare(s1) >= 0; }
bool operator>=(const CString& s1, const CString& s2) { return s1.Compare(s2) >= 0; }
bool operator>=(const CString& s1, LPCTSTR s2) { return s1.Compare(s2) >= 0; }
bool operator>=(LPCTSTR s1, const CString& s2) { return s2.Compare(s1) <= 0; }
