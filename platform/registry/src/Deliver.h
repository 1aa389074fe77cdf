// How names and value data are handed to a caller's buffers, the same for
// every query and enumeration.
#pragma once

#include <string>

#include "KeyStore.h"

namespace vlm::reg {

// Copies the name with its NUL when *count (characters, NUL included) allows
// and stores its length without the NUL; otherwise stores that length and
// answers ERROR_MORE_DATA.
LONG deliverName(const std::string& name, LPSTR buffer, LPDWORD count);

// Stores the type (optional), copies the data when there is a buffer large
// enough, and stores the data size (optional; required with a buffer). A
// short buffer is left untouched and answers ERROR_MORE_DATA.
LONG deliverValue(const Value& value, LPDWORD type, LPBYTE data, LPDWORD size);

}  // namespace vlm::reg
