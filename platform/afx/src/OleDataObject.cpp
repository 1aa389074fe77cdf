// COleDataObject: reading the data of another object, the clipboard's or a
// drag's.
#include <cstring>

#include "afx/afxole.h"
#include "kernel/winbase.h"

namespace {

// Wraps an IDataObject, borrowed or owned as the auto-release flag says, and reads from it with
// requests that askFor completes. Without a FORMATETC the request is for content, index -1, in
// global memory; with one, the cfFormat argument still overrides its format. GetData does the
// reading, GetGlobalData builds on it to return a block the caller owns, and GetFileData wraps
// that block in a file. BeginEnumFormats must come before GetNextFormat, and detaching ends the
// enumeration.
FORMATETC askFor(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc) {
  FORMATETC f = lpFormatEtc != nullptr ? *lpFormatEtc : FORMATETC{cfFormat, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  f.cfFormat = cfFormat;
  if (f.tymed == 0) f.tymed = TYMED_HGLOBAL;
  return f;
}

}  // namespace

void COleDataObject::Attach(LPDATAOBJECT lpDataObject, BOOL bAutoRelease) {
  // This must run before the flag is overwritten, because m_bAutoRelease still tells whether the
  // old object is to be released.
  Release();
  m_lpDataObject = lpDataObject;
  m_bAutoRelease = bAutoRelease;
}

LPDATAOBJECT COleDataObject::Detach() {
  LPDATAOBJECT p = m_lpDataObject;
  if (m_lpEnumerator != nullptr) m_lpEnumerator->Release();
  m_lpEnumerator = nullptr;
  m_lpDataObject = nullptr;
  return p;
}

void COleDataObject::Release() {
  LPDATAOBJECT p = Detach();
  if (p != nullptr && m_bAutoRelease) p->Release();
}

BOOL COleDataObject::AttachClipboard() {
  LPDATAOBJECT p = nullptr;
  if (FAILED(OleGetClipboard(&p)) || p == nullptr) return FALSE;
  Attach(p, TRUE);
  return TRUE;
}

LPDATAOBJECT COleDataObject::GetIDataObject(BOOL bAddRef) {
  if (m_lpDataObject != nullptr && bAddRef) m_lpDataObject->AddRef();
  return m_lpDataObject;
}

void COleDataObject::BeginEnumFormats() {
  if (m_lpEnumerator != nullptr) m_lpEnumerator->Release();
  m_lpEnumerator = nullptr;
  if (m_lpDataObject != nullptr) m_lpDataObject->EnumFormatEtc(DATADIR_GET, &m_lpEnumerator);
}

BOOL COleDataObject::GetNextFormat(LPFORMATETC lpFormatEtc) {
  if (m_lpEnumerator == nullptr || lpFormatEtc == nullptr) return FALSE;
  ULONG n = 0;
  // S_FALSE, the answer at the end of the list, is a success code, so the test is for S_OK itself.
  return m_lpEnumerator->Next(1, lpFormatEtc, &n) == S_OK && n == 1;
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc) {
  if (m_lpDataObject == nullptr) return FALSE;
  FORMATETC f = askFor(cfFormat, lpFormatEtc);
  return m_lpDataObject->QueryGetData(&f) == S_OK;
}

BOOL COleDataObject::GetData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc) {
  if (m_lpDataObject == nullptr || lpStgMedium == nullptr) return FALSE;
  FORMATETC f = askFor(cfFormat, lpFormatEtc);
  *lpStgMedium = STGMEDIUM{};
  if (FAILED(m_lpDataObject->GetData(&f, lpStgMedium))) {
    *lpStgMedium = STGMEDIUM{};
    return FALSE;
  }
  return TRUE;
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc) {
  STGMEDIUM m{};
  FORMATETC f = askFor(cfFormat, lpFormatEtc);
  // A caller's FORMATETC may name other media; forcing global memory keeps the result something
  // that can be returned as a handle.
  f.tymed = TYMED_HGLOBAL;
  if (!GetData(cfFormat, &m, &f)) return nullptr;
  if (m.tymed != TYMED_HGLOBAL || m.hGlobal == nullptr) {
    ReleaseStgMedium(&m);
    return nullptr;
  }
  if (m.pUnkForRelease == nullptr) return m.hGlobal;  // the caller's now
  // Shared with its source: the caller gets a block of its own.
  SIZE_T n = GlobalSize(m.hGlobal);
  HGLOBAL hCopy = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, n);
  if (hCopy != nullptr && n > 0) {
    std::memcpy(GlobalLock(hCopy), GlobalLock(m.hGlobal), n);
    GlobalUnlock(hCopy);
    GlobalUnlock(m.hGlobal);
  }
  // The medium goes only after the copy, so the source block is alive while it is read. This also
  // runs when the allocation failed, and nullptr is then returned.
  ReleaseStgMedium(&m);
  return hCopy;
}

CFile* COleDataObject::GetFileData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc) {
  HGLOBAL hGlobal = GetGlobalData(cfFormat, lpFormatEtc);
  if (hGlobal == nullptr) return nullptr;
  auto* pFile = new CSharedFile(GMEM_MOVEABLE | GMEM_DDESHARE);
  pFile->SetHandle(hGlobal, FALSE);
  return pFile;
}
