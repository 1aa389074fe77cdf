// Setting, reading, deleting and enumerating values.
#include <cstring>

#include "Deliver.h"
#include "KeyName.h"
#include "registry/winreg.h"
#include "Session.h"

using namespace vlm::reg;

namespace {

// The bytes kept for a value: text types always end terminated, so a reader
// never meets a string without its NUL (a multi-string list also gets its
// closing empty string).
std::string storedForm(DWORD type, const BYTE* data, DWORD size) {
  // A null pointer gives empty bytes whatever the size, as constructing a string from null would
  // be undefined.
  std::string bytes = data ? std::string(reinterpret_cast<const char*>(data), size) : std::string();
  if (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ) {
    // The two bytes "ab" become three, and an empty text becomes a single NUL. Data that already
    // ends in NUL is not extended here.
    if (bytes.empty() || bytes.back() != '\0') bytes += '\0';
    // Looks at the byte before the last: "a" has become "a\0" by now and gets a second NUL. An
    // empty list stays a single NUL, and the size test keeps the index from wrapping below zero.
    if (type == REG_MULTI_SZ && bytes.size() > 1 && bytes[bytes.size() - 2] != '\0') bytes += '\0';
  }
  return bytes;
}

// Opens base\subKey for RegQueryValueA and RegSetValueA (creating it for the
// latter). With no sub-key the handle itself must grant `access`.
LONG subKeyOf(Session& s, HKEY base, LPCSTR subKey, REGSAM access, bool create, KeyRef& key) {
  const KeyRef* from = nullptr;
  Components parts;
  REGSAM fromAccess = 0;
  LONG r = s.resolveBelow(base, subKey, from, parts, &fromAccess);
  if (r != ERROR_SUCCESS) return r;
  // The right is tested here and not in resolveBelow because it matters only when the path has no
  // components. Every bit of `access` must be present.
  if (parts.empty() && (fromAccess & access) != access) return ERROR_ACCESS_DENIED;
  if (!create) return s.store().find(*from, parts, key);
  bool created = false;
  // KEY_CREATE_SUB_KEY on the base handle is needed only if a key is missing; an existing one is
  // simply opened.
  return s.store().create(*from, parts, (fromAccess & KEY_CREATE_SUB_KEY) != 0, key, created);
}

}  // namespace

extern "C" {

LONG RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData,
                    DWORD cbData) {
  // Null data with size 0 is valid and stores an empty value, which for the text types is one NUL.
  if (!lpData && cbData) return ERROR_INVALID_PARAMETER;
  LONG r = checkValueName(lpValueName);
  if (r != ERROR_SUCCESS) return r;
  return withSession([&](Session& s) -> LONG {
    // Built inside the session so that a failed allocation ends as ERROR_OUTOFMEMORY and does not
    // leave the C interface as an exception.
    std::string bytes = storedForm(dwType, lpData, cbData);
    const KeyRef* key = nullptr;
    LONG found = s.resolve(hKey, KEY_SET_VALUE, key);
    if (found != ERROR_SUCCESS) return found;
    // A null name means the default value, which is stored under the empty name.
    return s.store().writeValue(*key, lpValueName ? lpValueName : "", dwType, bytes);
  });
}

LONG RegSetValueA(HKEY hKey, LPCSTR lpSubKey, DWORD dwType, LPCSTR lpData, DWORD) {
  if (dwType != REG_SZ || !lpData) return ERROR_INVALID_PARAMETER;
  return withSession([&](Session& s) -> LONG {
    // The caller's size argument is ignored: the text is measured up to its NUL and stored with
    // it, so "abc" takes 4 bytes.
    std::string bytes(lpData, std::strlen(lpData) + 1);
    KeyRef key;
    LONG r = subKeyOf(s, hKey, lpSubKey, KEY_SET_VALUE, true, key);
    if (r != ERROR_SUCCESS) return r;
    return s.store().writeValue(key, "", REG_SZ, bytes);
  });
}

LONG RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData,
                      LPDWORD lpcbData) {
  // A data buffer without a size cannot be bounded, so it is refused. Both may be null when only
  // the type is wanted.
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  return withSession([&](Session& s) -> LONG {
    const KeyRef* key = nullptr;
    LONG r = s.resolve(hKey, KEY_QUERY_VALUE, key);
    if (r != ERROR_SUCCESS) return r;
    Value value;
    if ((r = s.store().readValue(*key, lpValueName ? lpValueName : "", value)) != ERROR_SUCCESS)
      return r;
    return deliverValue(value, lpType, lpData, lpcbData);
  });
}

LONG RegQueryValueA(HKEY hKey, LPCSTR lpSubKey, LPSTR lpData, LONG* lpcbData) {
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  return withSession([&](Session& s) -> LONG {
    KeyRef key;
    LONG r = subKeyOf(s, hKey, lpSubKey, KEY_QUERY_VALUE, false, key);
    if (r != ERROR_SUCCESS) return r;
    Value value;
    r = s.store().readValue(key, "", value);
    if (r == ERROR_FILE_NOT_FOUND) {
      // A key without a default value reads as the empty string.
      value = Value{REG_SZ, std::string(1, '\0')};
    } else if (r != ERROR_SUCCESS) {
      return r;
    }
    // Tested after the default has been filled in, so a key without a default value passes. This
    // function has no way to report a type, hence only text is delivered.
    if (value.type != REG_SZ && value.type != REG_EXPAND_SZ) return ERROR_INVALID_DATA;
    // The size is signed in this interface. Zero and negative sizes count as no room; a plain cast
    // would turn -1 into 4294967295.
    DWORD size = lpcbData && *lpcbData > 0 ? static_cast<DWORD>(*lpcbData) : 0;
    r = deliverValue(value, nullptr, reinterpret_cast<LPBYTE>(lpData), lpcbData ? &size : nullptr);
    // Copied back on failure as well, so the caller sees whatever size deliverValue left along
    // with its error.
    if (lpcbData) *lpcbData = static_cast<LONG>(size);
    return r;
  });
}

LONG RegDeleteValueA(HKEY hKey, LPCSTR lpValueName) {
  return withSession([&](Session& s) -> LONG {
    const KeyRef* key = nullptr;
    LONG r = s.resolve(hKey, KEY_SET_VALUE, key);
    if (r != ERROR_SUCCESS) return r;
    // Null selects the default value here too.
    return s.store().removeValue(*key, lpValueName ? lpValueName : "");
  });
}

LONG RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD,
                   LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  // The name buffer and its count are required; the data is optional, but a data buffer needs its
  // size.
  if (!lpValueName || !lpcchValueName || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
  return withSession([&](Session& s) -> LONG {
    const KeyRef* key = nullptr;
    LONG r = s.resolve(hKey, KEY_QUERY_VALUE, key);
    if (r != ERROR_SUCCESS) return r;
    std::string name;
    Value value;
    // Positions follow the order of first setting, so removing a value moves the later ones down
    // by one: old index 3 becomes 2.
    if ((r = s.store().valueAt(*key, dwIndex, name, value)) != ERROR_SUCCESS) return r;
    // The name goes first; if it cannot be delivered, type and data stay untouched.
    if ((r = deliverName(name, lpValueName, lpcchValueName)) != ERROR_SUCCESS) return r;
    return deliverValue(value, lpType, lpData, lpcbData);
  });
}

}  // extern "C"
