// Files of the class library: CFile over the kernel's file handles (share modes
// enforced by the kernel), CMemFile in memory, CStdioFile with text lines.
#pragma once

#include "afx/afxexcept.h"
#include "afx/afxobject.h"
#include "afx/afxstr.h"
#include "afx/afxtime.h"

struct CFileStatus {
  CTime m_ctime;
  CTime m_mtime;
  CTime m_atime;
  LONG m_size;
  BYTE m_attribute;
  BYTE _m_padding;
  char m_szFullName[MAX_PATH];
};

class CFile : public CObject {
  DECLARE_DYNAMIC(CFile)
 public:
  enum OpenFlags {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = static_cast<int>(0x8000),
  };
  enum Attribute { normal = 0x00, readOnly = 0x01, hidden = 0x02, system = 0x04, volume = 0x08,
                   directory = 0x10, archive = 0x20 };
  enum SeekPosition { begin = 0x0, current = 0x1, end = 0x2 };

  static inline const HANDLE hFileNull = INVALID_HANDLE_VALUE;

  CFile();
  explicit CFile(HANDLE hFile);
  // Opens or throws CFileException.
  CFile(LPCTSTR lpszFileName, UINT nOpenFlags);
  ~CFile() override;

  virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
  virtual CFile* Duplicate() const;

  virtual DWORD GetPosition() const;
  virtual LONG Seek(LONG lOff, UINT nFrom);
  void SeekToBegin() { Seek(0, begin); }
  DWORD SeekToEnd() { return static_cast<DWORD>(Seek(0, end)); }
  virtual void SetLength(DWORD dwNewLen);
  virtual DWORD GetLength() const;

  virtual UINT Read(void* lpBuf, UINT nCount);
  virtual void Write(const void* lpBuf, UINT nCount);

  virtual void LockRange(DWORD dwPos, DWORD dwCount);
  virtual void UnlockRange(DWORD dwPos, DWORD dwCount);

  virtual void Abort();
  virtual void Flush();
  virtual void Close();

  // A file held in memory lends its memory to an archive, which then reads
  // and writes there instead of copying through a buffer of its own.
  //   bufferCheck   answers bufferDirect when the file lends its memory
  //                 (0 for a file on disk: the other commands do nothing);
  //   bufferRead    the next bytes from the position on, at most nCount
  //                 ((UINT)-1: all the rest); the position moves past them;
  //   bufferWrite   room for nCount bytes at the position, the file's memory
  //                 growing as needed (less room only when it cannot grow);
  //                 nothing counts as written yet;
  //   bufferCommit  nCount bytes were written at the position: the position
  //                 moves past them and the length covers them.
  // Read and write answer the bytes in [*ppBufStart, *ppBufMax). The memory
  // stays valid until the file grows or is closed.
  enum BufferCommand { bufferRead, bufferWrite, bufferCommit, bufferCheck };
  enum BufferFlags { bufferDirect = 1 };
  virtual UINT GetBufferPtr(UINT nCommand, UINT nCount = 0, void** ppBufStart = nullptr,
                            void** ppBufMax = nullptr);

  BOOL GetStatus(CFileStatus& rStatus) const;
  static BOOL GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus);
  static void SetStatus(LPCTSTR lpszFileName, const CFileStatus& status);
  static void Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName);
  static void Remove(LPCTSTR lpszFileName);

  virtual CString GetFileName() const;
  virtual CString GetFileTitle() const;
  virtual CString GetFilePath() const;
  virtual void SetFilePath(LPCTSTR lpszNewName);

  HANDLE m_hFile;

 protected:
  BOOL m_bCloseOnDelete;
  CString m_strFileName;
};

class CMemFile : public CFile {
  DECLARE_DYNAMIC(CMemFile)
 public:
  explicit CMemFile(UINT nGrowBytes = 1024);
  // Works on the caller's buffer; nGrowBytes 0 keeps the file within it,
  // otherwise the buffer must come from malloc and the file may reallocate it.
  CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
  ~CMemFile() override;

  void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
  // Gives the memory to the caller (free() it) and leaves the file empty.
  BYTE* Detach();

  DWORD GetPosition() const override;
  LONG Seek(LONG lOff, UINT nFrom) override;
  void SetLength(DWORD dwNewLen) override;
  DWORD GetLength() const override;
  UINT Read(void* lpBuf, UINT nCount) override;
  void Write(const void* lpBuf, UINT nCount) override;
  void LockRange(DWORD dwPos, DWORD dwCount) override;
  void UnlockRange(DWORD dwPos, DWORD dwCount) override;
  void Abort() override;
  void Flush() override;
  void Close() override;
  CFile* Duplicate() const override;
  UINT GetBufferPtr(UINT nCommand, UINT nCount = 0, void** ppBufStart = nullptr,
                    void** ppBufMax = nullptr) override;

 protected:
  virtual BYTE* Alloc(DWORD nBytes);
  virtual BYTE* Realloc(BYTE* lpMem, DWORD nBytes);
  virtual void Free(BYTE* lpMem);
  virtual void GrowFile(DWORD dwNewLen);

  UINT m_nGrowBytes;
  DWORD m_nPosition;
  DWORD m_nBufferSize;
  DWORD m_nFileSize;
  BYTE* m_lpBuffer;
  BOOL m_bAutoDelete;
};

class CStdioFile : public CFile {
  DECLARE_DYNAMIC(CStdioFile)
 public:
  CStdioFile();
  CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags);
  ~CStdioFile() override;

  BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;

  // Writes the text; in text mode each "\n" goes to the file as "\r\n".
  virtual void WriteString(LPCTSTR lpsz);
  // Reads up to nMax - 1 characters, stopping after a newline (kept, as "\n");
  // null at the end of the file.
  virtual LPTSTR ReadString(LPTSTR lpsz, UINT nMax);
  // Reads one line without its newline; FALSE at the end of the file.
  virtual BOOL ReadString(CString& rString);

  DWORD GetPosition() const override;
  LONG Seek(LONG lOff, UINT nFrom) override;
  UINT Read(void* lpBuf, UINT nCount) override;
  void Write(const void* lpBuf, UINT nCount) override;
  void Flush() override;
  void Close() override;
  void Abort() override;
  DWORD GetLength() const override;

 private:
  // One byte of the file (RawByte) or of the text (ReadByte, "\r\n" as "\n").
  BOOL RawByte(char& ch);
  BOOL ReadByte(char& ch);
  void DropReadAhead();
  BOOL m_bText;
  // Bytes read ahead from the file; those before m_nReadPos are handed out.
  CString m_readAhead;
  int m_nReadPos;
};
