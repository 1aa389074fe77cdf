/*
 * Holds the process-wide state and starts MAPI on demand, for an explicit start as well as for the
 * first allocation.
 */
#include "XchState.h"

namespace xch {

XchState& state() {
  static XchState* s = new XchState;  // used until the library leaves
  return *s;
}

HRESULT startMapi(const char* where) {
  // Repeated calls do not reach MAPIInitialize again, so the single MAPIUninitialize in
  // XCHLINKShutdown balances it.
  if (state().mapiInitialized) return S_OK;
  MAPIINIT_0 init{MAPI_INIT_VERSION, 0};
  HRESULT hr = MAPIInitialize(&init);
  XLOG(DBG_ERROR, "xchlink:%s, 0x%lx\r\n", where, static_cast<unsigned long>(hr));
  if (SUCCEEDED(hr)) state().mapiInitialized = true;
  return hr;
}

SCODE allocateBuffer(ULONG size, LPVOID* block) {
  XLOG(32, "xchlink:XCHLINKAllocateBuffer %s INIT(E)\r\n", state().mapiInitialized ? "" : "NOT");
  if (!kLinkxch && !state().mapiInitialized) {
    HRESULT hr = startMapi("XCHLINKAllocateBuffer, MAPI Init");
    if (FAILED(hr)) return hr;
  }
  return MAPIAllocateBuffer(size, block);
}

const char* defaultAddressType() { return !kLinkxch && state().type4 ? "ZQP" : "MS"; }

}  // namespace xch
