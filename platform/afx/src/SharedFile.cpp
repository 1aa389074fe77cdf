// CSharedFile: a memory file in a global memory block.
#include "afx/afxole.h"
#include "kernel/winbase.h"

IMPLEMENT_DYNAMIC(CSharedFile, CMemFile)

CSharedFile::CSharedFile(UINT nAllocFlags, UINT nGrowBytes) : CMemFile(nGrowBytes), m_nAllocFlags(nAllocFlags) {}

CSharedFile::~CSharedFile() {
  if (m_lpBuffer != nullptr || m_hGlobalMemory != nullptr) Close();
}

BYTE* CSharedFile::Alloc(DWORD nBytes) {
  m_hGlobalMemory = GlobalAlloc(m_nAllocFlags, nBytes);
  return m_hGlobalMemory != nullptr ? static_cast<BYTE*>(GlobalLock(m_hGlobalMemory)) : nullptr;
}

BYTE* CSharedFile::Realloc(BYTE*, DWORD nBytes) {
  if (!m_bAllowGrow || m_hGlobalMemory == nullptr) return nullptr;
  GlobalUnlock(m_hGlobalMemory);
  HGLOBAL hNew = GlobalReAlloc(m_hGlobalMemory, nBytes, m_nAllocFlags);
  if (hNew == nullptr) {
    GlobalLock(m_hGlobalMemory);  // left as it was
    return nullptr;
  }
  m_hGlobalMemory = hNew;
  return static_cast<BYTE*>(GlobalLock(m_hGlobalMemory));
}

void CSharedFile::Free(BYTE*) {
  if (m_hGlobalMemory == nullptr) return;
  GlobalUnlock(m_hGlobalMemory);
  GlobalFree(m_hGlobalMemory);
  m_hGlobalMemory = nullptr;
}

void CSharedFile::Close() {
  // The block is the file's unless it was handed over (Detach).
  HGLOBAL hMem = m_hGlobalMemory;
  m_hGlobalMemory = nullptr;
  m_bAutoDelete = FALSE;
  CMemFile::Close();
  if (hMem != nullptr) {
    GlobalUnlock(hMem);
    GlobalFree(hMem);
  }
  m_bAllowGrow = TRUE;
}

HGLOBAL CSharedFile::Detach() {
  HGLOBAL hMem = m_hGlobalMemory;
  DWORD nSize = m_nFileSize;
  if (hMem != nullptr) {
    GlobalUnlock(hMem);
    // Exactly what was written: a reader of the format sees no slack.
    if (nSize > 0 && nSize < GlobalSize(hMem)) {
      if (HGLOBAL hSmaller = GlobalReAlloc(hMem, nSize, m_nAllocFlags)) hMem = hSmaller;
    }
  }
  m_hGlobalMemory = nullptr;
  CMemFile::Detach();
  return hMem;
}

void CSharedFile::SetHandle(HGLOBAL hGlobalMemory, BOOL bAllowGrow) {
  if (m_lpBuffer != nullptr || m_hGlobalMemory != nullptr) Close();
  m_hGlobalMemory = hGlobalMemory;
  m_bAllowGrow = bAllowGrow;
  BYTE* lpBuffer = hGlobalMemory != nullptr ? static_cast<BYTE*>(GlobalLock(hGlobalMemory)) : nullptr;
  DWORD nSize = hGlobalMemory != nullptr ? static_cast<DWORD>(GlobalSize(hGlobalMemory)) : 0;
  // The whole block is the file's data, to read from the start.
  CMemFile::Attach(lpBuffer, nSize, bAllowGrow ? m_nGrowBytes : 0);
  m_nFileSize = nSize;
}
