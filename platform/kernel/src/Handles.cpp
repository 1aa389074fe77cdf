// Handle table, CloseHandle and WaitForSingleObject.
#include "Handles.h"

#include <mutex>
#include <unordered_map>

#include "Errors.h"
#include "kernel/desktop.h"
#include "kernel/winbase.h"

namespace vlm {
namespace {

// The mutex guards both the map and the counter. Values start at 0x100 and go up in steps of 4,
// the largest being 0x7FFFFFEC, so none equals a null handle or INVALID_HANDLE_VALUE.
struct Table {
  std::mutex mutex;
  std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> objects;
  uintptr_t next = 0x100;
};

Table& table() {
  static Table* t = new Table;  // never destroyed: handles may close during exit
  return *t;
}

}  // namespace

// Default for objects that cannot be waited on: it fails at once, whatever the time-out.
DWORD KernelObject::wait(DWORD) {
  setLastError(ERROR_INVALID_HANDLE);
  return WAIT_FAILED;
}

HANDLE insertHandle(std::shared_ptr<KernelObject> object) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  uintptr_t value;
  // After the counter wraps to 0x100, values still held by long-lived handles are skipped.
  do {
    value = t.next;
    t.next += 4;
    if (t.next >= 0x7FFFFFF0) t.next = 0x100;
  } while (t.objects.count(value));
  t.objects.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

// Returns null without setting an error; the callers do that. The returned pointer shares
// ownership, so the object can be used after the lock is gone.
std::shared_ptr<KernelObject> lookupHandle(HANDLE h) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(h));
  return it == t.objects.end() ? nullptr : it->second;
}

void setInvalidHandle() { setLastError(ERROR_INVALID_HANDLE); }

bool removeHandle(HANDLE h) {
  // Declared before the lock guard, so it is destroyed after it. An object's destructor may
  // therefore use the handle table without deadlock.
  std::shared_ptr<KernelObject> object;  // released outside the lock
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(h));
  if (it == t.objects.end()) {
    setInvalidHandle();
    return false;
  }
  object = std::move(it->second);
  t.objects.erase(it);
  return true;
}

}  // namespace vlm

extern "C" BOOL CloseHandle(HANDLE hObject) {
  if (hObject == GetCurrentProcess()) return TRUE;  // the pseudo-handle needs no closing
  return vlm::removeHandle(hObject) ? TRUE : FALSE;
}

extern "C" DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
  auto object = vlm::lookupHandle(hHandle);
  if (!object) {
    vlm::setInvalidHandle();
    return WAIT_FAILED;
  }
  DWORD real = dwMilliseconds;
  // INFINITE must stay as it is, since dividing it would make a finite wait. With a time scale of
  // 10, a wait of 1000 ms becomes 100 real ms.
  if (dwMilliseconds != INFINITE) real = (DWORD)(dwMilliseconds / vlm::timeScale());
  return object->wait(real);
}
