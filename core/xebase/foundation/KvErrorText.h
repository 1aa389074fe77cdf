// The texts both exception families compose from an error tuple.
#pragma once

#include "afx/afx.h"

// The text of a string id of the running program, or the fallback formatted
// with the id when it has none.
CString kvLoadTextOr(UINT id, const char* fallbackFormat);
// "<base, class, code> - " (base 217 for KvException, 1217 for KvException32).
CString kvErrorTuple(long base, BYTE classId, LONG code);
// The code's text, or a fallback naming the code.
CString kvErrorMessage(LONG code);
// The class id's text, or a fallback naming the id; then "\n".
CString kvErrorClassText(BYTE classId);
// "Thrown in file %s on line %d.\n", or empty when no file is known.
CString kvFileAndLine(const CString& file, int line);
