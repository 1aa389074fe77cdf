/*
 * Copies a stored name or value into memory the caller supplies and reports its length, so that a
 * short buffer tells the caller what size to come back with.
 */
#include "Deliver.h"

#include <cstring>

#include "kernel/winerror.h"

namespace vlm::reg {

LONG deliverName(const std::string& name, LPSTR buffer, LPDWORD count) {
  DWORD length = static_cast<DWORD>(name.size());
  // The name "abc" needs a *count of at least 4; with 3, nothing is copied and 3 comes back.
  bool fits = length + 1 <= *count;
  if (fits) std::memcpy(buffer, name.c_str(), name.size() + 1);
  *count = length;
  return fits ? ERROR_SUCCESS : ERROR_MORE_DATA;
}

LONG deliverValue(const Value& value, LPDWORD type, LPBYTE data, LPDWORD size) {
  if (type) *type = value.type;
  DWORD needed = static_cast<DWORD>(value.data.size());
  if (data) {
    if (*size < needed) {
      *size = needed;
      return ERROR_MORE_DATA;
    }
    std::memcpy(data, value.data.data(), needed);
  }
  if (size) *size = needed;
  return ERROR_SUCCESS;
}

}  // namespace vlm::reg
