#include "xebase/foundation/Flowcore.h"

#include <dlfcn.h>

#include "xebase/foundation/KvException.h"
#include "xebase/foundation/KvLogger.h"

namespace {

AFX_EXTENSION_MODULE flowcoreModule = {};

// The library's own module handle.
HINSTANCE ownInstance() {
  Dl_info info;
  if (!dladdr(reinterpret_cast<void*>(&initModule), &info) || !info.dli_fname) return nullptr;
  void* handle = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);  // only the handle is wanted, not another reference
  return static_cast<HINSTANCE>(handle);
}

struct LibraryEntry {
  LibraryEntry() {
    HINSTANCE instance = ownInstance();
    // The shared exception instances exist from load to unload.
    KvGenericException::shared();
    KvRegistryException::shared();
    KvArchVersionException::shared();
    KvTwayGraveMarkerException::shared();
    if (!AfxInitExtensionModule(flowcoreModule, instance)) return;
    initModule(instance);
  }
  ~LibraryEntry() { AfxTermExtensionModule(flowcoreModule); }
};

LibraryEntry libraryEntry;

}  // namespace

extern "C" void initModule(HINSTANCE /*instance*/) {
  // Adds the library's classes and resources to the chain of the current
  // class-library state; the chain owns the object.
  new CDynLinkLibrary(flowcoreModule);
}
