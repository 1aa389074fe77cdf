// The process-local handle table. A HANDLE is a small number naming a kernel
// object; objects are shared, so a call in progress keeps its object alive
// while another thread closes the handle.
#pragma once

#include <memory>

#include "kernel/windef.h"

namespace vlm {

class KernelObject {
 public:
  virtual ~KernelObject() = default;
  // Waitable objects answer WAIT_OBJECT_0 or WAIT_TIMEOUT within `ms`
  // (already scaled to real milliseconds; INFINITE waits for ever).
  virtual DWORD wait(DWORD realMs);
};

HANDLE insertHandle(std::shared_ptr<KernelObject> object);
void setInvalidHandle();
std::shared_ptr<KernelObject> lookupHandle(HANDLE h);
// The object behind `h` if it is a T; else sets ERROR_INVALID_HANDLE.
template <typename T>
std::shared_ptr<T> handleAs(HANDLE h) {
  auto object = std::dynamic_pointer_cast<T>(lookupHandle(h));
  if (!object) setInvalidHandle();
  return object;
}
// Removes the handle; answers false (ERROR_INVALID_HANDLE) if it was not one.
bool removeHandle(HANDLE h);

}  // namespace vlm
