// A data object of the tests: one text in one clipboard format, in global
// memory; `onRead` runs at each read of its data.
#pragma once

#include <functional>
#include <string>

#include "ole/ole2.h"
#include "ole/unknownimpl.h"

namespace vlm::oletest {

// UnknownImpl counts the references and deletes the object at the last Release, so an instance
// must come from new; its maker owns the first reference.
class TextData : public vlm::ole::UnknownImpl<IDataObject, IID_IDataObject> {
 public:
  // Without onRead the std::function stays empty, which GetData tests before calling, since
  // calling an empty one throws.
  TextData(CLIPFORMAT format, std::string text, std::function<void()> onRead = {})
      : format_(format), text_(std::move(text)), onRead_(std::move(onRead)) {}
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* f, STGMEDIUM* m) override;
  // A medium supplied by the caller is refused; the text comes only in one that GetData fills.
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* f) override;
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override;
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

 private:
  CLIPFORMAT format_;
  std::string text_;
  // Runs inside GetData, after the format check and before the medium is filled; QueryGetData
  // alone doesn't trigger it.
  std::function<void()> onRead_;
};

}  // namespace vlm::oletest
