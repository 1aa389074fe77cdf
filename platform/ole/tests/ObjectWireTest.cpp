// Variants in their wire form, within one process (objects of this
// process come back as themselves).
#include <gtest/gtest.h>

#include "ObjectBus.h"
#include "TestObjects.h"
#include "testsupport/tempdesktop.h"

using namespace vlm::ole;
using namespace vlm::oletest;

namespace {

// Goes through the encoded bytes, not just the wire structure, so encoder and decoder are tested
// too. The argument stays the caller's, and the caller must clear the result; if decoding fails,
// the result is an empty variant.
VARIANT roundTrip(const VARIANT& v) {
  bus::WireVariant w;
  EXPECT_EQ(variantToWire(v, &w), S_OK);
  std::string bytes = vlm::wire::encode(w);
  auto back = vlm::wire::decode<bus::WireVariant>(bytes);
  EXPECT_TRUE(back);
  VARIANT out;
  VariantInit(&out);
  if (back) {
    EXPECT_EQ(variantFromWire(*back, &out), S_OK);
  }
  return out;
}

TEST(ObjectWire, ValuesArraysAndReferences) {
  vlm::test::TempDesktop desktop;
  VARIANT s = textArg("hello");
  VARIANT s2 = roundTrip(s);
  EXPECT_EQ(s2.vt, VT_BSTR);
  EXPECT_EQ(utf8FromBstr(s2.bstrVal), "hello");

  VARIANT nullText;
  VariantInit(&nullText);
  nullText.vt = VT_BSTR;
  VARIANT n2 = roundTrip(nullText);
  EXPECT_EQ(n2.bstrVal, nullptr) << "a null BSTR stays null";

  VARIANT d;
  VariantInit(&d);
  d.vt = VT_R8;
  d.dblVal = -1.5;
  EXPECT_EQ(roundTrip(d).dblVal, -1.5);

  // By reference: the value travels, the receiver gets it as a value.
  LONG target = 7;
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_I4;
  ref.plVal = &target;
  VARIANT r2 = roundTrip(ref);
  EXPECT_EQ(r2.vt, VT_I4);
  EXPECT_EQ(r2.lVal, 7);

  // An array of variants holding a string and an array of strings.
  SAFEARRAY* inner = SafeArrayCreateVector(VT_BSTR, 0, 2);
  // Only index 1 is filled; index 0 keeps the null string the array was created with.
  LONG i = 1;
  BSTR x = bstrFromUtf8("x");
  SafeArrayPutElement(inner, &i, x);
  SysFreeString(x);
  // Two elements from lower bound 5, so the valid indexes are 5 and 6. A bound other than 0 shows
  // whether the wire form carries it.
  SAFEARRAY* outer = SafeArrayCreateVector(VT_VARIANT, 5, 2);
  VARIANT innerVar;
  VariantInit(&innerVar);
  innerVar.vt = VT_ARRAY | VT_BSTR;
  innerVar.parray = inner;
  i = 6;
  // The array takes a deep copy, so innerVar and s still own their contents and are cleared at the
  // end.
  SafeArrayPutElement(outer, &i, &innerVar);
  i = 5;
  SafeArrayPutElement(outer, &i, &s);
  VARIANT arr;
  VariantInit(&arr);
  arr.vt = VT_ARRAY | VT_VARIANT;
  arr.parray = outer;
  VARIANT a2 = roundTrip(arr);
  ASSERT_EQ(a2.vt, VT_ARRAY | VT_VARIANT);
  LONG lo = 0;
  SafeArrayGetLBound(a2.parray, 1, &lo);
  EXPECT_EQ(lo, 5);
  VARIANT e;
  VariantInit(&e);
  i = 6;
  ASSERT_EQ(SafeArrayGetElement(a2.parray, &i, &e), S_OK);
  ASSERT_EQ(e.vt, VT_ARRAY | VT_BSTR);
  i = 1;
  BSTR got = nullptr;
  SafeArrayGetElement(e.parray, &i, &got);
  EXPECT_EQ(utf8FromBstr(got), "x");
  SysFreeString(got);
  // Clears the variants that own memory; the number and the by-reference variant own none.
  for (VARIANT* v : {&s, &s2, &n2, &e, &arr, &a2, &innerVar}) VariantClear(v);
}

TEST(ObjectWire, OwnObjectComesBackAsItselfAndReferencesBalance) {
  vlm::test::TempDesktop desktop;
  auto* c = new Counter;
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_DISPATCH;
  v.pdispVal = c;
  VARIANT back = roundTrip(v);
  ASSERT_EQ(back.vt, VT_DISPATCH);
  // The same pointer, not a proxy: an object that returns to its own process is handed back
  // directly.
  EXPECT_EQ(back.pdispVal, static_cast<IDispatch*>(c));
  VariantClear(&back);
  // The export table let go of it: our reference is the last one.
  int before = liveObjects;
  // The variant v only borrowed this reference and is not cleared. If the round trip had left a
  // reference behind, the object would survive here and the count below would not drop.
  c->Release();
  EXPECT_EQ(liveObjects, before - 1);
}

TEST(ObjectWire, MalformedWireIsRefused) {
  bus::WireVariant w;
  w.vt = VT_ARRAY | VT_I4;
  w.bounds = {3, 0};  // three elements announced, none sent
  VARIANT v;
  EXPECT_EQ(variantFromWire(w, &v), DISP_E_BADVARTYPE);
  // The first number of the pair is the element count, and a negative one must be refused before
  // it is used as a size.
  w.bounds = {-1, 0};
  EXPECT_EQ(variantFromWire(w, &v), DISP_E_BADVARTYPE);
  w = bus::WireVariant{};
  // VT_VARIANT is valid only together with an array or by-reference flag, never as the type of a
  // plain value.
  w.vt = VT_VARIANT;
  EXPECT_EQ(variantFromWire(w, &v), DISP_E_BADVARTYPE);
  w.vt = 0x0FFF;
  EXPECT_EQ(variantFromWire(w, &v), DISP_E_BADVARTYPE);
}

}  // namespace
