// The client of the running broker, VlmWorkflow.Broker: one holder per
// workflow key among the desktop's programs.
#pragma once

#include "afx/afxdisp.h"

class KvFlowBrokerDriver : public COleDispatchDriver {
 public:
  KvFlowBrokerDriver() = default;
  explicit KvFlowBrokerDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE)
      : COleDispatchDriver(lpDispatch, bAutoRelease) {}

  long DeRegisterWorkflow(LPCTSTR key);
  // The object of the program that already holds the key (the caller's
  // reference), or null when the caller's object now holds it.
  LPDISPATCH RegisterWorkflow(LPCTSTR key, short kind, LPDISPATCH object);
  // The holder's object and its kind, or null when no one holds the key.
  LPDISPATCH Query(LPCTSTR key, short* kind);
};
