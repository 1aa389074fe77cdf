/*
 * Builds VARIANTs from plain C++ values and reads lists of texts back out of them. The builders
 * start from an initialised VARIANT and set its type with the matching union member. Text and
 * array results own their content and need VariantClear, while the by-reference ones merely point
 * at the caller's storage, which must outlive them. Reading a list accepts more than the builder
 * makes: references, other lower bounds, and VARIANT elements that convert to text.
 */
#include "ole/variants.h"

namespace vlm::ole {
namespace {

VARIANT ofType(VARTYPE vt) {
  VARIANT v;
  VariantInit(&v);
  v.vt = vt;
  return v;
}

}  // namespace

VARIANT textVariant(const std::string& text) {
  VARIANT v = ofType(VT_BSTR);
  v.bstrVal = bstrFromUtf8(text);
  return v;
}

VARIANT longVariant(LONG value) {
  VARIANT v = ofType(VT_I4);
  v.lVal = value;
  return v;
}

VARIANT boolVariant(bool value) {
  VARIANT v = ofType(VT_BOOL);
  v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}

VARIANT refVariant(VARIANT* target) {
  VARIANT v = ofType(VT_BYREF | VT_VARIANT);
  v.pvarVal = target;
  return v;
}

VARIANT refVariant(BSTR* target) {
  VARIANT v = ofType(VT_BYREF | VT_BSTR);
  v.pbstrVal = target;
  return v;
}

VARIANT stringArrayVariant(const std::vector<std::string>& texts) {
  VARIANT v;
  VariantInit(&v);
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, ULONG(texts.size()));
  // If the array cannot be created, the result stays VT_EMPTY, which stringsFromVariant reads as
  // an empty list.
  if (!array) return v;
  for (LONG i = 0; i < LONG(texts.size()); ++i) {
    BSTR b = bstrFromUtf8(texts[size_t(i)]);
    // The array stores its own copy of the string, so b is freed on each pass.
    SafeArrayPutElement(array, &i, b);
    SysFreeString(b);
  }
  v.vt = VT_ARRAY | VT_BSTR;
  v.parray = array;
  return v;
}

bool stringsFromVariant(const VARIANT& given, std::vector<std::string>& texts) {
  texts.clear();
  const VARIANT* v = &given;
  if (v->vt == (VT_BYREF | VT_VARIANT)) v = v->pvarVal;
  // A null reference counts as an empty list, just like VT_EMPTY and VT_NULL.
  if (!v || v->vt == VT_EMPTY || v->vt == VT_NULL) return true;
  SAFEARRAY* array = nullptr;
  if (v->vt & VT_ARRAY) array = (v->vt & VT_BYREF) ? (v->pparray ? *v->pparray : nullptr) : v->parray;
  VARTYPE element = VARTYPE(v->vt & VT_TYPEMASK);
  if (!array || SafeArrayGetDim(array) != 1 || (element != VT_BSTR && element != VT_VARIANT)) return false;
  // These defaults describe an empty range. A zero-length array with lower bound 0 also has upper
  // bound -1, so the loop does not run.
  LONG low = 0, high = -1;
  SafeArrayGetLBound(array, 1, &low);
  SafeArrayGetUBound(array, 1, &high);
  for (LONG i = low; i <= high; ++i) {
    if (element == VT_BSTR) {
      BSTR b = nullptr;
      // On a failure part-way, texts keeps the items read before it, so callers should use the
      // list only when the result is true.
      if (FAILED(SafeArrayGetElement(array, &i, &b))) return false;
      texts.push_back(utf8FromBstr(b));
      SysFreeString(b);
      continue;
    }
    VARIANT item, text;
    VariantInit(&item);
    VariantInit(&text);
    // Items other than strings are converted, so a VT_I4 of 42 yields "42"; a VT_NULL item makes
    // the whole call fail.
    bool ok = SUCCEEDED(SafeArrayGetElement(array, &i, &item)) &&
              SUCCEEDED(VariantChangeType(&text, &item, 0, VT_BSTR));
    if (ok) texts.push_back(utf8FromBstr(text.bstrVal));
    // Both are cleared before ok is tested, so a failed item leaks nothing.
    VariantClear(&item);
    VariantClear(&text);
    if (!ok) return false;
  }
  return true;
}

}  // namespace vlm::ole
