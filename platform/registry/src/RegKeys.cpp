// Opening, creating, closing, deleting and enumerating keys.
#include "Deliver.h"
#include "FileTime.h"
#include "KeyName.h"
#include "registry/winreg.h"
#include "Roots.h"
#include "Session.h"

using namespace vlm::reg;

namespace {

// Opens base\subKey into a new handle.
LONG openKey(HKEY base, LPCSTR subKey, REGSAM desired, HKEY* result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  return withSession([&](Session& s) -> LONG {
    const KeyRef* from = nullptr;
    Components parts;
    // resolveBelow asks for no particular right on the base handle, only that it is a root or
    // open. The rights of the new handle come from `desired` alone.
    LONG r = s.resolveBelow(base, subKey, from, parts);
    if (r != ERROR_SUCCESS) return r;
    // `from` may point into the handle table, so it is used up by find() before add() changes that
    // table. The key is a local value that moves into the new entry.
    KeyRef key;
    if ((r = s.store().find(*from, parts, key)) != ERROR_SUCCESS) return r;
    *result = s.handles().add(OpenKey{std::move(key), grantedAccess(desired)});
    return ERROR_SUCCESS;
  });
}

// RegOpenKeyA and RegCreateKeyA with no sub-key answer the handle given.
LONG sameHandle(HKEY base, HKEY* result) {
  // Unlike openKey this adds no table entry: the caller gets back the same handle value, so
  // closing the result closes the handle passed in.
  if (!result) return ERROR_INVALID_PARAMETER;
  LONG r = withSession([&](Session& s) -> LONG {
    const KeyRef* key = nullptr;
    // An open handle can outlive its key, so resolving it is not enough: exists() turns a handle
    // to a deleted key into ERROR_BADKEY.
    LONG found = s.resolve(base, 0, key);
    return found == ERROR_SUCCESS ? s.store().exists(*key) : found;
  });
  *result = r == ERROR_SUCCESS ? base : nullptr;
  return r;
}

}  // namespace

extern "C" {

// An empty sub-key has no shortcut here, unlike in RegOpenKeyA: a success goes through openKey and
// adds an entry that needs its own RegCloseKey.
LONG RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, REGSAM samDesired, HKEY* phkResult) {
  return openKey(hKey, lpSubKey, samDesired, phkResult);
}

LONG RegOpenKeyA(HKEY hKey, LPCSTR lpSubKey, HKEY* phkResult) {
  if (!lpSubKey || !*lpSubKey) return sameHandle(hKey, phkResult);
  return openKey(hKey, lpSubKey, KEY_ALL_ACCESS, phkResult);
}

LONG RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, LPSTR, DWORD, REGSAM samDesired,
                     const struct _SECURITY_ATTRIBUTES*, HKEY* phkResult, LPDWORD lpdwDisposition) {
  // A null sub-key is refused, but an empty one goes on and names the base key itself.
  if (!phkResult || !lpSubKey) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  return withSession([&](Session& s) -> LONG {
    const KeyRef* from = nullptr;
    Components parts;
    REGSAM fromAccess = 0;
    LONG r = s.resolveBelow(hKey, lpSubKey, from, parts, &fromAccess);
    if (r != ERROR_SUCCESS) return r;
    KeyRef key;
    bool created = false;
    // The right to create is read from the base handle, not from samDesired. A handle without
    // KEY_CREATE_SUB_KEY can therefore still open a key that exists, and is denied only when one
    // would have to be made.
    r = s.store().create(*from, parts, (fromAccess & KEY_CREATE_SUB_KEY) != 0, key, created);
    if (r != ERROR_SUCCESS) return r;
    *phkResult = s.handles().add(OpenKey{std::move(key), grantedAccess(samDesired)});
    // The disposition is written on success only; after a failure the caller's variable keeps its
    // old content.
    if (lpdwDisposition) *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
  });
}

LONG RegCreateKeyA(HKEY hKey, LPCSTR lpSubKey, HKEY* phkResult) {
  if (!lpSubKey || !*lpSubKey) return sameHandle(hKey, phkResult);
  return RegCreateKeyExA(hKey, lpSubKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                         nullptr, phkResult, nullptr);
}

LONG RegCloseKey(HKEY hKey) {
  // Closing needs no database: it works even when the registry cannot be read.
  std::lock_guard<std::recursive_mutex> lock(registryMutex());
  if (!hKey) return ERROR_BADKEY;
  // Predefined roots have no entry in the handle table, so they must be caught before remove().
  // Closing one succeeds and changes nothing; the root stays usable.
  if (isPredefinedRoot(hKey)) return ERROR_SUCCESS;
  return processHandles().remove(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey) {
  // Only null is refused. An empty string gives no components, and remove() then deletes the key
  // of hKey itself.
  if (!lpSubKey) return ERROR_INVALID_PARAMETER;
  return withSession([&](Session& s) -> LONG {
    const KeyRef* from = nullptr;
    Components parts;
    LONG r = s.resolveBelow(hKey, lpSubKey, from, parts);
    return r == ERROR_SUCCESS ? s.store().remove(*from, parts) : r;
  });
}

LONG RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD,
                   LPSTR lpClass, LPDWORD lpcchClass, FILETIME* lpftLastWriteTime) {
  if (!lpName || !lpcchName) return ERROR_INVALID_PARAMETER;
  return withSession([&](Session& s) -> LONG {
    const KeyRef* key = nullptr;
    LONG r = s.resolve(hKey, KEY_ENUMERATE_SUB_KEYS, key);
    if (r != ERROR_SUCCESS) return r;
    std::string name;
    int64_t written = 0;
    // The index counts in name order at the time of this call, so a change between calls shifts
    // it. After deleting sub-key 0, the former sub-key 1 answers to index 0, and a loop that moves
    // on to 1 skips it; delete from the highest index down.
    if ((r = s.store().subKeyAt(*key, dwIndex, name, written)) != ERROR_SUCCESS) return r;
    // A name that cannot be delivered ends the call here, before the class and time outputs are
    // touched.
    if ((r = deliverName(name, lpName, lpcchName)) != ERROR_SUCCESS) return r;
    // Keys have no class text, so the answer is an empty string: the terminator is written only if
    // the buffer has room for it, and the length of 0 does not count it.
    if (lpClass && lpcchClass && *lpcchClass) *lpClass = 0;
    if (lpcchClass) *lpcchClass = 0;
    if (lpftLastWriteTime) *lpftLastWriteTime = toFileTime(written);
    return ERROR_SUCCESS;
  });
}

LONG RegEnumKeyA(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD cchName) {
  // The by-value cchName doubles as the in/out count of the longer function. The length written
  // back lands in this copy, so the caller has to rely on the terminator.
  return RegEnumKeyExA(hKey, dwIndex, lpName, &cchName, nullptr, nullptr, nullptr, nullptr);
}

LONG RegQueryInfoKeyA(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD, LPDWORD lpcSubKeys,
                      LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                      LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen,
                      LPDWORD lpcbSecurityDescriptor, FILETIME* lpftLastWriteTime) {
  return withSession([&](Session& s) -> LONG {
    const KeyRef* key = nullptr;
    // KEY_QUERY_VALUE is enough even for the sub-key counts; KEY_ENUMERATE_SUB_KEYS is not asked
    // for.
    LONG r = s.resolve(hKey, KEY_QUERY_VALUE, key);
    if (r != ERROR_SUCCESS) return r;
    KeyInfo info;
    if ((r = s.store().info(*key, info)) != ERROR_SUCCESS) return r;
    if (lpClass && lpcchClass && *lpcchClass) *lpClass = 0;
    if (lpcchClass) *lpcchClass = 0;
    if (lpcSubKeys) *lpcSubKeys = info.subKeys;
    if (lpcbMaxSubKeyLen) *lpcbMaxSubKeyLen = info.maxSubKeyName;
    // Neither classes nor security descriptors are kept per key, so their sizes are reported as 0.
    if (lpcbMaxClassLen) *lpcbMaxClassLen = 0;
    if (lpcValues) *lpcValues = info.values;
    if (lpcbMaxValueNameLen) *lpcbMaxValueNameLen = info.maxValueName;
    if (lpcbMaxValueLen) *lpcbMaxValueLen = info.maxValueData;
    if (lpcbSecurityDescriptor) *lpcbSecurityDescriptor = 0;
    if (lpftLastWriteTime) *lpftLastWriteTime = toFileTime(info.written);
    return ERROR_SUCCESS;
  });
}

LONG RegFlushKey(HKEY hKey) {
  return withSession([&](Session& s) -> LONG {
    const KeyRef* key = nullptr;
    LONG r = s.resolve(hKey, 0, key);
    if (r != ERROR_SUCCESS) return r;
    // Checked first so that a handle to a deleted key gets an error and no checkpoint. The
    // checkpoint takes no key: it concerns the database as a whole.
    if ((r = s.store().exists(*key)) != ERROR_SUCCESS) return r;
    s.database().checkpoint();
    return ERROR_SUCCESS;
  });
}

}  // extern "C"
