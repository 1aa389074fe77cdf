// Whether a row's values meet a restriction, and the order of rows by a
// sort order set.
#pragma once

#include "PropBag.h"

namespace vlm::mapix {

// S_OK and `meets`, or MAPI_E_TOO_COMPLEX for a restriction this library
// does not evaluate (sub-object restrictions, unknown kinds, bad nesting).
HRESULT evaluate(const SRestriction& restriction, const PropBag& row, bool& meets);
// <0, 0, >0 by the sort keys; missing values sort last.
int compareRows(const PropBag& a, const PropBag& b, const std::vector<SSortOrder>& order);

}  // namespace vlm::mapix
