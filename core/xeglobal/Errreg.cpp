/*
 * Translates registry results and ODMA codes into the program's own error numbers and texts.
 * throwRegistryError looks a failed result up in the registry table and throws the shared registry
 * exception with it. On the ODMA side odmaCheck logs a failure, using the line built by
 * odmaErrorText around the name from odmaErrorName, and hands the code back without throwing.
 */
#include "xeglobal/Errreg.h"

#include "kernel/winerror.h"
#include "xebase/foundation/KvException.h"
#include "xebase/foundation/KvLogger.h"

namespace {

struct ResultCode {
  LONG result;
  LONG code;
};

// Searched by value, so the order is free; 6001 is left out because it answers for results not
// listed.
constexpr ResultCode kRegistryCodes[] = {
    {ERROR_BADDB, 6002},
    {ERROR_BADKEY, 6003},
    {ERROR_CANTOPEN, 6004},
    {ERROR_CANTREAD, 6005},
    {ERROR_CANTWRITE, 6006},
    {ERROR_OUTOFMEMORY, 6007},
    {ERROR_INVALID_PARAMETER, 6008},
    {ERROR_ACCESS_DENIED, 6009},
    {ERROR_REGISTRY_RECOVERED, 6010},
    {ERROR_REGISTRY_CORRUPT, 6011},
    {ERROR_REGISTRY_IO_FAILED, 6012},
    {ERROR_NOT_REGISTRY_FILE, 6013},
    {ERROR_KEY_DELETED, 6014},
    {ERROR_NO_LOG_SPACE, 6015},
    {ERROR_KEY_HAS_CHILDREN, 6016},
    {ERROR_CHILD_MUST_BE_VOLATILE, 6017},
};

// The index is the code itself, so the order must not change. Slot 0 is null and is never handed
// out.
const char* const kOdmaNames[] = {
    nullptr,         "ODM_E_FAIL",   "ODM_E_CANCEL",   "ODM_E_NODMS",    "ODM_E_CANTINIT",
    "ODM_E_VERSION", "ODM_E_APPSELECT", "ODM_E_USERINT", "ODM_E_HANDLE", "ODM_E_ACCESS",
    "ODM_E_INUSE",   "ODM_E_DOCID",  "ODM_E_OPENMODE", "ODM_E_NOOPEN",   "ODM_E_ITEM",
    "ODM_E_OTHERAPP", "ODM_E_NOT_LOADED",
};

}  // namespace

// ERROR_ACCESS_DENIED gives 6009; a result missing from the table gives 6001.
LONG KvRegistryErrorTable::operator[](LONG result) const {
  for (const ResultCode& rc : kRegistryCodes)
    if (rc.result == result) return rc.code;
  return 6001;
}

void throwRegistryError(LONG result, int /*line*/, const char* /*file*/) {
  // Success returns quietly, so a result can be passed in without testing it first.
  if (result == ERROR_SUCCESS) return;
  KvRegistryErrorTable table;
  KvRegistryException::shared().throwError("Errreg", 84, table[result], TRUE, nullptr);
}

CString odmaErrorName(LONG code) {
  constexpr LONG count = sizeof(kOdmaNames) / sizeof(kOdmaNames[0]);
  // The table has 17 slots, so codes 1 to 16 have names. Code 17 becomes ODMA Error 0x11, and
  // negative codes also take the hexadecimal form.
  if (code > 0 && code < count) return CString(kOdmaNames[code]);
  CString name;
  name.Format("ODMA Error 0x%0x", static_cast<unsigned>(code));
  return name;
}

CString odmaErrorText(LONG code, int line, const char* file) {
  CString text;
  CString name = odmaErrorName(code);
  // A null or empty file name selects the short text without file and line.
  if (file && *file)
    text.Format("Error code: %s (%u) in file %s, line %d.\n", static_cast<const char*>(name),
                static_cast<unsigned>(code), file, line);
  else
    text.Format("Error code: %s (%u).\n", static_cast<const char*>(name),
                static_cast<unsigned>(code));
  return text;
}

LONG odmaCheck(LONG code, int line, const char* file) {
  // By the name table 2 is ODM_E_CANCEL and 6 is ODM_E_APPSELECT; like 0 they are not logged. The
  // caller still gets them back and has to act on them.
  if (code != 0 && code != 2 && code != 6) {
    // The process's one logger, which rotates the log once per process.
    kvLogger.log(CString(file ? file : ""), line,
                 static_cast<const char*>(odmaErrorText(code, line, file)), TRUE);
  }
  return code;
}
