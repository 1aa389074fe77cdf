// The owner's side of a data object's calls from another process: the data
// is asked for in global memory and goes back as its bytes, bounded.
#include "DataObjects.h"
#include "ObjectBus.h"

namespace vlm::ole {

namespace {

// The exported object's IDataObject (AddRef'd); null with *hr set.
IDataObject* dataObject(uint64_t id, HRESULT* hr) {
  IUnknown* obj = ObjectBus::instance().exported(id);
  IDataObject* data = nullptr;
  *hr = obj ? obj->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&data)) : CO_E_OBJNOTCONNECTED;
  return SUCCEEDED(*hr) ? data : nullptr;
}

// Only global memory crosses: the medium asked for is that.
FORMATETC inGlobalMemory(const bus::WireFormat& w) {
  FORMATETC f = formatOf(w);
  f.tymed = TYMED_HGLOBAL;
  return f;
}

}  // namespace

bus::DataReply serveDataGet(const bus::DataGetRequest& req) {
  bus::DataReply reply;
  HRESULT hr;
  IDataObject* data = dataObject(req.id, &hr);
  if (!data) {
    reply.hr = hr;
    return reply;
  }
  FORMATETC f = inGlobalMemory(req.format);
  STGMEDIUM medium{};
  hr = data->GetData(&f, &medium);
  data->Release();
  if (SUCCEEDED(hr)) {
    if (medium.tymed != TYMED_HGLOBAL)
      hr = DV_E_TYMED;
    else if (GlobalSize(medium.hGlobal) > bus::kMaxDataBytes)
      hr = STG_E_MEDIUMFULL;
    else
      reply.bytes = bytesOf(medium.hGlobal);
    ReleaseStgMedium(&medium);
  }
  reply.hr = hr;
  return reply;
}

bus::HrReply serveDataQuery(const bus::DataQueryRequest& req) {
  bus::HrReply reply;
  HRESULT hr;
  IDataObject* data = dataObject(req.id, &hr);
  if (!data) {
    reply.hr = hr;
    return reply;
  }
  FORMATETC f = inGlobalMemory(req.format);
  reply.hr = data->QueryGetData(&f);
  data->Release();
  return reply;
}

bus::FormatsReply serveDataFormats(const bus::DataFormatsRequest& req) {
  bus::FormatsReply reply;
  HRESULT hr;
  IDataObject* data = dataObject(req.id, &hr);
  if (!data) {
    reply.hr = hr;
    return reply;
  }
  IEnumFORMATETC* formats = nullptr;
  reply.hr = data->EnumFormatEtc(DATADIR_GET, &formats);
  data->Release();
  if (FAILED(reply.hr) || !formats) return reply;
  FORMATETC f;
  ULONG n = 0;
  // Only what can cross (global memory), and at most so many.
  while (reply.formats.size() < bus::kMaxFormats && formats->Next(1, &f, &n) == S_OK && n == 1) {
    if (f.ptd) CoTaskMemFree(f.ptd);
    if (f.tymed & TYMED_HGLOBAL) {
      f.tymed = TYMED_HGLOBAL;
      reply.formats.push_back(wireFormat(f));
    }
  }
  formats->Release();
  return reply;
}

}  // namespace vlm::ole
