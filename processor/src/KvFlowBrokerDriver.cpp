/*
 * Passes each call to a COM automation object through InvokeHelper, by a fixed dispatch id, and
 * hands back the result. The params string gives the argument types in order, so it must match the
 * arguments that follow it.
 */
#include "processor/KvFlowBrokerDriver.h"

namespace {
enum : DISPID { kDeRegisterWorkflow = 1, kRegisterWorkflow = 2, kQuery = 3 };
}

long KvFlowBrokerDriver::DeRegisterWorkflow(LPCTSTR key) {
  static const BYTE params[] = VTS_BSTR;
  LONG result = 0;
  InvokeHelper(kDeRegisterWorkflow, DISPATCH_METHOD, VT_I4, &result, params, key);
  return result;
}

LPDISPATCH KvFlowBrokerDriver::RegisterWorkflow(LPCTSTR key, short kind, LPDISPATCH object) {
  static const BYTE params[] = VTS_BSTR VTS_I2 VTS_DISPATCH;
  LPDISPATCH result = nullptr;
  // A short travels as an int through a variable argument list, and VTS_I2 reads it that way.
  InvokeHelper(kRegisterWorkflow, DISPATCH_METHOD, VT_DISPATCH, &result, params, key, int(kind), object);
  return result;
}

LPDISPATCH KvFlowBrokerDriver::Query(LPCTSTR key, short* kind) {
  static const BYTE params[] = VTS_BSTR VTS_PI2;
  LPDISPATCH result = nullptr;
  InvokeHelper(kQuery, DISPATCH_METHOD, VT_DISPATCH, &result, params, key, kind);
  return result;
}
