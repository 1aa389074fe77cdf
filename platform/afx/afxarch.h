// CArchive: the class library's persistent format (little-endian, packed),
// written through a buffer onto a CFile; on a file held in memory (CMemFile)
// the buffer is the file's own memory. Object records share one index
// sequence between classes and objects. Reading is bounded: lengths and counts
// are checked against the bytes the file still holds before anything is
// allocated, only classes derived from the requested class are created, and
// nested object records have a depth limit.
#pragma once

#include <cstring>

#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "afx/afxobject.h"
#include "afx/afxstr.h"
#include "afx/afxtime.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the archive format is little-endian");

class CDocument;
class CObArray;
struct CArchiveMaps;

class CArchive {
 public:
  enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

  // Tags of object records.
  static constexpr WORD wNullTag = 0x0000;
  static constexpr WORD wNewClassTag = 0xFFFF;
  static constexpr WORD wClassTag = 0x8000;
  static constexpr WORD wBigObjectTag = 0x7FFF;
  static constexpr DWORD dwBigClassTag = 0x80000000;
  // Highest index an archive hands out, and the deepest nesting of object
  // records a loading archive accepts. Nesting also stops, with the same
  // exception, when the thread's stack runs low (nStackReserve bytes left):
  // a graph of objects nests one record per object along its longest path.
  static constexpr DWORD nMaxMapCount = 0x3FFFFFFE;
  static constexpr int nMaxObjectDepth = 8192;
  static constexpr size_t nStackReserve = 512 * 1024;

  CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
  ~CArchive();
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  BOOL IsLoading() const { return (m_nMode & load) != 0; }
  BOOL IsStoring() const { return (m_nMode & load) == 0; }
  BOOL IsByteSwapping() const { return FALSE; }
  BOOL IsBufferEmpty() const { return m_lpBufCur == m_lpBufMax; }
  CFile* GetFile() const { return m_pFile; }

  // The schema of the object being loaded; read once, then (UINT)-1.
  UINT GetObjectSchema();
  void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }

  // Raw bytes. Read answers how many bytes it got (fewer at the end).
  UINT Read(void* lpBuf, UINT nMax);
  void Write(const void* lpBuf, UINT nMax);

  // Storing: writes the buffer out. Loading: seeks the file back over the
  // bytes read ahead and not consumed.
  void Flush();
  // Flush, then detach from the file (the file stays open).
  void Close();
  // Detach without writing anything.
  void Abort();

  // Text lines: WriteString writes the characters only; ReadString(CString&)
  // drops the line end ("\n" or "\r\n") and answers FALSE at the end of data;
  // ReadString(buffer) keeps a "\n" and answers null at the end of data.
  void WriteString(LPCTSTR lpsz);
  LPTSTR ReadString(LPTSTR lpsz, UINT nMax);
  BOOL ReadString(CString& rString);

  // Object records.
  CObject* ReadObject(const CRuntimeClass* pClass);
  void WriteObject(const CObject* pOb);
  void MapObject(const CObject* pOb);
  void WriteClass(const CRuntimeClass* pClassRef);
  CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr, UINT* pSchema = nullptr,
                           DWORD* pObTag = nullptr);
  void SerializeClass(const CRuntimeClass* pClassRef);
  // Loading: every object this archive has created and not freed again, in
  // the order of their records. A caller that abandons a half-read graph
  // whose objects do not own each other can free them all.
  void GetLoadedObjects(CObArray& objects) const;
  void SetStoreParams(UINT nHashSize = 2053, UINT nBlockSize = 128);
  // Storing: room in the index of stored objects for nCount more, so that
  // it does not grow while they are written (a collection asks for its
  // elements before it writes them).
  void ReserveObjects(DWORD_PTR nCount);
  void SetLoadParams(UINT nGrowBy = 1024);

  // Counts: WORD, or WORD 0xFFFF then DWORD.
  void WriteCount(DWORD_PTR dwCount);
  DWORD_PTR ReadCount();

  // Bounded reading. GetBytesLeft: the bytes a loading archive can still
  // deliver (buffered plus what the file holds after its position).
  // ValidateCount throws CArchiveException::endOfFile when nCount elements of
  // at least nMinElementSize bytes each cannot be in the data left.
  ULONGLONG GetBytesLeft();
  void ValidateCount(ULONGLONG nCount, UINT nMinElementSize);
  // Reads a count (ReadCount) and validates it as above.
  DWORD_PTR ReadCountChecked(UINT nMinElementSize);

  // The string length prefix shared by CString and the wide form.
  void WriteStringLength(DWORD nLength);
  // Answers the length; *pbWide is set for the 16-bit character form.
  DWORD ReadStringLength(BOOL* pbWide);

  CArchive& operator<<(BYTE by) { return WriteValue(by); }
  CArchive& operator<<(WORD w) { return WriteValue(w); }
  CArchive& operator<<(short w) { return WriteValue(w); }
  CArchive& operator<<(char ch) { return WriteValue(ch); }
  CArchive& operator<<(signed char ch) { return WriteValue(ch); }
  CArchive& operator<<(int i) { return WriteValue(i); }          // LONG, BOOL
  CArchive& operator<<(unsigned u) { return WriteValue(u); }     // DWORD, UINT
  CArchive& operator<<(float f) { return WriteValue(f); }
  CArchive& operator<<(double d) { return WriteValue(d); }
  CArchive& operator<<(LONGLONG dw) { return WriteValue(dw); }
  CArchive& operator<<(ULONGLONG dw) { return WriteValue(dw); }

  CArchive& operator>>(BYTE& by) { return ReadValue(by); }
  CArchive& operator>>(WORD& w) { return ReadValue(w); }
  CArchive& operator>>(short& w) { return ReadValue(w); }
  CArchive& operator>>(char& ch) { return ReadValue(ch); }
  CArchive& operator>>(signed char& ch) { return ReadValue(ch); }
  CArchive& operator>>(int& i) { return ReadValue(i); }
  CArchive& operator>>(unsigned& u) { return ReadValue(u); }
  CArchive& operator>>(float& f) { return ReadValue(f); }
  CArchive& operator>>(double& d) { return ReadValue(d); }
  CArchive& operator>>(LONGLONG& dw) { return ReadValue(dw); }
  CArchive& operator>>(ULONGLONG& dw) { return ReadValue(dw); }

  CDocument* m_pDocument;
  // The name reported in archive exceptions (the file's path when known).
  CString m_strFileName;

 private:
  template <class T>
  CArchive& WriteValue(T value) {
    if (!IsStoring()) ThrowArchive(CArchiveException::readOnly);
    if (m_lpBufMax - m_lpBufCur < static_cast<long>(sizeof(T))) MakeRoom(sizeof(T));
    memcpy(m_lpBufCur, &value, sizeof(T));
    m_lpBufCur += sizeof(T);
    return *this;
  }

  template <class T>
  CArchive& ReadValue(T& value) {
    if (!IsLoading()) ThrowArchive(CArchiveException::writeOnly);
    if (m_lpBufMax - m_lpBufCur < static_cast<long>(sizeof(T))) FillBuffer(sizeof(T));
    memcpy(&value, m_lpBufCur, sizeof(T));
    m_lpBufCur += sizeof(T);
    return *this;
  }

  [[noreturn]] void ThrowArchive(int cause) const;
  // Loading: the next byte of a text line; false at the end of the data.
  bool NextTextByte(char& ch);
  // ReadObject within its depth.
  CObject* ReadObjectRecord(const CRuntimeClass* pClassRefRequested);
  // A back-reference to the object or class of index nIndex.
  void WriteReference(DWORD nIndex, bool bClass);
  // Storing: writes the buffered bytes to the file.
  void WriteBuffer();
  // Storing: room for nNeeded more bytes in the buffer.
  void MakeRoom(UINT nNeeded);
  // Loading: makes at least nNeeded bytes available in the buffer, or throws
  // endOfFile.
  void FillBuffer(UINT nNeeded);
  // On the file's own memory: hands what was written to the file and takes
  // room for at least nNeeded more bytes at its position (storing); takes
  // the rest of the file after what is still to be read (loading).
  void CommitWritten();
  void TakeWriteRoom(UINT nNeeded);
  void TakeReadWindow();
  CArchiveMaps& Maps() {
    if (m_pMaps == nullptr) CreateMaps();
    return *m_pMaps;
  }
  void CreateMaps();

  CFile* m_pFile;
  UINT m_nMode;
  UINT m_nObjectSchema;
  int m_nDepth;
  char* m_pStackLimit;  // the loading thread's, while ReadObject runs
  BOOL m_bUserBuf;
  BOOL m_bDirectBuffer;
  int m_nBufSize;
  BYTE* m_lpBufStart;
  BYTE* m_lpBufCur;
  BYTE* m_lpBufMax;
  CArchiveMaps* m_pMaps;
};

CArchive& operator<<(CArchive& ar, const CObject* pOb);
CArchive& operator>>(CArchive& ar, CObject*& pOb);
CArchive& operator>>(CArchive& ar, const CObject*& pOb);

CArchive& operator<<(CArchive& ar, const CString& string);
CArchive& operator>>(CArchive& ar, CString& string);

CArchive& operator<<(CArchive& ar, CTime time);
CArchive& operator>>(CArchive& ar, CTime& rtime);
CArchive& operator<<(CArchive& ar, CTimeSpan timeSpan);
CArchive& operator>>(CArchive& ar, CTimeSpan& rtimeSpan);

CArchive& operator<<(CArchive& ar, const POINT& point);
CArchive& operator>>(CArchive& ar, POINT& point);
CArchive& operator<<(CArchive& ar, const SIZE& size);
CArchive& operator>>(CArchive& ar, SIZE& size);
CArchive& operator<<(CArchive& ar, const RECT& rect);
CArchive& operator>>(CArchive& ar, RECT& rect);
