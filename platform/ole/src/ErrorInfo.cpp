// The thread's error information.
#include "ole/errorinfo.h"

#include "ole/unknownimpl.h"

extern "C" {
const IID IID_IErrorInfo = {0x1CF2B120, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
}

namespace {

// Holds its texts as UTF-8 and converts them to a BSTR on each call; the GUID it reports is
// IID_NULL.
class TextErrorInfo : public vlm::ole::UnknownImpl<IErrorInfo, IID_IErrorInfo> {
 public:
  TextErrorInfo(std::string source, std::string description)
      : m_source(std::move(source)), m_description(std::move(description)) {}
  HRESULT STDMETHODCALLTYPE GetGUID(GUID* guid) override {
    if (!guid) return E_POINTER;
    *guid = IID_NULL;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetSource(BSTR* out) override {
    if (!out) return E_POINTER;
    *out = vlm::ole::bstrFromUtf8(m_source);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDescription(BSTR* out) override {
    if (!out) return E_POINTER;
    *out = vlm::ole::bstrFromUtf8(m_description);
    return S_OK;
  }

 private:
  std::string m_source;
  std::string m_description;
};

// Owns one reference on the object it points to, and each thread has its own.
thread_local IErrorInfo* t_errorInfo = nullptr;

}  // namespace

extern "C" HRESULT SetErrorInfo(ULONG, IErrorInfo* info) {
  // The new object is referenced before the old one is released, so setting the same object again
  // cannot destroy it. Null just clears the slot.
  if (info) info->AddRef();
  if (t_errorInfo) t_errorInfo->Release();
  t_errorInfo = info;
  return S_OK;
}

extern "C" HRESULT GetErrorInfo(ULONG, IErrorInfo** out) {
  if (!out) return E_POINTER;
  *out = t_errorInfo;
  // The slot's reference passes to the caller without an AddRef, so a second call in a row gets
  // null and S_FALSE.
  t_errorInfo = nullptr;
  return *out ? S_OK : S_FALSE;
}

namespace vlm::ole {

HRESULT failWith(HRESULT hr, const std::string& source, const std::string& description) {
  auto* info = new TextErrorInfo(source, description);
  SetErrorInfo(0, info);
  // SetErrorInfo took its own reference; this gives back the creator's.
  info->Release();
  return hr;
}

}  // namespace vlm::ole
