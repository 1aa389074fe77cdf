// The partner mail system's objects, brought up once per process for the
// partner edition's address entries: its address-book object with an open
// connection, and the settings that recognise foreign addresses.
#pragma once

#include "afx/afx.h"
#include "quillpost/qpaddressbook.h"

// Brings the objects up (nothing when they are up): S_OK, or the failing
// step's result with everything obtained let go again.
HRESULT initQpOrb();
// Closes the connection and lets the objects go.
void releaseQpOrb();
// The address-book connection: opened once per process; a connection the
// book refuses lets the object go and answers E_FAIL.
HRESULT openQpAddressBook();
void closeQpAddressBook();

// While the objects are up: the address-book object and its connection
// (0 when none is open).
IQPAddressBookObject* qpAddressBook();
DWORD qpAddressBookConnection();

// QPWF\ParseAddress, QPWF\InternetPrefix and QPWF\ZQPPrefix, as read when
// the objects came up.
struct KvQpAddressSettings {
  BOOL bParseAddress = TRUE;
  CString internetPrefix = "INTERNET:";
  CString zqpPrefix = "ZQP:";
};
const KvQpAddressSettings& qpAddressSettings();
