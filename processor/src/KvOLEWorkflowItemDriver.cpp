/*
 * Turns C++ calls on a workflow item into automation property reads, writes and method calls on
 * m_driver. Public methods pick a member number, map it through itemId or baseId, and hand it to a
 * small typed helper or straight to SetProperty. No value is cached here, so each read goes to the
 * automation object again. Object pointers and variants that come back belong to the caller.
 */
#include "processor/KvOLEWorkflowItemDriver.h"

namespace {

// The item's own members and those of the automation object base.
enum : DISPID {
  // The values count up from here to 12 for kReply. They are what itemId receives, so inserting or
  // reordering a name would redirect the calls after it to other members.
  kOriginatorName = 1,
  kOriginatorEmailAddress,
  kStatusTrackerNames,
  kStatusTrackerEmailAddresses,
  kCanDelegate,
  kIsCompleted,
  kCheckOverdue,
  kCheckReminder,
  kDelete,
  kDelegate,
  kComplete,
  kReply,
};
// These numbers overlap the item's: kApplication and kOriginatorName are both 1. They must
// therefore go through baseId, since itemId would address a different member.
enum : DISPID { kApplication = 1, kErrorCode, kErrorText, kParent };

CString getText(COleDispatchDriver& d, DISPID id) {
  CString value;
  d.GetProperty(id, VT_BSTR, &value);
  return value;
}
VARIANT getVariant(COleDispatchDriver& d, DISPID id) {
  // The result is handed back with whatever string or array it holds, so the caller has to clear
  // it with VariantClear.
  VARIANT value;
  VariantInit(&value);
  d.GetProperty(id, VT_VARIANT, &value);
  return value;
}
BOOL getBool(COleDispatchDriver& d, DISPID id) {
  // The dispatch driver converts the two-byte automation boolean to a four-byte BOOL, so the
  // variable must be a BOOL and not a VARIANT_BOOL.
  BOOL value = FALSE;
  d.GetProperty(id, VT_BOOL, &value);
  return value;
}
LPDISPATCH getObject(COleDispatchDriver& d, DISPID id) {
  // The pointer arrives with a reference that passes to the caller, who must release it. Null is
  // the result if nothing is written.
  LPDISPATCH value = nullptr;
  d.GetProperty(id, VT_DISPATCH, &value);
  return value;
}
BOOL callBool(COleDispatchDriver& d, DISPID id) {
  BOOL result = FALSE;
  d.InvokeHelper(id, DISPATCH_METHOD, VT_BOOL, &result, nullptr);
  return result;
}
void call(COleDispatchDriver& d, DISPID id) {
  d.InvokeHelper(id, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

}  // namespace

CString KvOLEWorkflowItemDriver::getOriginatorName() { return getText(m_driver, itemId(kOriginatorName)); }
void KvOLEWorkflowItemDriver::setOriginatorName(LPCTSTR value) {
  m_driver.SetProperty(itemId(kOriginatorName), VT_BSTR, value);
}
CString KvOLEWorkflowItemDriver::getOriginatorEmailAddress() {
  return getText(m_driver, itemId(kOriginatorEmailAddress));
}
void KvOLEWorkflowItemDriver::setOriginatorEmailAddress(LPCTSTR value) {
  m_driver.SetProperty(itemId(kOriginatorEmailAddress), VT_BSTR, value);
}
VARIANT KvOLEWorkflowItemDriver::getStatusTrackerNames() { return getVariant(m_driver, itemId(kStatusTrackerNames)); }
void KvOLEWorkflowItemDriver::setStatusTrackerNames(const VARIANT& value) {
  // For VT_VARIANT the driver expects the address of the variant in its variable argument list,
  // not the variant itself.
  m_driver.SetProperty(itemId(kStatusTrackerNames), VT_VARIANT, &value);
}
VARIANT KvOLEWorkflowItemDriver::getStatusTrackerEmailAddresses() {
  return getVariant(m_driver, itemId(kStatusTrackerEmailAddresses));
}
void KvOLEWorkflowItemDriver::setStatusTrackerEmailAddresses(const VARIANT& value) {
  m_driver.SetProperty(itemId(kStatusTrackerEmailAddresses), VT_VARIANT, &value);
}
BOOL KvOLEWorkflowItemDriver::getCanDelegate() { return getBool(m_driver, itemId(kCanDelegate)); }
void KvOLEWorkflowItemDriver::setCanDelegate(BOOL value) { m_driver.SetProperty(itemId(kCanDelegate), VT_BOOL, value); }
BOOL KvOLEWorkflowItemDriver::getIsCompleted() { return getBool(m_driver, itemId(kIsCompleted)); }
void KvOLEWorkflowItemDriver::setIsCompleted(BOOL value) { m_driver.SetProperty(itemId(kIsCompleted), VT_BOOL, value); }
LPDISPATCH KvOLEWorkflowItemDriver::getApplication() { return getObject(m_driver, baseId(kApplication)); }
void KvOLEWorkflowItemDriver::setApplication(LPDISPATCH value) {
  m_driver.SetProperty(baseId(kApplication), VT_DISPATCH, value);
}
short KvOLEWorkflowItemDriver::getErrorCode() {
  short value = 0;
  m_driver.GetProperty(baseId(kErrorCode), VT_I2, &value);
  return value;
}
// The driver reads a VT_I2 argument as an int, the type a short is promoted to in a variable
// argument list.
void KvOLEWorkflowItemDriver::setErrorCode(short value) { m_driver.SetProperty(baseId(kErrorCode), VT_I2, int(value)); }
CString KvOLEWorkflowItemDriver::getErrorText() { return getText(m_driver, baseId(kErrorText)); }
void KvOLEWorkflowItemDriver::setErrorText(LPCTSTR value) { m_driver.SetProperty(baseId(kErrorText), VT_BSTR, value); }
LPDISPATCH KvOLEWorkflowItemDriver::getParent() { return getObject(m_driver, baseId(kParent)); }
void KvOLEWorkflowItemDriver::setParent(LPDISPATCH value) { m_driver.SetProperty(baseId(kParent), VT_DISPATCH, value); }
void KvOLEWorkflowItemDriver::CheckOverdue() { call(m_driver, itemId(kCheckOverdue)); }
void KvOLEWorkflowItemDriver::CheckReminder() { call(m_driver, itemId(kCheckReminder)); }
BOOL KvOLEWorkflowItemDriver::Delete() { return callBool(m_driver, itemId(kDelete)); }
BOOL KvOLEWorkflowItemDriver::Delegate() { return callBool(m_driver, itemId(kDelegate)); }
BOOL KvOLEWorkflowItemDriver::Complete() { return callBool(m_driver, itemId(kComplete)); }
void KvOLEWorkflowItemDriver::Reply() { call(m_driver, itemId(kReply)); }
