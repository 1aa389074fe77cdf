// The primary-workflow-machine test and loading a library only when found.
#include <cstring>

#include "kernel/winbase.h"
#include "support/xecommon.h"
#include "support/xeprogstart.h"

bool isVelmoraVersion() {
  char version[40] = "";
  getRegistryString("Velmora1.0\\Version", version, sizeof version, "");
  return std::strstr(version, "Velmora") != nullptr;
}

bool isPrimaryWorkflowMachine() {
  if (isVelmoraVersion()) return true;
  LONG type = 0;
  getRegistryNumber(XE_KEY_MAILTYPE, &type, 0);
  if (type != 1 && type != 4) return true;  // no QuillPost mail
  LONG enabled = 0;
  getRegistryNumber("QPWF\\WorkflowEnabled", &enabled, 0);
  if (enabled == 1) return true;
  writeDebugLog(DBG_FAILURE, "xedbg:isPrimaryWorkflowMachine NO!\r\n");
  return false;
}

HMODULE myLoadLibrary(const char* name) {
  char found[MAX_PATH];
  if (!name || SearchPathA(nullptr, name, nullptr, sizeof found, found, nullptr) == 0) {
    writeDebugLog(DBG_FAILURE, "xemutil:myLoadLibrary %s FAILED\r\n", name ? name : "");
    return nullptr;
  }
  // The file the search found is the one loaded.
  return LoadLibraryA(found);
}
