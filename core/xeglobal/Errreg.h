// The error tables: registry results to error codes, and the names of the
// document-management (ODMA) result codes.
#pragma once

#include "afx/afx.h"

class KvRegistryErrorTable {
 public:
  // The error code of a registry result; 6001 for a result not listed.
  LONG operator[](LONG result) const;
};

// Nothing for result 0; otherwise fills the shared KvRegistryException with
// the mapped code (source Errreg, line 84, shown to the user) and throws it.
void throwRegistryError(LONG result, int line, const char* file);

// "ODM_E_FAIL" ... by code; "ODMA Error 0x%0x" for any other code.
CString odmaErrorName(LONG code);
// "Error code: %s (%u) in file %s, line %d.\n", or without the place when no
// file is given.
CString odmaErrorText(LONG code, int line, const char* file);
// Answers the code; for any code but 0 (success), 2 (cancel) and 6
// (application file selection) also logs the text and shows it.
LONG odmaCheck(LONG code, int line, const char* file);
