// COleDispatchDriver: another object called by dispatch id, its arguments
// laid out from their VTS_ types and its result written as the caller asks.
#include <vector>

#include "afx/afxdisp.h"

namespace {

// Argument from the variable list as its VTS_ byte says.
bool argFromList(BYTE vts, va_list& list, VARIANT& v) {
  // The types read by va_arg below must be those the caller passed after promotion; one wrong type
  // byte also misreads the arguments after it.
  VariantInit(&v);
  // Bit 0x40 marks an argument by reference: 0x43 gives VT_BYREF with 0x43 & 0x3F = 3, VT_I4. The
  // caller's pointer is passed on, so the called object can write to the caller's variable.
  if (vts & 0x40) {
    v.vt = static_cast<VARTYPE>(VT_BYREF | (vts & 0x3F));
    v.byref = va_arg(list, void*);
    return true;
  }
  switch (vts) {
    case VT_I2: v.vt = VT_I2, v.iVal = static_cast<SHORT>(va_arg(list, int)); return true;
    case VT_I4: v.vt = VT_I4, v.lVal = va_arg(list, LONG); return true;
    case VT_BOOL: v.vt = VT_BOOL, v.boolVal = va_arg(list, BOOL) ? VARIANT_TRUE : VARIANT_FALSE; return true;
    case VT_R4:
    // A float in a variable list arrives as a double, so VT_R4 is read and sent as VT_R8 too.
    case VT_R8: v.vt = VT_R8, v.dblVal = va_arg(list, double); return true;
    case VT_BSTR: {
      LPCTSTR text = va_arg(list, LPCTSTR);
      v.vt = VT_BSTR, v.bstrVal = vlm::ole::bstrFromUtf8(text != nullptr ? text : "");
      return true;
    }
    case VT_DISPATCH:
    case VT_UNKNOWN:
      // The caller's object, lent for the call.
      v.vt = vts, v.punkVal = va_arg(list, IUnknown*);
      // This reference balances the VariantClear that InvokeHelperV runs on each argument after
      // the call.
      if (v.punkVal != nullptr) v.punkVal->AddRef();
      return true;
    case VT_VARIANT: {
      const VARIANT* given = va_arg(list, const VARIANT*);
      // A null pointer leaves the argument VT_EMPTY and still counts as success.
      return given == nullptr || SUCCEEDED(VariantCopy(&v, given));
    }
    default: return false;
  }
}

// The result where the caller wants it.
void storeResult(VARTYPE vtRet, VARIANT& r, void* pvRet) {
  if (vtRet == VT_VARIANT) {
    *static_cast<VARIANT*>(pvRet) = r;
    // The bitwise copy moved the contents to the caller, so r is emptied; otherwise InvokeHelperV
    // would free what the caller now holds. The old contents of the caller's VARIANT are
    // overwritten without being cleared.
    VariantInit(&r);
    return;
  }
  VARIANT v;
  VariantInit(&v);
  // A result of another type is converted: a VT_I2 of 7 asked for as VT_I4 is stored as the LONG
  // 7. The caller's r is left alone and cleared by InvokeHelperV.
  HRESULT hr = r.vt == vtRet ? VariantCopy(&v, &r) : VariantChangeType(&v, &r, 0, vtRet);
  if (FAILED(hr)) AfxThrowOleException(hr);
  switch (vtRet) {
    case VT_I2: *static_cast<SHORT*>(pvRet) = v.iVal; break;
    case VT_I4: *static_cast<LONG*>(pvRet) = v.lVal; break;
    case VT_BOOL: *static_cast<BOOL*>(pvRet) = v.boolVal != 0; break;
    case VT_R8: *static_cast<double*>(pvRet) = v.dblVal; break;
    case VT_BSTR: *static_cast<CString*>(pvRet) = vlm::ole::utf8FromBstr(v.bstrVal).c_str(); break;
    case VT_DISPATCH:
    case VT_UNKNOWN:
      *static_cast<IUnknown**>(pvRet) = v.punkVal;
      VariantInit(&v);  // the reference is the caller's
      break;
    default: VariantClear(&v); AfxThrowOleException(DISP_E_BADVARTYPE);
  }
  VariantClear(&v);
}

}  // namespace

COleDispatchDriver::COleDispatchDriver(const COleDispatchDriver& other)
    : m_lpDispatch(other.m_lpDispatch), m_bAutoRelease(TRUE) {
  // The copy takes a reference of its own, which is why its flag is TRUE even when the other
  // driver only borrows the object.
  if (m_lpDispatch != nullptr) m_lpDispatch->AddRef();
}

COleDispatchDriver& COleDispatchDriver::operator=(const COleDispatchDriver& other) {
  if (this != &other) {
    // The new reference comes first: if both drivers hold the same object, releasing ours could
    // otherwise destroy it before it is taken over.
    if (other.m_lpDispatch != nullptr) other.m_lpDispatch->AddRef();
    ReleaseDispatch();
    m_lpDispatch = other.m_lpDispatch;
    m_bAutoRelease = TRUE;
  }
  return *this;
}

BOOL COleDispatchDriver::CreateDispatch(REFCLSID clsid, COleException* pError) {
  IDispatch* d = nullptr;
  HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&d));
  if (FAILED(hr)) {
    if (pError != nullptr) pError->m_sc = hr;
    return FALSE;
  }
  AttachDispatch(d, TRUE);
  return TRUE;
}

BOOL COleDispatchDriver::CreateDispatch(LPCTSTR lpszProgID, COleException* pError) {
  CLSID clsid;
  std::u16string progID = vlm::ole::oleFromUtf8(lpszProgID != nullptr ? lpszProgID : "");
  HRESULT hr = CLSIDFromProgID(progID.c_str(), &clsid);
  if (FAILED(hr)) {
    if (pError != nullptr) pError->m_sc = hr;
    return FALSE;
  }
  return CreateDispatch(clsid, pError);
}

void COleDispatchDriver::AttachDispatch(IDispatch* lpDispatch, BOOL bAutoRelease) {
  ReleaseDispatch();
  m_lpDispatch = lpDispatch;
  m_bAutoRelease = bAutoRelease;
}

IDispatch* COleDispatchDriver::DetachDispatch() {
  IDispatch* d = m_lpDispatch;
  m_lpDispatch = nullptr;
  return d;
}

void COleDispatchDriver::ReleaseDispatch() {
  if (m_lpDispatch != nullptr && m_bAutoRelease) m_lpDispatch->Release();
  m_lpDispatch = nullptr;
}

void COleDispatchDriver::InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                                      const BYTE* pbParamInfo, ...) {
  va_list list;
  va_start(list, pbParamInfo);
  try {
    InvokeHelperV(dwDispID, wFlags, vtRet, pvRet, pbParamInfo, list);
  } catch (...) {
    // va_end must run in the function that called va_start, so the exception stops here only for
    // that and then goes on.
    va_end(list);
    throw;
  }
  va_end(list);
}

void COleDispatchDriver::InvokeHelperV(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                                       const BYTE* pbParamInfo, va_list argList) {
  if (m_lpDispatch == nullptr) AfxThrowOleException(E_POINTER);
  std::vector<VARIANT> args;
  va_list list;
  // Reading from a copy leaves argList untouched for the caller, which ends it itself.
  va_copy(list, argList);
  for (const BYTE* p = pbParamInfo; p != nullptr && *p != 0; ++p) {
    VARIANT v;
    if (!argFromList(*p, list, v)) {
      va_end(list);
      // The vector would drop the VARIANTs without freeing the strings and references in them, so
      // those gathered so far are cleared by hand.
      for (VARIANT& a : args) VariantClear(&a);
      AfxThrowOleException(DISP_E_BADVARTYPE);
    }
    args.push_back(v);
  }
  va_end(list);
  // The object takes them last one first.
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  // A property put must name its new value with DISPID_PROPERTYPUT. The value is passed last and
  // so comes first after the reversal: index 3 and value 9 become {9, 3}, and the single named id
  // applies to the 9.
  DISPID putId = DISPID_PROPERTYPUT;
  DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  if (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    params.rgdispidNamedArgs = &putId;
    params.cNamedArgs = 1;
  }
  VARIANT result;
  VariantInit(&result);
  EXCEPINFO excep{};
  UINT argErr = 0;
  HRESULT hr = m_lpDispatch->Invoke(dwDispID, IID_NULL, 0, wFlags, &params, vtRet == VT_EMPTY ? nullptr : &result,
                                    &excep, &argErr);
  // Both vectors hold the same bitwise VARIANTs, so clearing this one alone frees each value once.
  for (VARIANT& a : reversed) VariantClear(&a);
  if (hr == DISP_E_EXCEPTION) {
    auto* e = new COleDispatchException(vlm::ole::utf8FromBstr(excep.bstrDescription).c_str(), excep.dwHelpContext,
                                        excep.wCode);
    e->m_scError = excep.scode;
    e->m_strSource = vlm::ole::utf8FromBstr(excep.bstrSource).c_str();
    e->m_strHelpFile = vlm::ole::utf8FromBstr(excep.bstrHelpFile).c_str();
    // The strings in EXCEPINFO are the caller's to free, which waits until the exception has its
    // own copies.
    SysFreeString(excep.bstrSource);
    SysFreeString(excep.bstrDescription);
    SysFreeString(excep.bstrHelpFile);
    throw e;
  }
  if (FAILED(hr)) AfxThrowOleException(hr);
  // With a null pvRet the result is still fetched but only cleared.
  if (vtRet != VT_EMPTY && pvRet != nullptr) {
    try {
      storeResult(vtRet, result, pvRet);
    } catch (...) {
      VariantClear(&result);
      throw;
    }
  }
  VariantClear(&result);
}

void COleDispatchDriver::GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const {
  const_cast<COleDispatchDriver*>(this)->InvokeHelper(dwDispID, DISPATCH_PROPERTYGET, vtProp, pvProp, nullptr);
}

void COleDispatchDriver::SetPropertyOf(DISPID dwDispID, int vtProp, ...) {
  va_list list;
  va_start(list, vtProp);
  // The parameter list is one type byte and the 0 that ends the loop in InvokeHelperV.
  const BYTE info[2] = {static_cast<BYTE>(vtProp), 0};
  try {
    // Only VT_DISPATCH is put by reference; every other type, VT_UNKNOWN included, goes as a plain
    // property put.
    InvokeHelperV(dwDispID, vtProp == VT_DISPATCH ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT, VT_EMPTY,
                  nullptr, info, list);
  } catch (...) {
    va_end(list);
    throw;
  }
  va_end(list);
}
