// What the library keeps per process: whether it started MAPI, its own
// reference to the session manager, whether the installation runs mail
// type 4 (read once when the library is loaded), its module handle; and the
// allocator every block of the library comes from.
#pragma once

#include "Build.h"
#include "mapi/mapix.h"

namespace xch {

class KvMAPIResMgr;

struct XchState {
  bool mapiInitialized = false;
  KvMAPIResMgr* libraryManager = nullptr;
  bool type4 = false;
  HMODULE module = nullptr;
};
XchState& state();

// Starts MAPI for the process when it is not started yet ("where" names the
// caller in the trace line); the result of MAPIInitialize.
HRESULT startMapi(const char* where);
// MAPIAllocateBuffer, after starting MAPI when XCHLINK has not.
SCODE allocateBuffer(ULONG size, LPVOID* block);
// The address type of addresses without one: "ZQP" under mail type 4,
// else "MS".
const char* defaultAddressType();

}  // namespace xch
