/*
 * Asks a remote automation object to open a workflow; the caller must release the dispatch pointer
 * returned.
 */
#include "processor/KvOLEWFDriver.h"

LPDISPATCH KvOLEWFDriver::openWorkflow(LPCTSTR id, short idKind, short itemKind) {
  static const BYTE params[] = VTS_BSTR VTS_I2 VTS_I2;
  LPDISPATCH result = nullptr;
  InvokeHelper(1, DISPATCH_METHOD, VT_DISPATCH, &result, params, id, int(idKind), int(itemKind));
  return result;
}
