/*
 * Builds the pieces of an error text from the program's string library, with a fixed English text
 * where the library has none.
 */
#include "xebase/foundation/KvErrorText.h"

#include "xebase/foundation/KvXebaseStr.h"

// The fallback format must take exactly one long, the id.
CString kvLoadTextOr(UINT id, const char* fallbackFormat) {
  CString text;
  KvXebaseStr::getString(text, id);
  if (text.IsEmpty()) text.Format(fallbackFormat, static_cast<long>(id));
  return text;
}

// Class 3 with base 217 and code 205 gives "<217, 3, 205> - ".
CString kvErrorTuple(long base, BYTE classId, LONG code) {
  CString tuple;
  tuple.Format("<%ld, %hu, %ld> - ", base, static_cast<unsigned short>(classId),
               static_cast<long>(code));
  return tuple;
}

CString kvErrorMessage(LONG code) {
  return kvLoadTextOr(static_cast<UINT>(code),
                      "Cannot load Korvane exception error string, ID = %ld");
}

// The class id serves directly as the string id.
CString kvErrorClassText(BYTE classId) {
  CString text;
  KvXebaseStr::getString(text, classId);
  if (text.IsEmpty()) text.Format("Korvane Exception class %d", static_cast<int>(classId));
  text += "\n";
  return text;
}

CString kvFileAndLine(const CString& file, int line) {
  CString text;
  if (!file.IsEmpty())
    text.Format("Thrown in file %s on line %d.\n", static_cast<const char*>(file), line);
  return text;
}
