// The one export of the base language library: hands out its strings by id.
#include <dlfcn.h>
#include <link.h>

#include <type_traits>

#include "resources/winresrc.h"
#include "support/xelanguage.h"

namespace {

// The library keeps its own module handle from load on: an HMODULE is the
// module's link map, which the loader answers for any address inside it.
HMODULE ownModule() {
  static const HMODULE module = [] {
    Dl_info info;
    link_map* map = nullptr;
    if (!dladdr1(reinterpret_cast<void*>(&ownModule), &info, reinterpret_cast<void**>(&map),
                 RTLD_DL_LINKMAP))
      return HMODULE(nullptr);
    return reinterpret_cast<HMODULE>(map);
  }();
  return module;
}

// Library entry: take the handle while the library loads.
struct LibraryEntry {
  LibraryEntry() { ownModule(); }
} libraryEntry;

}  // namespace

extern "C" __attribute__((visibility("default"))) int XESTR_LoadString(UINT id, LPSTR buffer,
                                                                        int size) {
  return LoadStringA(ownModule(), id, buffer, size);
}

static_assert(std::is_same_v<decltype(&XESTR_LoadString), XESTR_LOADSTRING_PROC>,
              "the binding calls XESTR_LoadString through this type");
