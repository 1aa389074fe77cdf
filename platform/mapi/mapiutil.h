// Helpers of mapi32.so around tables, address lists and streams.
#pragma once

#include "mapi/mapix.h"

// OpenStreamOnFile flags beyond the STGM_ modes.
#define SOF_UNIQUEFILENAME ((ULONG)0x80000000)

extern "C" {
// Frees each row's block and the set.
void FreeProws(LPSRowSet lpRows);
// Frees each entry's block and the list.
void FreePadrlist(LPADRLIST lpAdrlist);
// Every row of a table with these columns, restriction and sort order;
// MAPI_E_TABLE_TOO_BIG when there are more than crowsMax (0: no limit).
HRESULT HrQueryAllRows(LPMAPITABLE lpTable, LPSPropTagArray lpPropTags, LPSRestriction lpRestriction,
                       LPSSortOrderSet lpSortOrderSet, LONG crowsMax, LPSRowSet* lppRows);
// A stream over a file (a Windows path): STGM_READ, STGM_READWRITE,
// STGM_CREATE, STGM_DELETEONRELEASE; SOF_UNIQUEFILENAME makes a new file
// in the directory `lpszFileName` (or the temporary one) whose name starts
// with `lpszPrefix`.
HRESULT OpenStreamOnFile(LPALLOCATEBUFFER lpAllocateBuffer, LPFREEBUFFER lpFreeBuffer, ULONG ulFlags,
                         LPCSTR lpszFileName, LPCSTR lpszPrefix, LPSTREAM* lppStream);
// A property of an array by tag (a value of another type of the same id
// counts with PT_UNSPECIFIED); null when it is not there.
LPSPropValue PpropFindProp(LPSPropValue lpPropArray, ULONG cValues, ULONG ulPropTag);
}
