// The client of the workflow database's object, Velmora.WFDB: opens a work
// item by message id, key or file and answers the item's object.
#pragma once

#include "afx/afxdisp.h"

class KvOLEWFDriver : public COleDispatchDriver {
 public:
  KvOLEWFDriver() = default;
  explicit KvOLEWFDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE)
      : COleDispatchDriver(lpDispatch, bAutoRelease) {}

  // The item's object, the caller's reference (null when none).
  LPDISPATCH openWorkflow(LPCTSTR id, short idKind, short itemKind);
};
