// A table: the rows of a moment (a contents, hierarchy, recipient,
// attachment, store or address table), its columns, restriction, sort
// order and cursor.
#pragma once

#include <vector>

#include "PropBag.h"

namespace vlm::mapix {

// Rows as they are now; every row gets PR_INSTANCE_KEY and PR_ROWID when
// it has none. `columns` are the columns until SetColumns.
IMAPITable* newTable(std::vector<PropBag> rows, std::vector<ULONG> columns);

}  // namespace vlm::mapix
