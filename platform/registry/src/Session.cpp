/*
 * Resolves handles to keys and rights for the registry functions, and holds the mutex and handle
 * table shared by the whole process. Predefined roots are answered from a fixed array; other
 * handles are looked up in the table.
 */
#include "Session.h"

#include "kernel/winerror.h"
#include "KeyName.h"
#include "Roots.h"

namespace vlm::reg {

namespace {

// The array is static, so the pointer stays valid for good. Its order must match kRoots, since the
// position in one is the index into the other.
const KeyRef* rootKey(HKEY handle) {
  static const KeyRef keys[4] = {
      {kRoots[0].id, kRoots[0].name},
      {kRoots[1].id, kRoots[1].name},
      {kRoots[2].id, kRoots[2].name},
      {kRoots[3].id, kRoots[3].name},
  };
  const Root* root = findRoot(handle);
  return root ? &keys[root - kRoots] : nullptr;
}

}  // namespace

std::recursive_mutex& registryMutex() {
  static std::recursive_mutex m;
  return m;
}

HandleTable& processHandles() {
  static HandleTable table;
  return table;
}

Session::Session(Database& db, HandleTable& handles) : db_(db), store_(db), handles_(handles) {
  // Runs for each session before a handle is looked up, so the table knows the desktop generation
  // it is used for.
  handles_.belongTo(db.desktopGeneration());
}

LONG Session::resolve(HKEY handle, REGSAM access, const KeyRef*& key, REGSAM* granted) {
  if (!handle) return ERROR_BADKEY;
  if ((key = rootKey(handle))) {
    if (granted) *granted = KEY_ALL_ACCESS;
    return ERROR_SUCCESS;
  }
  const OpenKey* open = handles_.find(handle);
  if (!open) return ERROR_INVALID_HANDLE;
  // Every requested bit must be granted: asking for 3 with only 1 granted is denied. Asking for 0
  // always passes and tests only that the handle is open.
  if ((open->access & access) != access) return ERROR_ACCESS_DENIED;
  // Points into the table's entry, so it must not be used after that handle is closed.
  key = &open->key;
  if (granted) *granted = open->access;
  return ERROR_SUCCESS;
}

LONG Session::resolveBelow(HKEY handle, const char* subKey, const KeyRef*& base, Components& parts,
                           REGSAM* granted) {
  // Resolves with access 0; callers that need a right test `granted` themselves.
  LONG r = resolve(handle, 0, base, granted);
  return r == ERROR_SUCCESS ? splitSubKey(subKey, parts) : r;
}

REGSAM grantedAccess(REGSAM desired) {
  constexpr REGSAM kGenericRead = 0x80000000u, kGenericWrite = 0x40000000u,
                   kGenericExecute = 0x20000000u, kGenericAll = 0x10000000u,
                   kMaximumAllowed = 0x02000000u;
  // Bits outside KEY_ALL_ACCESS are dropped without an error. A request of just 0x80000000 starts
  // as 0 here and gains KEY_READ below.
  REGSAM granted = desired & KEY_ALL_ACCESS;
  if (desired & (kGenericRead | kGenericExecute)) granted |= KEY_READ;
  if (desired & kGenericWrite) granted |= KEY_WRITE;
  if (desired & (kGenericAll | kMaximumAllowed)) granted |= KEY_ALL_ACCESS;
  return granted;
}

}  // namespace vlm::reg
