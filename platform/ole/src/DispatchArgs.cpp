/*
 * Gives the handler of an IDispatch call its arguments by position, converted to plain types, and
 * writes results back through by-reference ones. A getter that fails notes it with fail() and
 * returns an empty value, so a handler can read several arguments in a row; DispatchObject::Invoke
 * looks at result() afterwards.
 */
#include "ole/dispatchargs.h"

#include "ole/variants.h"

namespace vlm::ole {

HRESULT DispatchArgs::expect(UINT n) const {
  return p_ && p_->cArgs == n ? S_OK : DISP_E_BADPARAMCOUNT;
}

VARIANT* DispatchArgs::at(UINT i) {
  if (!p_ || i >= p_->cArgs) {
    fail();
    return nullptr;
  }
  // Callers store arguments last first: of three, argument 0 is rgvarg[2].
  return &p_->rgvarg[p_->cArgs - 1 - i];
}

std::string DispatchArgs::text(UINT i) {
  VARIANT* v = at(i);
  // A missing value reads as empty text, without going through the conversion, which refuses
  // VT_NULL.
  if (!v || v->vt == VT_EMPTY || v->vt == VT_NULL) return "";
  VARIANT t;
  VariantInit(&t);
  if (FAILED(VariantChangeType(&t, v, 0, VT_BSTR))) {
    fail();
    return "";
  }
  std::string s = utf8FromBstr(t.bstrVal);
  VariantClear(&t);
  return s;
}

LONG DispatchArgs::number(UINT i) {
  VARIANT* v = at(i);
  VARIANT n;
  VariantInit(&n);
  if (!v || FAILED(VariantChangeType(&n, v, 0, VT_I4))) {
    fail();
    return 0;
  }
  return n.lVal;
}

// A true VARIANT_BOOL converts to -1, so the test is for anything but 0.
bool DispatchArgs::truth(UINT i) { return number(i) != 0; }

std::vector<std::string> DispatchArgs::texts(UINT i) {
  std::vector<std::string> list;
  VARIANT* v = at(i);
  if (v && !stringsFromVariant(*v, list)) fail();
  return list;
}

IDispatch* DispatchArgs::dispatch(UINT i) {
  VARIANT* v = at(i);
  if (v && v->vt == (VT_BYREF | VT_VARIANT)) v = v->pvarVal;
  if (!v) return nullptr;
  if (v->vt == VT_DISPATCH) return v->pdispVal;
  if (v->vt == (VT_BYREF | VT_DISPATCH)) return v->ppdispVal ? *v->ppdispVal : nullptr;
  fail();
  return nullptr;
}

void DispatchArgs::setText(UINT i, const std::string& text) {
  VARIANT* v = at(i);
  if (v && v->vt == (VT_BYREF | VT_BSTR) && v->pbstrVal) {
    // The callee replaces a by-reference string, so the old one is freed first.
    SysFreeString(*v->pbstrVal);
    *v->pbstrVal = bstrFromUtf8(text);
    return;
  }
  setVariant(i, textResult(text));
}

void DispatchArgs::setNumber(UINT i, LONG value) {
  VARIANT* v = at(i);
  if (v && v->vt == (VT_BYREF | VT_I2) && v->piVal) {
    *v->piVal = static_cast<SHORT>(value);
    return;
  }
  if (v && v->vt == (VT_BYREF | VT_I4) && v->plVal) {
    *v->plVal = value;
    return;
  }
  setVariant(i, longResult(value));
}

// Takes over value: it is either moved into the caller's variable or cleared, so the caller must
// not clear it again.
void DispatchArgs::setVariant(UINT i, VARIANT value) {
  VARIANT* v = at(i);
  if (v && v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal) {
    VariantClear(v->pvarVal);
    *v->pvarVal = value;
    return;
  }
  if (v && v->vt == (VT_BYREF | VT_DISPATCH) && v->ppdispVal && value.vt == VT_DISPATCH) {
    if (*v->ppdispVal) (*v->ppdispVal)->Release();
    *v->ppdispVal = value.pdispVal;
    return;
  }
  VariantClear(&value);
  if (v) fail();
}

}  // namespace vlm::ole
