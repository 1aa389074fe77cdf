/*
 * Looks up the resource directory a module exports and accepts it only if the module itself
 * defines it and the version matches.
 */
#include "ModuleDirectory.h"

#include <dlfcn.h>
#include <link.h>

#include "kernel/winbase.h"

namespace vlm::res {

const VlmResourceDirectoryData* moduleDirectory(HMODULE module) {
  // The kernel checks that the handle is a loaded module before looking.
  HMODULE handle = module ? module : GetModuleHandleA(nullptr);
  auto symbol = reinterpret_cast<void*>(GetProcAddress(handle, VLM_RESOURCE_DIRECTORY_SYMBOL));
  if (!symbol) return nullptr;
  link_map* own = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &own) != 0 || !own) return nullptr;
  Dl_info info;
  link_map* holder = nullptr;
  // The symbol lookup can also reach the module's dependencies, so the object that holds the
  // address must be the module's own.
  if (!dladdr1(symbol, &info, reinterpret_cast<void**>(&holder), RTLD_DL_LINKMAP) || holder != own)
    return nullptr;
  auto directory = static_cast<const VlmResourceDirectoryData*>(symbol);
  if (directory->version != VLM_RESOURCE_DIRECTORY_VERSION) return nullptr;
  return directory;
}

}  // namespace vlm::res
