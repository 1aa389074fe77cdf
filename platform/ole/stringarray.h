// Lists of texts as automation passes them: a VARIANT holding a
// one-dimensional SAFEARRAY of BSTR (or of VARIANTs holding texts).
#pragma once

#include <string>
#include <vector>

#include "ole/oleauto.h"

namespace vlm::ole {

// A VARIANT of type VT_ARRAY | VT_BSTR holding the texts (lower bound 0);
// the caller clears it.
VARIANT stringArrayVariant(const std::vector<std::string>& texts);
// The texts of an array VARIANT (by reference too) of BSTRs, or of VARIANTs
// that convert to texts. False for anything else; an empty VARIANT is an
// empty list.
bool stringsFromVariant(const VARIANT& v, std::vector<std::string>& texts);

}  // namespace vlm::ole
