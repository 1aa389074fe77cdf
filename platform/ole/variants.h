// VARIANTs of the values automation passes most: texts, numbers, truths,
// references to a caller's value, and lists of texts (a one-dimensional
// SAFEARRAY of BSTR, or of VARIANTs holding texts). Each made VARIANT is the
// caller's to clear.
#pragma once

#include <string>
#include <vector>

#include "ole/oleauto.h"

namespace vlm::ole {

VARIANT textVariant(const std::string& text);  // VT_BSTR
VARIANT longVariant(LONG value);               // VT_I4
VARIANT boolVariant(bool value);               // VT_BOOL
// By reference: the callee writes the caller's value.
VARIANT refVariant(VARIANT* target);  // VT_BYREF | VT_VARIANT
VARIANT refVariant(BSTR* target);     // VT_BYREF | VT_BSTR

// A VARIANT of type VT_ARRAY | VT_BSTR holding the texts (lower bound 0);
// the caller clears it.
VARIANT stringArrayVariant(const std::vector<std::string>& texts);
// The texts of an array VARIANT (by reference too) of BSTRs, or of VARIANTs
// that convert to texts. False for anything else; an empty VARIANT is an
// empty list.
bool stringsFromVariant(const VARIANT& v, std::vector<std::string>& texts);

}  // namespace vlm::ole
