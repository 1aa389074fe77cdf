// An enumerator over a list of formats, as EnumFormatEtc hands out.
#include "DataObjects.h"
#include "ole/unknownimpl.h"

namespace vlm::ole {

namespace {

// Walks its own copy of the list, so later changes to the caller's array don't show. at_ never
// passes formats_.size(), which keeps the subtraction in Skip from wrapping.
class FormatEnumerator : public UnknownImpl<IEnumFORMATETC, IID_IEnumFORMATETC> {
 public:
  FormatEnumerator(std::vector<FORMATETC> formats, size_t at) : formats_(std::move(formats)), at_(at) {
    // The copied structures would otherwise share target device pointers with the caller's, whose
    // lifetime is unknown here.
    for (auto& f : formats_) f.ptd = nullptr;
  }

  HRESULT STDMETHODCALLTYPE Next(ULONG celt, FORMATETC* rgelt, ULONG* fetched) override {
    // Without a count the caller could not tell how many of several items were filled in; for a
    // single one the result code says it.
    if (!rgelt || (celt > 1 && !fetched)) return E_POINTER;
    ULONG n = 0;
    while (n < celt && at_ < formats_.size()) rgelt[n++] = formats_[at_++];
    if (fetched) *fetched = n;
    return n == celt ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG celt) override {
    size_t left = formats_.size() - at_;
    // With 5 formats and at_ at 3, Skip(4) has 2 left, moves to 5 and answers S_FALSE.
    at_ += std::min<size_t>(celt, left);
    return celt <= left ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Reset() override {
    at_ = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(IEnumFORMATETC** out) override {
    if (!out) return E_POINTER;
    *out = new FormatEnumerator(formats_, at_);
    return S_OK;
  }

 private:
  std::vector<FORMATETC> formats_;
  size_t at_;
};

}  // namespace

IEnumFORMATETC* newFormatEnumerator(std::vector<FORMATETC> formats) {
  return new FormatEnumerator(std::move(formats), 0);
}

}  // namespace vlm::ole

HRESULT CreateFormatEnumerator(UINT cfmtetc, FORMATETC* rgfmtetc, IEnumFORMATETC** ppenumfmtetc) {
  // A null array is accepted with a count of 0 and gives an empty enumerator.
  if (ppenumfmtetc == nullptr || (cfmtetc > 0 && rgfmtetc == nullptr)) return E_INVALIDARG;
  *ppenumfmtetc = vlm::ole::newFormatEnumerator(std::vector<FORMATETC>(rgfmtetc, rgfmtetc + cfmtetc));
  return S_OK;
}
