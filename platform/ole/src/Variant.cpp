// VARIANTs: clearing, copying and converting between the simple types.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>

#include "ole/oleauto.h"

void VariantInit(VARIANTARG* v) {
  if (!v) return;
  std::memset(v, 0, sizeof *v);
  v->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANTARG* v) {
  if (!v) return E_INVALIDARG;
  // A by-reference VARIANT borrows its target, so only the struct is reset and the target stays
  // with its owner.
  if (!(v->vt & VT_BYREF)) {
    // The array flag is tested before the switch because VT_ARRAY | VT_BSTR would match none of
    // the plain cases.
    if (v->vt & VT_ARRAY) {
      SafeArrayDestroy(v->parray);
    } else {
      switch (v->vt) {
        case VT_BSTR: SysFreeString(v->bstrVal); break;
        case VT_DISPATCH:
        case VT_UNKNOWN:
          if (v->punkVal) v->punkVal->Release();
          break;
        default: break;
      }
    }
  }
  VariantInit(v);
  return S_OK;
}

HRESULT VariantCopy(VARIANTARG* dest, const VARIANTARG* src) {
  if (!dest || !src) return E_INVALIDARG;
  // Without this check, clearing dest below would free the value that was just to be copied.
  if (dest == src) return S_OK;
  // The copy is built in tmp, so a failing SafeArrayCopy returns with dest untouched. A
  // by-reference source keeps its pointer: both VARIANTs then refer to the same target.
  VARIANT tmp = *src;
  if (!(src->vt & VT_BYREF)) {
    if (src->vt & VT_ARRAY) {
      HRESULT hr = SafeArrayCopy(src->parray, &tmp.parray);
      if (FAILED(hr)) return hr;
    } else if (src->vt == VT_BSTR) {
      // Copying by stored length keeps embedded zeros, and a null BSTR stays null.
      tmp.bstrVal = src->bstrVal ? SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal)) : nullptr;
    } else if ((src->vt == VT_DISPATCH || src->vt == VT_UNKNOWN) && src->punkVal) {
      src->punkVal->AddRef();
    }
  }
  // Cleared only after tmp holds its own copy or reference, so src may even live inside something
  // dest owns.
  VariantClear(dest);
  *dest = tmp;
  return S_OK;
}

HRESULT VariantCopyInd(VARIANT* dest, const VARIANTARG* src) {
  if (!dest || !src) return E_INVALIDARG;
  if (!(src->vt & VT_BYREF)) return VariantCopy(dest, src);
  VARTYPE vt = src->vt & ~VT_BYREF;
  if (vt == VT_VARIANT) return VariantCopy(dest, src->pvarVal);
  // A borrowed view of the referenced value: it shares the target's string, array or interface
  // pointer and must not be cleared. The VariantCopy at the end makes the copy that dest owns.
  VARIANT direct;
  VariantInit(&direct);
  direct.vt = vt;
  if (vt & VT_ARRAY) {
    direct.parray = *src->pparray;
  } else {
    switch (vt) {
      case VT_I1: case VT_UI1: std::memcpy(&direct.bVal, src->pbVal, 1); break;
      case VT_I2: case VT_UI2: case VT_BOOL: std::memcpy(&direct.iVal, src->piVal, 2); break;
      case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_R4: case VT_ERROR:
        std::memcpy(&direct.lVal, src->plVal, 4);
        break;
      case VT_R8: case VT_CY: case VT_DATE: case VT_I8: case VT_UI8:
        std::memcpy(&direct.llVal, src->pllVal, 8);
        break;
      case VT_BSTR: direct.bstrVal = *src->pbstrVal; break;
      case VT_DISPATCH: case VT_UNKNOWN: direct.punkVal = *src->ppunkVal; break;
      default: return DISP_E_BADVARTYPE;
    }
  }
  return VariantCopy(dest, &direct);
}

namespace {

// Reads a simple value as a double and returns false for types with no numeric reading, such as
// VT_NULL. Currency is a count of ten-thousandths, so a stored 12500 gives 1.25, and true counts
// as -1.
bool asNumber(const VARIANT& v, double* out) {
  switch (v.vt) {
    case VT_EMPTY: *out = 0; return true;
    case VT_I1: *out = v.cVal; return true;
    case VT_UI1: *out = v.bVal; return true;
    case VT_I2: *out = v.iVal; return true;
    case VT_UI2: *out = v.uiVal; return true;
    case VT_I4: case VT_INT: *out = v.lVal; return true;
    case VT_UI4: case VT_UINT: *out = v.ulVal; return true;
    case VT_I8: *out = static_cast<double>(v.llVal); return true;
    case VT_UI8: *out = static_cast<double>(v.ullVal); return true;
    case VT_R4: *out = v.fltVal; return true;
    case VT_R8: case VT_DATE: *out = v.dblVal; return true;
    case VT_CY: *out = static_cast<double>(v.cyVal.int64) / 10000.0; return true;
    case VT_BOOL: *out = v.boolVal ? -1 : 0; return true;
    case VT_ERROR: *out = v.scode; return true;
    // strtod skips leading blanks and the loop skips trailing spaces; anything else left over
    // rejects the text. So " 17 " gives 17, while "12abc" stops at the "a" and fails.
    case VT_BSTR: {
      std::string s = vlm::ole::utf8FromBstr(v.bstrVal);
      char* end = nullptr;
      *out = std::strtod(s.c_str(), &end);
      while (end && *end == ' ') ++end;
      return !s.empty() && end && *end == '\0';
    }
    default: return false;
  }
}

// Matches rounding half to even for the limits used here, whose lower ends are even and upper ends
// odd. For 0 to 255, 255.4 passes and becomes 255, but 255.5 would round to 256 and is refused.
// NaN fails both comparisons.
bool fits(double d, double lo, double hi) { return d >= lo - 0.5 && d < hi + 0.5; }

// Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 prints as 0.3 and not as
// 0.30000000000000004.
std::string numberText(double d) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", d);
  return buf;
}

}  // namespace

// Works on a dereferenced copy of the source and builds the result in out. dest is replaced only
// on success, so it may be the same VARIANT as srcIn, and a failed conversion leaves it as it was.
HRESULT VariantChangeType(VARIANTARG* dest, const VARIANTARG* srcIn, USHORT, VARTYPE vt) {
  if (!dest || !srcIn) return E_INVALIDARG;
  VARIANT src;
  VariantInit(&src);
  HRESULT hr = VariantCopyInd(&src, srcIn);
  if (FAILED(hr)) return hr;
  VARIANT out;
  VariantInit(&out);
  out.vt = vt;
  double d = 0;
  hr = S_OK;
  if (src.vt == vt) {
    VariantCopy(&out, &src);
  } else if (vt == VT_BSTR) {
    // Booleans and empty values are handled before asNumber, which would turn them into "-1" and
    // "0".
    if (src.vt == VT_BOOL)
      out.bstrVal = vlm::ole::bstrFromUtf8(src.boolVal ? "True" : "False");
    else if (src.vt == VT_EMPTY)
      out.bstrVal = SysAllocStringLen(nullptr, 0);
    else if (asNumber(src, &d))
      out.bstrVal = vlm::ole::bstrFromUtf8(numberText(d));
    else
      hr = DISP_E_TYPEMISMATCH;
  } else if (vt == VT_BOOL && src.vt == VT_BSTR) {
    std::string s = vlm::ole::utf8FromBstr(src.bstrVal);
    // The words are tried first, in any letter case; other text must be a number, so "0" gives
    // false and "2" gives true.
    if (strcasecmp(s.c_str(), "true") == 0)
      out.boolVal = VARIANT_TRUE;
    else if (strcasecmp(s.c_str(), "false") == 0)
      out.boolVal = VARIANT_FALSE;
    else if (asNumber(src, &d))
      out.boolVal = d != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    else
      hr = DISP_E_TYPEMISMATCH;
  } else if (!asNumber(src, &d)) {
    hr = DISP_E_TYPEMISMATCH;
  } else {
    double r = std::nearbyint(d);  // integers round half to even, as the original
    // Booleans and floating types take the unrounded d, so 0.4 becomes true although it rounds to
    // 0. The narrower integer cases check the range before the cast, because casting an
    // out-of-range double to an integer is undefined; 70000 to VT_I2 gives DISP_E_OVERFLOW.
    switch (vt) {
      case VT_BOOL: out.boolVal = d != 0 ? VARIANT_TRUE : VARIANT_FALSE; break;
      case VT_R8: out.dblVal = d; break;
      case VT_DATE: out.date = d; break;
      case VT_R4: out.fltVal = static_cast<FLOAT>(d); break;
      case VT_UI1: if (fits(d, 0, 255)) out.bVal = static_cast<BYTE>(r); else hr = DISP_E_OVERFLOW; break;
      case VT_I2: if (fits(d, -32768, 32767)) out.iVal = static_cast<SHORT>(r); else hr = DISP_E_OVERFLOW; break;
      case VT_UI2: if (fits(d, 0, 65535)) out.uiVal = static_cast<USHORT>(r); else hr = DISP_E_OVERFLOW; break;
      case VT_I4:
      case VT_INT:
        if (fits(d, -2147483648.0, 2147483647.0)) out.lVal = static_cast<LONG>(r); else hr = DISP_E_OVERFLOW;
        break;
      case VT_UI4:
      case VT_UINT:
        if (fits(d, 0, 4294967295.0)) out.ulVal = static_cast<ULONG>(r); else hr = DISP_E_OVERFLOW;
        break;
      case VT_I8: out.llVal = static_cast<LONGLONG>(r); break;
      case VT_UI8: if (d >= 0) out.ullVal = static_cast<ULONGLONG>(r); else hr = DISP_E_OVERFLOW; break;
      // Scaled before rounding, so four decimals survive: 1.25 is stored as 12500.
      case VT_CY: out.cyVal.int64 = static_cast<LONGLONG>(std::nearbyint(d * 10000.0)); break;
      case VT_EMPTY: break;
      default: hr = DISP_E_TYPEMISMATCH;
    }
  }
  // The private copy is released before the result is checked, so both outcomes free it.
  VariantClear(&src);
  if (FAILED(hr)) return hr;
  // The bitwise copy that follows hands out's string or reference to dest, so out itself must not
  // be cleared.
  VariantClear(dest);
  *dest = out;
  return S_OK;
}
