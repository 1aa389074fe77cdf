// GUIDs: the interface ids this layer knows and the text form of a GUID.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "ole/objidl.h"
#include "ole/oleidl.h"
#include "ole/oleauto.h"

extern "C" {
const IID IID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IMoniker = {0x0000000F, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IRunningObjectTable = {0x00000010, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IEnumMoniker = {0x00000102, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IStream = {0x0000000C, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IEnumFORMATETC = {0x00000103, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IDataObject = {0x0000010E, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IDropSource = {0x00000121, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IDropTarget = {0x00000122, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IEnumVARIANT = {0x00020404, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
}

// Comparing bytes is enough because a GUID has no padding: 4 + 2 + 2 + 8 = 16 bytes.
BOOL IsEqualGUID(REFGUID a, REFGUID b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }

// The text is 38 characters, braces and dashes included, and the terminator makes 39. The result
// counts the terminator; a null or shorter buffer gets 0 and is left untouched.
int StringFromGUID2(REFGUID g, LPOLESTR lpsz, int cchMax) {
  char text[40];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                g.Data1, g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3],
                g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  if (!lpsz || cchMax < 39) return 0;
  for (int i = 0; i < 39; ++i) lpsz[i] = static_cast<OLECHAR>(text[i]);
  return 39;
}

// The caller owns the string and frees it with CoTaskMemFree.
HRESULT StringFromCLSID(REFCLSID rclsid, LPOLESTR* out) {
  if (!out) return E_INVALIDARG;
  *out = static_cast<LPOLESTR>(CoTaskMemAlloc(39 * sizeof(OLECHAR)));
  if (!*out) return E_OUTOFMEMORY;
  StringFromGUID2(rclsid, *out, 39);
  return S_OK;
}

// Accepts only the braced 38-character form, with hex digits in either case. *pclsid is written
// after all checks have passed, so a failure leaves it as it was.
HRESULT CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid) {
  if (!lpsz || !pclsid) return E_INVALIDARG;
  std::string s = vlm::ole::utf8FromOle(lpsz);
  unsigned d1, d2, d3, b[8];
  char end;
  // Twelve conversions are three leading numbers, eight bytes and the closing character. That last
  // one is read with %c because sscanf's count would not show a mismatch in literal text after the
  // final conversion.
  if (s.size() != 38 ||
      std::sscanf(s.c_str(), "{%8x-%4x-%4x-%2x%2x-%2x%2x%2x%2x%2x%2x%c", &d1, &d2, &d3, &b[0],
                  &b[1], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7], &end) != 12 ||
      end != '}')
    return CO_E_CLASSSTRING;
  // sscanf also takes leading blanks, signs and a 0x prefix within a field, so each position other
  // than the braces and the dashes at 9, 14, 19 and 24 must be a hex digit.
  for (size_t i = 0; i < s.size(); ++i) {
    bool dash = i == 9 || i == 14 || i == 19 || i == 24;
    char c = s[i];
    if (i == 0 || i == 37 || dash) continue;
    if (!std::isxdigit(static_cast<unsigned char>(c))) return CO_E_CLASSSTRING;
  }
  pclsid->Data1 = d1;
  pclsid->Data2 = static_cast<WORD>(d2);
  pclsid->Data3 = static_cast<WORD>(d3);
  for (int i = 0; i < 8; ++i) pclsid->Data4[i] = static_cast<BYTE>(b[i]);
  return S_OK;
}

// Same parser, but malformed text is reported as E_INVALIDARG.
HRESULT IIDFromString(LPCOLESTR lpsz, LPIID lpiid) {
  HRESULT hr = CLSIDFromString(lpsz, lpiid);
  return hr == CO_E_CLASSSTRING ? E_INVALIDARG : hr;
}
