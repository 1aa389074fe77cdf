// The thread's error information: an object that tells what the last failed
// call of an automation server went wrong with (its description and the
// source that reports it). A server sets it before answering a failure; the
// caller takes it (which clears it) to show or log the reason.
#pragma once

#include <string>

#include "ole/oleauto.h"

extern "C" {
extern const IID IID_IErrorInfo;
}

struct IErrorInfo : IUnknown {
  STDMETHOD(GetGUID)(GUID* pGUID) = 0;
  STDMETHOD(GetSource)(BSTR* pBstrSource) = 0;
  STDMETHOD(GetDescription)(BSTR* pBstrDescription) = 0;
};

extern "C" {
// Replaces the thread's error information (null clears it); the thread
// holds a reference.
HRESULT SetErrorInfo(ULONG dwReserved, IErrorInfo* perrinfo);
// Hands the thread's error information to the caller and clears it; S_FALSE
// and null when there is none.
HRESULT GetErrorInfo(ULONG dwReserved, IErrorInfo** pperrinfo);
}

namespace vlm::ole {

// Sets the thread's error information from texts and answers `hr`, so a
// server writes `return failWith(E_FAIL, "source", "what went wrong");`.
HRESULT failWith(HRESULT hr, const std::string& source, const std::string& description);

}  // namespace vlm::ole
