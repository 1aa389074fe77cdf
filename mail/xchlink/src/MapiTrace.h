// XCHLINK's trace facility: failed MAPI calls written to the debug log with
// the error's name and the object's error record, and address lists and
// objects' properties written value by value (category 32). The names come
// from tables of the tags, types and errors this library uses.
#pragma once

#include <string>

#include "Build.h"
#include "mapi/mapiutil.h"

namespace xch {

const char* mapiErrorName(HRESULT hr);
const char* propTagName(ULONG tag);
// One value as text, as the trace lines show it.
std::string propValueText(const SPropValue& value);

// Logs a failed call (not the user's cancel): the context, the error's
// name and what the object's GetLastError tells.
void logMapiFailureRecord(const char* context, HRESULT hr, const MAPIERROR* record);
template <class T>
void logMapiFailure(const char* context, HRESULT hr, T* object) {
  if (kLinkxch || hr == MAPI_E_USER_CANCEL) return;
  LPMAPIERROR record = nullptr;
  if (object && object->GetLastError(hr, 0, &record) != S_OK) record = nullptr;
  logMapiFailureRecord(context, hr, record);
  MAPIFreeBuffer(record);
}
inline void logMapiFailure(const char* context, HRESULT hr) { logMapiFailureRecord(context, hr, nullptr); }

void traceAdrList(const ADRLIST* list);
void traceObject(LPMAPIPROP object, LPSPropTagArray tags);

}  // namespace xch
