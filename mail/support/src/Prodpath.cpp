// The installation directory and the running program's file name.
#include <cstdio>
#include <cstring>

#include "kernel/winbase.h"
#include "support/xecommon.h"

void getModulePath(char* buffer) {
  if (!buffer) return;
  DWORD n = GetModuleFileNameA(nullptr, buffer, XE_MODULE_PATH + 1);
  buffer[n <= XE_MODULE_PATH ? n : XE_MODULE_PATH] = '\0';
}

void getProductPath(char* buffer, DWORD* size) {
  if (!buffer || !size || *size == 0) return;
  getRegistryString(XE_KEY_PATH, buffer, *size, "=");
  if (buffer[0] == '=') {
    // "=" or no setting: the directory of the running program.
    char module[XE_MODULE_PATH + 1];
    getModulePath(module);
    char* lastSep = std::strrchr(module, '\\');
    if (lastSep) lastSep[1] = '\0';
    else module[0] = '\0';
    std::snprintf(buffer, *size, "%s", module);
  }
  size_t len = std::strlen(buffer);
  if (len > 0 && buffer[len - 1] == '\\') buffer[--len] = '\0';
  *size = static_cast<DWORD>(len);
}
