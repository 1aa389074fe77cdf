/*
 * Finds the module that contains an address, swaps the file name in its path for the companion's,
 * and loads that library once per full path under a lock.
 */
#include "resources/companion.h"

#include <map>
#include <mutex>
#include <string>

#include "kernel/winbase.h"

namespace vlm::res {

HMODULE companionLibrary(const void* address, const char* fileName) {
  static std::mutex mutex;
  static std::map<std::string, HMODULE>* loaded = new std::map<std::string, HMODULE>;
  HMODULE owner = nullptr;
  if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                              GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          static_cast<LPCSTR>(address), &owner))
    return nullptr;
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(owner, path, sizeof(path));
  // A length equal to the buffer size means the path was cut off.
  if (length == 0 || length >= sizeof(path)) return nullptr;
  std::string full(path, length);
  std::string library = full.substr(0, full.find_last_of('\\') + 1) + fileName;
  std::lock_guard<std::mutex> lock(mutex);
  auto found = loaded->find(library);
  if (found != loaded->end()) return found->second;
  // A failed load is stored as null too, so later calls return null without trying again.
  HMODULE module = LoadLibraryA(library.c_str());
  (*loaded)[library] = module;
  return module;
}

}  // namespace vlm::res
