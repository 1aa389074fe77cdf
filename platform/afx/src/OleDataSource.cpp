// COleDataSource: data in clipboard formats, cached or rendered when read,
// offered to the clipboard and to drags through its IDataObject.
#include <cstring>

#include "afx/afxole.h"
#include "kernel/winbase.h"

// Keeps a list of formats, each with its data or a mark that it is rendered on request, and serves
// them through the embedded XDataObject. The caching and delayed-render methods all go through
// Add, which keeps one entry per format, aspect and index. A reader's GetData finds the entry with
// Lookup, then OnRenderData copies the cached block or calls a render hook, which by default
// refuses. SetClipboard and DoDragDrop hand out the same interface, and g_pClipboardOwner
// remembers the source last put on the clipboard until that source is destroyed.
IMPLEMENT_DYNAMIC(COleDataSource, CCmdTarget)

BEGIN_INTERFACE_MAP(COleDataSource, CCmdTarget)
  INTERFACE_PART(COleDataSource, IID_IDataObject, DataObject)
END_INTERFACE_MAP()

namespace {

// The source whose data the clipboard holds (SetClipboard), while it does.
COleDataSource* g_pClipboardOwner = nullptr;

// A copy of a global block, for a reader that frees what it gets.
HGLOBAL copyOfGlobal(HGLOBAL hSource) {
  // GlobalSize may report more than was asked for at allocation, so a copy can carry extra bytes
  // after the data.
  SIZE_T n = GlobalSize(hSource);
  HGLOBAL hCopy = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, n);
  if (hCopy == nullptr) return nullptr;
  if (n > 0) {
    const void* from = GlobalLock(hSource);
    void* to = GlobalLock(hCopy);
    if (from != nullptr && to != nullptr) std::memcpy(to, from, n);
    GlobalUnlock(hSource);
    GlobalUnlock(hCopy);
  }
  return hCopy;
}

FORMATETC formatFor(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc, DWORD tymed) {
  FORMATETC f = lpFormatEtc != nullptr ? *lpFormatEtc : FORMATETC{cfFormat, nullptr, DVASPECT_CONTENT, -1, tymed};
  f.cfFormat = cfFormat;
  f.ptd = nullptr;  // no target devices are kept
  // The caller's own tymed wins; the default only fills in for 0, which would match no request in
  // Lookup.
  if (f.tymed == 0) f.tymed = tymed;
  return f;
}

}  // namespace

COleDataSource::COleDataSource() { m_xDataObject.m_pOuter = this; }

COleDataSource::~COleDataSource() {
  // Without this, FlushClipboard and GetClipboardOwner would go on using a pointer to a destroyed
  // source.
  if (g_pClipboardOwner == this) g_pClipboardOwner = nullptr;
  Empty();
}

void COleDataSource::Add(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc, DWORD tymed, const STGMEDIUM* pMedium,
                         DWORD nRender) {
  FORMATETC f = formatFor(cfFormat, lpFormatEtc, tymed);
  // A format given again replaces the one before.
  for (auto it = m_cache.begin(); it != m_cache.end(); ++it) {
    // The medium type is not compared, so the same format given in another medium also replaces
    // the old entry. The new one is appended, which moves the format to the end of the enumeration
    // order.
    if (it->formatEtc.cfFormat == f.cfFormat && it->formatEtc.dwAspect == f.dwAspect &&
        it->formatEtc.lindex == f.lindex) {
      ReleaseStgMedium(&it->stgMedium);
      m_cache.erase(it);
      break;
    }
  }
  STGMEDIUM m{};
  // This copies the handle, not the data: the cache owns it from here and frees it on replacement
  // or in Empty, so the caller must not. A delayed entry keeps a zeroed medium, TYMED_NULL, with
  // nothing to free.
  if (pMedium != nullptr) m = *pMedium;
  m_cache.push_back(CacheEntry{f, m, nRender});
}

void COleDataSource::CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal, LPFORMATETC lpFormatEtc) {
  STGMEDIUM m{};
  m.tymed = TYMED_HGLOBAL;
  m.hGlobal = hGlobal;
  Add(cfFormat, lpFormatEtc, TYMED_HGLOBAL, &m, 0);
}

void COleDataSource::CacheData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc) {
  if (lpStgMedium == nullptr) return;
  Add(cfFormat, lpFormatEtc, lpStgMedium->tymed, lpStgMedium, 0);
}

void COleDataSource::DelayRenderData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc) {
  // An nRender of 1 makes OnRenderData ask OnRenderGlobalData for a block, 2 has OnRenderFileData
  // write into a file, and 0 means the data is already cached.
  Add(cfFormat, lpFormatEtc, TYMED_HGLOBAL, nullptr, 1);
}

void COleDataSource::DelayRenderFileData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc) {
  Add(cfFormat, lpFormatEtc, TYMED_HGLOBAL, nullptr, 2);
}

void COleDataSource::Empty() {
  for (CacheEntry& e : m_cache) ReleaseStgMedium(&e.stgMedium);
  m_cache.clear();
}

COleDataSource::CacheEntry* COleDataSource::Lookup(const FORMATETC* f) {
  for (CacheEntry& e : m_cache) {
    if (e.formatEtc.cfFormat != f->cfFormat || e.formatEtc.dwAspect != f->dwAspect) continue;
    // A request with lindex -1 takes the first entry whatever its index, while a request for 2
    // matches only an entry stored with 2.
    if (f->lindex != -1 && e.formatEtc.lindex != f->lindex) continue;
    // The media are bit masks: a request for TYMED_HGLOBAL | TYMED_ISTREAM is 1 | 4 = 5 and meets
    // a global memory entry, since 5 & 1 is not 0.
    if ((e.formatEtc.tymed & f->tymed) == 0) continue;
    return &e;
  }
  return nullptr;
}

void COleDataSource::SetClipboard() {
  HRESULT hr = OleSetClipboard(static_cast<IDataObject*>(&m_xDataObject));
  if (SUCCEEDED(hr)) g_pClipboardOwner = this;
  // The clipboard holds its own reference now: the maker's goes.
  InternalRelease();
  // The release above may have destroyed this object, so only the local hr is read here. The
  // maker's reference is spent on failure too.
  if (FAILED(hr)) AfxThrowOleException(hr);
}

void COleDataSource::FlushClipboard() {
  // Flushing has the data rendered onto the clipboard, so it can outlive this source. With no
  // owner recorded there is nothing of ours to flush.
  if (g_pClipboardOwner != nullptr) OleFlushClipboard();
}

COleDataSource* COleDataSource::GetClipboardOwner() {
  if (g_pClipboardOwner == nullptr) return nullptr;
  // The pointer alone proves nothing, as another program may have replaced the contents since. The
  // answer is then S_FALSE, a success code, hence the comparison with S_OK.
  if (OleIsCurrentClipboard(static_cast<IDataObject*>(&g_pClipboardOwner->m_xDataObject)) != S_OK) return nullptr;
  return g_pClipboardOwner;
}

DROPEFFECT COleDataSource::DoDragDrop(DWORD dwEffects, LPCRECT lpRectStartDrag, COleDropSource* pDropSource) {
  COleDropSource defaultSource;
  COleDropSource* pSource = pDropSource != nullptr ? pDropSource : &defaultSource;
  // An empty rectangle makes OnBeginDrag start the drag at once. Both branches set the field, so a
  // caller's source used again does not keep the rectangle of its last drag.
  if (lpRectStartDrag != nullptr) pSource->m_rectStartDrag = *lpRectStartDrag;
  else pSource->m_rectStartDrag.SetRectEmpty();
  // The window holding the mouse while the drag may start: the one that
  // has it, else the one under the pointer when it is this thread's.
  POINT pt{};
  GetCursorPos(&pt);
  HWND hWnd = GetCapture();
  if (hWnd == nullptr) {
    hWnd = WindowFromPoint(pt);
    // A thread can capture the mouse only for its own windows, so another thread's window is no
    // use to OnBeginDrag.
    if (hWnd != nullptr && GetWindowThreadProcessId(hWnd, nullptr) != GetCurrentThreadId()) hWnd = nullptr;
  }
  CWnd* pWnd = hWnd != nullptr ? CWnd::FromHandle(hWnd) : AfxGetMainWnd();
  if (!pSource->OnBeginDrag(pWnd)) return DROPEFFECT_NONE;
  DWORD effect = DROPEFFECT_NONE;
  HRESULT hr = ::DoDragDrop(static_cast<IDataObject*>(&m_xDataObject), static_cast<IDropSource*>(&pSource->m_xDropSource),
                            dwEffects, &effect);
  // A cancelled drag returns DRAGDROP_S_CANCEL, also a success code, so SUCCEEDED would not tell
  // it from a drop.
  return hr == DRAGDROP_S_DROP ? effect : DROPEFFECT_NONE;
}

BOOL COleDataSource::OnRenderGlobalData(LPFORMATETC, HGLOBAL*) { return FALSE; }
BOOL COleDataSource::OnRenderFileData(LPFORMATETC, CFile*) { return FALSE; }

BOOL COleDataSource::OnRenderData(LPFORMATETC lpFormatEtc, LPSTGMEDIUM lpStgMedium) {
  CacheEntry* e = Lookup(lpFormatEtc);
  if (e == nullptr) return FALSE;
  if (e->nRender == 0) {
    // A copy of the cached data, which the reader releases.
    if (e->stgMedium.tymed != TYMED_HGLOBAL) return FALSE;
    HGLOBAL hCopy = copyOfGlobal(e->stgMedium.hGlobal);
    if (hCopy == nullptr) return FALSE;
    lpStgMedium->tymed = TYMED_HGLOBAL;
    lpStgMedium->hGlobal = hCopy;
    lpStgMedium->pUnkForRelease = nullptr;
    return TRUE;
  }
  HGLOBAL hGlobal = nullptr;
  if (e->nRender == 1) {
    if (!OnRenderGlobalData(lpFormatEtc, &hGlobal) || hGlobal == nullptr) return FALSE;
  } else {
    CSharedFile file;
    if (!OnRenderFileData(lpFormatEtc, &file)) return FALSE;
    hGlobal = file.Detach();
    // A null handle from Detach is not taken as a failed render: a zero-byte block stands in, and
    // only a failed allocation gives FALSE.
    if (hGlobal == nullptr) hGlobal = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 0);
    if (hGlobal == nullptr) return FALSE;
  }
  lpStgMedium->tymed = TYMED_HGLOBAL;
  lpStgMedium->hGlobal = hGlobal;
  lpStgMedium->pUnkForRelease = nullptr;
  return TRUE;
}

// ---- its IDataObject -------------------------------------------------------------------------

STDMETHODIMP_(ULONG) COleDataSource::XDataObject::AddRef() { return m_pOuter->ExternalAddRef(); }
// The interface is a member of the source and has no count of its own, so a reader's reference
// keeps the whole source alive.
STDMETHODIMP_(ULONG) COleDataSource::XDataObject::Release() { return m_pOuter->ExternalRelease(); }
STDMETHODIMP COleDataSource::XDataObject::QueryInterface(REFIID iid, LPVOID* ppvObj) {
  return m_pOuter->ExternalQueryInterface(&iid, ppvObj);
}

STDMETHODIMP COleDataSource::XDataObject::GetData(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) {
  METHOD_PROLOGUE(COleDataSource, DataObject)
  if (pformatetcIn == nullptr || pmedium == nullptr) return E_INVALIDARG;
  *pmedium = STGMEDIUM{};
  // The cache decides first, so even an overridden OnRenderData is reached only for a format that
  // was added.
  if (pThis->Lookup(pformatetcIn) == nullptr) return DV_E_FORMATETC;
  try {
    if (pThis->OnRenderData(pformatetcIn, pmedium)) return S_OK;
  } catch (CException* e) {
    // A C++ exception must not cross the COM call. It is deleted here, and the reader sees the
    // same DV_E_FORMATETC and emptied medium as for a refused render.
    e->Delete();
  }
  *pmedium = STGMEDIUM{};
  return DV_E_FORMATETC;
}

STDMETHODIMP COleDataSource::XDataObject::GetDataHere(FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }

STDMETHODIMP COleDataSource::XDataObject::QueryGetData(FORMATETC* pformatetc) {
  METHOD_PROLOGUE(COleDataSource, DataObject)
  if (pformatetc == nullptr) return E_INVALIDARG;
  return pThis->Lookup(pformatetc) != nullptr ? S_OK : DV_E_FORMATETC;
}

STDMETHODIMP COleDataSource::XDataObject::GetCanonicalFormatEtc(FORMATETC* pformatectIn, FORMATETC* pformatetcOut) {
  if (pformatectIn == nullptr || pformatetcOut == nullptr) return E_INVALIDARG;
  *pformatetcOut = *pformatectIn;
  pformatetcOut->ptd = nullptr;
  return DATA_S_SAMEFORMATETC;
}

STDMETHODIMP COleDataSource::XDataObject::SetData(FORMATETC*, STGMEDIUM*, BOOL) { return E_NOTIMPL; }

STDMETHODIMP COleDataSource::XDataObject::EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC** ppenumFormatEtc) {
  METHOD_PROLOGUE(COleDataSource, DataObject)
  if (ppenumFormatEtc == nullptr) return E_INVALIDARG;
  *ppenumFormatEtc = nullptr;
  if (dwDirection != DATADIR_GET) return E_NOTIMPL;
  std::vector<FORMATETC> formats;
  // Delayed formats are listed beside cached ones, in the order they were added, without rendering
  // anything.
  for (const CacheEntry& e : pThis->m_cache) formats.push_back(e.formatEtc);
  return CreateFormatEnumerator(static_cast<UINT>(formats.size()), formats.data(), ppenumFormatEtc);
}

STDMETHODIMP COleDataSource::XDataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) {
  return OLE_E_ADVISENOTSUPPORTED;
}
STDMETHODIMP COleDataSource::XDataObject::DUnadvise(DWORD) { return OLE_E_ADVISENOTSUPPORTED; }
STDMETHODIMP COleDataSource::XDataObject::EnumDAdvise(IEnumSTATDATA**) { return OLE_E_ADVISENOTSUPPORTED; }
