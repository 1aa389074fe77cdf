// A data object over the desktop's clipboard, as OleGetClipboard answers
// when the clipboard holds no object of this process: each call opens the
// clipboard, reads what is there now and closes it again.
#include "DataObjects.h"
#include "ole/unknownimpl.h"

namespace vlm::ole {

namespace {

class ClipboardDataObject : public UnknownImpl<IDataObject, IID_IDataObject> {
 public:
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (!format || !medium) return E_INVALIDARG;
    *medium = STGMEDIUM{};
    // tymed is a set of bits: a caller that offers a stream or global memory passes here and gets
    // global memory.
    if (!(format->tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
    if (format->dwAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (!OpenClipboard(nullptr)) return CLIPBRD_E_CANT_OPEN;
    HANDLE h = GetClipboardData(format->cfFormat);
    // The handle belongs to the clipboard and may go once it is closed, so the bytes are copied
    // before CloseClipboard. The copy becomes the caller's, to be freed with ReleaseStgMedium.
    HGLOBAL copy = h ? globalOf(bytesOf(h)) : nullptr;
    CloseClipboard();
    if (!h) return DV_E_FORMATETC;
    if (!copy) return E_OUTOFMEMORY;
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = copy;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
    if (!format) return E_INVALIDARG;
    if (!(format->tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
    if (format->dwAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    // This check needs no open clipboard, so it works while another window has it open. The answer
    // can be out of date by the time GetData runs.
    return IsClipboardFormatAvailable(format->cfFormat) ? S_OK : DV_E_FORMATETC;
  }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override {
    if (!in || !out) return E_INVALIDARG;
    *out = *in;
    // GetData ignores the target device, so formats that differ only in ptd give the same data.
    out->ptd = nullptr;
    return DATA_S_SAMEFORMATETC;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (direction != DATADIR_GET) return E_NOTIMPL;
    if (!OpenClipboard(nullptr)) return CLIPBRD_E_CANT_OPEN;
    std::vector<FORMATETC> formats;
    // Enumeration works only while the clipboard is open: 0 asks for the first format, each format
    // leads to the next, and 0 comes back at the end. The list is a snapshot, complete before the
    // clipboard closes.
    for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f))
      formats.push_back(FORMATETC{static_cast<CLIPFORMAT>(f), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL});
    CloseClipboard();
    *out = newFormatEnumerator(std::move(formats));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }
};

}  // namespace

IDataObject* newClipboardDataObject() { return new ClipboardDataObject; }

}  // namespace vlm::ole
