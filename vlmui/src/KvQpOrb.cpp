// The partner objects of the process: created by the first entry or the
// program's start-up, let go at its end.
#include "vlmui/KvQpOrb.h"

#include "ole/objbase.h"
#include "xebase/foundation/KvLocations.h"

namespace {

// Holds one address book object, its connection and the address settings for the whole process.
// initQpOrb() must come first, and the accessors then return this shared state until
// releaseQpOrb().
IQPAddressBookObject* g_book = nullptr;
DWORD g_connection = 0;
BOOL g_bUp = FALSE;
KvQpAddressSettings g_settings;

// A prefix setting: at most 64 bytes, the default when there is none.
CString prefixSetting(const char* key, const char* defaultText) {
  CString text = kvSettingText(key);
  if (text.IsEmpty()) return defaultText;
  return text.Left(64);
}

}  // namespace

// An open connection is reused. If connecting fails the object is released too, so another try
// needs initQpOrb() to create it again.
HRESULT openQpAddressBook() {
  if (g_connection) return S_OK;
  if (!g_book) return E_FAIL;
  g_connection = g_book->OpenConnection(0, QPAB_CONNECT, 0);
  if (g_connection) return S_OK;
  g_book->Release();
  g_book = nullptr;
  return E_FAIL;
}

void closeQpAddressBook() {
  // The connection is closed through the object, so this precedes Release().
  if (g_book && g_connection) g_book->CloseConnection(g_connection);
  g_connection = 0;
  if (g_book) g_book->Release();
  g_book = nullptr;
}

HRESULT initQpOrb() {
  if (g_bUp) return S_OK;
  HRESULT hr = CoInitialize(nullptr);
  if (FAILED(hr)) return hr;
  hr = CoCreateInstance(CLSID_QPAddressBook, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                        IID_IQPAddressBookObject, reinterpret_cast<void**>(&g_book));
  if (SUCCEEDED(hr)) hr = openQpAddressBook();
  // A failure undoes the COM start as well and leaves g_bUp FALSE, so a later call starts afresh.
  if (FAILED(hr)) {
    closeQpAddressBook();
    CoUninitialize();
    return hr;
  }
  g_bUp = TRUE;
  CString parse = kvSettingText("QPWF\\ParseAddress");
  // No setting means on; "0" or text that is not a number means off.
  g_settings.bParseAddress = parse.IsEmpty() || atoi(parse) != 0;
  g_settings.internetPrefix = prefixSetting("QPWF\\InternetPrefix", "INTERNET:");
  g_settings.zqpPrefix = prefixSetting("QPWF\\ZQPPrefix", "ZQP:");
  return S_OK;
}

void releaseQpOrb() {
  // Keeps CoUninitialize() paired with the one successful CoInitialize().
  if (!g_bUp) return;
  closeQpAddressBook();
  CoUninitialize();
  g_bUp = FALSE;
}

IQPAddressBookObject* qpAddressBook() { return g_book; }
DWORD qpAddressBookConnection() { return g_connection; }
const KvQpAddressSettings& qpAddressSettings() { return g_settings; }
