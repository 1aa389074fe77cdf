// BSTR, VARIANT, SAFEARRAY and GUID text.
#include <gtest/gtest.h>

#include "ole/oleauto.h"

using namespace vlm::ole;

namespace {

TEST(Bstr, LengthPrefixEmbeddedZerosAndText) {
  // The explicit length of 3 carries the embedded zero, where SysAllocString would stop at it.
  // Three two-byte characters make the 6 bytes checked below.
  BSTR b = SysAllocStringLen(u"a\0b", 3);
  EXPECT_EQ(SysStringLen(b), 3u);
  EXPECT_EQ(SysStringByteLen(b), 6u);
  EXPECT_EQ(b[3], 0) << "terminated";
  SysFreeString(b);
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  BSTR t = bstrFromUtf8("Grüße \xF0\x9F\x93\xA8");
  EXPECT_EQ(SysStringLen(t), 8u) << "six characters and one surrogate pair";
  EXPECT_EQ(utf8FromBstr(t), "Grüße \xF0\x9F\x93\xA8");
  // Reallocation frees the old string and stores the new one in t, so a single SysFreeString at
  // the end is enough.
  EXPECT_TRUE(SysReAllocString(&t, u"x"));
  EXPECT_EQ(utf8FromBstr(t), "x");
  SysFreeString(t);
  // A byte length that is no whole number of characters must be kept exactly, as bstrFromBytes
  // relies on it.
  BSTR odd = SysAllocStringByteLen("abc", 3);
  EXPECT_EQ(SysStringByteLen(odd), 3u);
  SysFreeString(odd);
}

TEST(Guid, TextRoundTripAndBadText) {
  CLSID c;
  ASSERT_EQ(CLSIDFromString(u"{6b1c7e21-4a0d-4f6b-9e55-2c1d3a4b5c6d}", &c), S_OK);
  OLECHAR text[40];
  // The count includes the terminator: 36 digits and hyphens, two braces and one zero make 39. A
  // buffer of 38 therefore fails below. The text also comes back in capitals although it was
  // parsed from small letters.
  EXPECT_EQ(StringFromGUID2(c, text, 40), 39);
  EXPECT_EQ(utf8FromOle(text), "{6B1C7E21-4A0D-4F6B-9E55-2C1D3A4B5C6D}");
  EXPECT_EQ(StringFromGUID2(c, text, 38), 0) << "buffer too small";
  // In turn: empty text, missing braces, one digit too few, one character too many before the
  // closing brace, and a wrong separator.
  for (const char16_t* bad : {u"", u"6B1C7E21-4A0D-4F6B-9E55-2C1D3A4B5C6D",
                              u"{6B1C7E21-4A0D-4F6B-9E55-2C1D3A4B5C6}",
                              u"{6B1C7E21-4A0D-4F6B-9E55-2C1D3A4B5C6DX}",
                              u"{6B1C7E21+4A0D-4F6B-9E55-2C1D3A4B5C6D}"})
    EXPECT_EQ(CLSIDFromString(bad, &c), CO_E_CLASSSTRING) << utf8FromOle(bad);
  EXPECT_TRUE(IsEqualGUID(IID_IDispatch, IID_IDispatch));
  EXPECT_FALSE(IsEqualGUID(IID_IDispatch, IID_IUnknown));
}

TEST(Variant, ChangeTypeBetweenSimpleTypes) {
  // Each case owns its input VARIANT, which the loop clears. A null text marks a conversion that
  // must fail.
  struct Case {
    VARIANT in;
    VARTYPE to;
    HRESULT hr;
    const char* text;  // the result as text, when it succeeds
  };
  auto l = [](LONG v) { VARIANT x; VariantInit(&x); x.vt = VT_I4; x.lVal = v; return x; };
  auto d = [](double v) { VARIANT x; VariantInit(&x); x.vt = VT_R8; x.dblVal = v; return x; };
  auto s = [](const char* v) { VARIANT x; VariantInit(&x); x.vt = VT_BSTR; x.bstrVal = bstrFromUtf8(v); return x; };
  auto b = [](bool v) { VARIANT x; VariantInit(&x); x.vt = VT_BOOL; x.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE; return x; };
  Case cases[] = {
      {l(42), VT_BSTR, S_OK, "42"},
      {d(2.5), VT_I4, S_OK, "2"},  // half to even
      {d(3.5), VT_I4, S_OK, "4"},
      {s(" 17"), VT_I4, S_OK, "17"},
      {s("abc"), VT_I4, DISP_E_TYPEMISMATCH, nullptr},
      {l(70000), VT_I2, DISP_E_OVERFLOW, nullptr},
      {b(true), VT_BSTR, S_OK, "True"},
      {s("false"), VT_BOOL, S_OK, "False"},
      {b(true), VT_I4, S_OK, "-1"},
      {d(1.25), VT_BSTR, S_OK, "1.25"},
  };
  // Taken by reference so that VariantClear resets the VARIANT in the table itself and not a copy
  // of it.
  for (auto& c : cases) {
    VARIANT out;
    VariantInit(&out);
    EXPECT_EQ(VariantChangeType(&out, &c.in, 0, c.to), c.hr) << (c.text ? c.text : "");
    if (c.text) {
      VARIANT t;
      VariantInit(&t);
      // Converting the result to text once more lets one comparison serve every target type; the
      // VT_I4 made from true, for example, reads "-1".
      ASSERT_EQ(VariantChangeType(&t, &out, 0, VT_BSTR), S_OK);
      EXPECT_EQ(utf8FromBstr(t.bstrVal), c.text);
      VariantClear(&t);
    }
    // After a failed conversion out is still VT_EMPTY, so clearing it is harmless.
    VariantClear(&out);
    VariantClear(&c.in);
  }
}

TEST(Variant, CopyIsDeepAndCopyIndFollowsReferences) {
  VARIANT a;
  VariantInit(&a);
  a.vt = VT_BSTR;
  a.bstrVal = bstrFromUtf8("text");
  VARIANT b;
  VariantInit(&b);
  ASSERT_EQ(VariantCopy(&b, &a), S_OK);
  EXPECT_NE(a.bstrVal, b.bstrVal);
  // The original is cleared before the copy is read, which shows that b does not depend on a's
  // string.
  VariantClear(&a);
  EXPECT_EQ(utf8FromBstr(b.bstrVal), "text");
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_BSTR;
  // ref borrows b's string and is not cleared; c must get the plain type and a string of its own.
  ref.pbstrVal = &b.bstrVal;
  VARIANT c;
  VariantInit(&c);
  ASSERT_EQ(VariantCopyInd(&c, &ref), S_OK);
  EXPECT_EQ(c.vt, VT_BSTR);
  EXPECT_NE(c.bstrVal, b.bstrVal);
  VariantClear(&c);
  VariantClear(&b);
}

TEST(SafeArray, BoundsElementsAndCleanup) {
  // Lower bound 1 with 3 elements gives an upper bound of 1 + 3 - 1 = 3, so index 4 below lies
  // just outside.
  SAFEARRAY* sa = SafeArrayCreateVector(VT_BSTR, 1, 3);
  ASSERT_NE(sa, nullptr);
  LONG lo, hi;
  EXPECT_EQ(SafeArrayGetLBound(sa, 1, &lo), S_OK);
  EXPECT_EQ(SafeArrayGetUBound(sa, 1, &hi), S_OK);
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 3);
  // Dimensions count from 1, and this array has just one.
  EXPECT_EQ(SafeArrayGetUBound(sa, 2, &hi), DISP_E_BADINDEX);
  BSTR two = bstrFromUtf8("two");
  LONG i = 2;
  EXPECT_EQ(SafeArrayPutElement(sa, &i, two), S_OK);
  // Freed before the element is read back, which shows that the array kept its own copy. The
  // element read is a copy too and is freed separately.
  SysFreeString(two);
  BSTR got = nullptr;
  EXPECT_EQ(SafeArrayGetElement(sa, &i, &got), S_OK);
  EXPECT_EQ(utf8FromBstr(got), "two");
  SysFreeString(got);
  LONG outside = 4;
  EXPECT_EQ(SafeArrayGetElement(sa, &outside, &got), DISP_E_BADINDEX);
  void* data;
  SafeArrayAccessData(sa, &data);
  // While its data is accessed the array is locked and cannot be destroyed; after the matching
  // unaccess the same call succeeds.
  EXPECT_EQ(SafeArrayDestroy(sa), DISP_E_ARRAYISLOCKED);
  SafeArrayUnaccessData(sa);
  EXPECT_EQ(SafeArrayDestroy(sa), S_OK);

  // Two dimensions: the first index varies fastest in memory.
  SAFEARRAYBOUND bounds[2] = {{2, 0}, {3, 10}};
  SAFEARRAY* grid = SafeArrayCreate(VT_I4, 2, bounds);
  LONG at[2] = {1, 12};
  LONG v = 99;
  // A number is passed by address, unlike the BSTR above, which is passed as the pointer itself.
  EXPECT_EQ(SafeArrayPutElement(grid, at, &v), S_OK);
  // Offsets count from each lower bound: 1 - 0 = 1 in the first dimension and 12 - 10 = 2 in the
  // second, whose step is the first dimension's 2 elements, giving position 5.
  EXPECT_EQ(static_cast<LONG*>(grid->pvData)[1 + 2 * 2], 99);
  VARTYPE vt;
  SafeArrayGetVartype(grid, &vt);
  EXPECT_EQ(vt, VT_I4);
  SafeArrayDestroy(grid);
  // VT_VOID is no valid element type, so creation returns null.
  EXPECT_EQ(SafeArrayCreateVector(VT_VOID, 0, 1), nullptr);
}

}  // namespace
