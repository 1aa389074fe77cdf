// Clients of a workflow item's object. Its own members answer ids 1 to 12
// and the members every automation object has answer one class level up
// (0x10001 to 0x10004); the work and status items that openWorkflow answers
// are one class deeper, so KvOLEItemDriver reaches the same members one
// level further up (0x10001 to 0x1000C and 0x20001 to 0x20004).
//
// Texts and objects returned are the caller's (an IDispatch carries the
// caller's reference). Errors of the object are thrown as the class
// library's dispatch exceptions.
#pragma once

#include "afx/afxdisp.h"

class KvOLEWorkflowItemDriver {
 public:
  KvOLEWorkflowItemDriver() = default;
  explicit KvOLEWorkflowItemDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE)
      : m_driver(lpDispatch, bAutoRelease) {}
  virtual ~KvOLEWorkflowItemDriver() = default;

  virtual CString getOriginatorName();
  virtual void setOriginatorName(LPCTSTR value);
  virtual CString getOriginatorEmailAddress();
  virtual void setOriginatorEmailAddress(LPCTSTR value);
  virtual VARIANT getStatusTrackerNames();
  virtual void setStatusTrackerNames(const VARIANT& value);
  virtual VARIANT getStatusTrackerEmailAddresses();
  virtual void setStatusTrackerEmailAddresses(const VARIANT& value);
  virtual BOOL getCanDelegate();
  virtual void setCanDelegate(BOOL value);
  virtual BOOL getIsCompleted();
  virtual void setIsCompleted(BOOL value);
  virtual LPDISPATCH getApplication();
  virtual void setApplication(LPDISPATCH value);
  virtual short getErrorCode();
  virtual void setErrorCode(short value);
  virtual CString getErrorText();
  virtual void setErrorText(LPCTSTR value);
  virtual LPDISPATCH getParent();
  virtual void setParent(LPDISPATCH value);
  virtual void CheckOverdue();
  virtual void CheckReminder();
  virtual BOOL Delete();
  virtual BOOL Delegate();
  virtual BOOL Complete();
  virtual void Reply();

  COleDispatchDriver m_driver;

 protected:
  // How many class levels the object lies below the workflow item.
  virtual int itemLevel() const { return 0; }

 private:
  DISPID itemId(DISPID n) const { return itemLevel() * 0x10000 + n; }
  DISPID baseId(DISPID n) const { return (itemLevel() + 1) * 0x10000 + n; }
};

// The work item or status item object that openWorkflow answers.
class KvOLEItemDriver : public KvOLEWorkflowItemDriver {
 public:
  KvOLEItemDriver() = default;
  explicit KvOLEItemDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE)
      : KvOLEWorkflowItemDriver(lpDispatch, bAutoRelease) {}

 protected:
  int itemLevel() const override { return 1; }
};
