// A MAPI32 with the log-on calls only, for the tests of the binding.
#include "mapi/mapi.h"

extern "C" ULONG MAPILogon(ULONG_PTR, LPSTR, LPSTR, FLAGS, ULONG, LPLHANDLE session) {
  if (session) *session = 1;
  return SUCCESS_SUCCESS;
}

extern "C" ULONG MAPILogoff(LHANDLE, ULONG_PTR, FLAGS, ULONG) { return SUCCESS_SUCCESS; }
