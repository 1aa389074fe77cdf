/*
 * Serves one text as global memory: GetData has QueryGetData vet the request first, so a refused
 * one neither runs onRead_ nor touches the medium.
 */
#include "TextDataObject.h"

#include "DataObjects.h"

namespace vlm::oletest {

HRESULT TextData::GetData(FORMATETC* f, STGMEDIUM* m) {
  HRESULT hr = QueryGetData(f);
  if (FAILED(hr)) return hr;
  if (onRead_) onRead_();
  *m = STGMEDIUM{};
  m->tymed = TYMED_HGLOBAL;
  m->hGlobal = vlm::ole::globalOf(text_);
  return S_OK;
}

HRESULT TextData::QueryGetData(FORMATETC* f) {
  if (f->cfFormat != format_) return DV_E_FORMATETC;
  // A bit mask: a caller offering TYMED_HGLOBAL | TYMED_ISTREAM is accepted and gets global
  // memory.
  return (f->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_TYMED;
}

HRESULT TextData::EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) {
  if (direction != DATADIR_GET) return E_NOTIMPL;
  *out = vlm::ole::newFormatEnumerator({FORMATETC{format_, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}});
  return S_OK;
}

}  // namespace vlm::oletest
