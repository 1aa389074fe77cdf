// Modules over dlopen: an HMODULE is the dlopen handle of the module.
#include <dlfcn.h>
#include <link.h>
#include <string.h>

#include <mutex>

#include "CaseFold.h"
#include "Errors.h"
#include "HostNames.h"
#include "kernel/desktop.h"
#include "kernel/winbase.h"
#include "Paths.h"

using namespace vlm;

namespace {

void* mainHandle() {
  static void* h = ::dlopen(nullptr, RTLD_NOW);
  return h;
}

// The loaded module behind a handle, or null when it is none (glibc's
// handles are the modules' link maps, so the chain tells).
struct link_map* moduleOf(HMODULE h) {
  struct link_map* map = nullptr;
  if (::dlinfo(mainHandle(), RTLD_DI_LINKMAP, &map) != 0) return nullptr;
  while (map && map->l_prev) map = map->l_prev;
  for (; map; map = map->l_next)
    if (static_cast<void*>(map) == static_cast<void*>(h)) return map;
  return nullptr;
}

}  // namespace

extern "C" HMODULE LoadLibraryA(LPCSTR lpLibFileName) {
  if (!lpLibFileName || !*lpLibFileName) return fail(HMODULE(nullptr), ERROR_INVALID_PARAMETER);
  DWORD error;
  std::string path = locateFile(lpLibFileName, ModuleKind::Library, error);
  if (path.empty()) return fail(HMODULE(nullptr), ERROR_MOD_NOT_FOUND);
  void* h = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) {
    // A missing dependency reads as a missing module, as on the original;
    // anything else is a file that is not a loadable module.
    const char* why = ::dlerror();
    bool missing = why && strstr(why, "cannot open shared object file");
    return fail(HMODULE(nullptr), missing ? ERROR_MOD_NOT_FOUND : ERROR_BAD_EXE_FORMAT);
  }
  setLastError(ERROR_SUCCESS);
  return static_cast<HMODULE>(h);
}

extern "C" BOOL FreeLibrary(HMODULE hLibModule) {
  if (!hLibModule || !moduleOf(hLibModule)) return fail(FALSE, ERROR_INVALID_HANDLE);
  if (static_cast<void*>(hLibModule) == mainHandle()) return TRUE;
  return ::dlclose(hLibModule) == 0 ? TRUE : fail(FALSE, ERROR_INVALID_HANDLE);
}

extern "C" FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  if (!lpProcName || IS_INTRESOURCE(lpProcName)) return fail(FARPROC(nullptr), ERROR_PROC_NOT_FOUND);
  void* h = hModule ? static_cast<void*>(hModule) : mainHandle();
  if (hModule && !moduleOf(hModule)) return fail(FARPROC(nullptr), ERROR_MOD_NOT_FOUND);
  ::dlerror();
  void* sym = ::dlsym(h, lpProcName);
  if (!sym) return fail(FARPROC(nullptr), ERROR_PROC_NOT_FOUND);
  return reinterpret_cast<FARPROC>(sym);
}

extern "C" HMODULE GetModuleHandleA(LPCSTR lpModuleName) {
  if (!lpModuleName) return static_cast<HMODULE>(mainHandle());
  // A module already loaded whose file name matches by the host-name rule
  // (the full path too, when one is given).
  std::string given = lpModuleName;
  bool withPath = given.find_first_of("\\/") != std::string::npos;
  std::string base = given.substr(given.find_last_of("\\/") + 1);
  std::string wantedDir = withPath ? hostDirName(hostPath(given)) : "";
  auto names = hostNames(base, ModuleKind::Library);
  struct link_map* map = nullptr;
  if (::dlinfo(mainHandle(), RTLD_DI_LINKMAP, &map) != 0) return fail(HMODULE(nullptr), ERROR_MOD_NOT_FOUND);
  while (map && map->l_prev) map = map->l_prev;
  for (; map; map = map->l_next) {
    std::string path = map->l_name && *map->l_name ? map->l_name : mainProgramPath();
    if (withPath && hostDirName(path) != wantedDir) continue;
    for (const auto& n : names)
      if (equalsNoCase(hostBaseName(path), n)) return reinterpret_cast<HMODULE>(map);
  }
  return fail(HMODULE(nullptr), ERROR_MOD_NOT_FOUND);
}

extern "C" BOOL GetModuleHandleExA(DWORD dwFlags, LPCSTR lpModuleName, HMODULE* phModule) {
  if (!phModule) return fail(FALSE, ERROR_INVALID_PARAMETER);
  *phModule = nullptr;
  if (!(dwFlags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS)) {
    *phModule = GetModuleHandleA(lpModuleName);
    return *phModule != nullptr;
  }
  Dl_info info;
  if (!lpModuleName || !::dladdr(lpModuleName, &info) || !info.dli_fname)
    return fail(FALSE, ERROR_MOD_NOT_FOUND);
  void* handle = ::dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
  if (handle)
    ::dlclose(handle);  // the module stays loaded by whoever loaded it
  else if (absoluteHost(info.dli_fname) == mainProgramPath())
    handle = mainHandle();
  if (!handle) return fail(FALSE, ERROR_MOD_NOT_FOUND);
  *phModule = static_cast<HMODULE>(handle);
  setLastError(ERROR_SUCCESS);
  return TRUE;
}

extern "C" DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
  std::string host;
  if (!hModule || static_cast<void*>(hModule) == mainHandle()) {
    host = mainProgramPath();
  } else {
    struct link_map* map = moduleOf(hModule);
    if (!map) return fail(DWORD(0), ERROR_MOD_NOT_FOUND);
    host = map->l_name && *map->l_name ? map->l_name : mainProgramPath();
  }
  std::string windows = windowsPath(host);
  if (!lpFilename || nSize == 0) return fail(DWORD(0), ERROR_INSUFFICIENT_BUFFER);
  // A short buffer gets the name cut (and terminated), as the original does.
  if (windows.size() >= nSize) {
    memcpy(lpFilename, windows.data(), nSize - 1);
    lpFilename[nSize - 1] = '\0';
    return fail(nSize, ERROR_INSUFFICIENT_BUFFER);
  }
  memcpy(lpFilename, windows.c_str(), windows.size() + 1);
  setLastError(ERROR_SUCCESS);
  return DWORD(windows.size());
}
