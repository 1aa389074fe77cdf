// A data object of another process, through its proxy: every call is a
// request on the owner's bus; data comes back as the bytes of a global
// block and is given out in a block of this process.
#include "DataObjects.h"
#include "ObjectBus.h"
#include "ObjectProxy.h"

namespace vlm::ole {

HRESULT DataObjectFace::GetData(FORMATETC* format, STGMEDIUM* medium) {
  if (!format || !medium) return E_INVALIDARG;
  *medium = STGMEDIUM{};
  if (!(format->tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
  bus::DataGetRequest req{proxy_.ref().id, wireFormat(*format)};
  bus::DataReply reply;
  HRESULT hr = ObjectBus::instance().call(proxy_.ref().bus, req, &reply);
  if (FAILED(hr)) return hr;
  if (FAILED(reply.hr)) return reply.hr;
  if (reply.bytes.size() > bus::kMaxDataBytes) return STG_E_MEDIUMFULL;
  HGLOBAL block = globalOf(reply.bytes);
  if (!block) return E_OUTOFMEMORY;
  medium->tymed = TYMED_HGLOBAL;
  medium->hGlobal = block;
  return S_OK;
}

HRESULT DataObjectFace::QueryGetData(FORMATETC* format) {
  if (!format) return E_INVALIDARG;
  if (!(format->tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
  bus::DataQueryRequest req{proxy_.ref().id, wireFormat(*format)};
  bus::HrReply reply;
  HRESULT hr = ObjectBus::instance().call(proxy_.ref().bus, req, &reply);
  return FAILED(hr) ? hr : reply.hr;
}

HRESULT DataObjectFace::GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) {
  if (!in || !out) return E_INVALIDARG;
  *out = *in;
  out->ptd = nullptr;
  return DATA_S_SAMEFORMATETC;
}

HRESULT DataObjectFace::EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (direction != DATADIR_GET) return E_NOTIMPL;
  bus::DataFormatsRequest req{proxy_.ref().id};
  bus::FormatsReply reply;
  HRESULT hr = ObjectBus::instance().call(proxy_.ref().bus, req, &reply);
  if (FAILED(hr)) return hr;
  if (FAILED(reply.hr)) return reply.hr;
  std::vector<FORMATETC> formats;
  for (size_t i = 0; i < reply.formats.size() && i < bus::kMaxFormats; ++i) formats.push_back(formatOf(reply.formats[i]));
  *out = newFormatEnumerator(std::move(formats));
  return S_OK;
}

}  // namespace vlm::ole
