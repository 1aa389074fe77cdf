/*
 * Reads and writes the default values of keys under HKEY_CLASSES_ROOT and gives the running
 * program's path, quoted if it contains a space.
 */
#include "ClassesRoot.h"

#include "kernel/winbase.h"
#include "registry/winreg.h"

BOOL AfxSetClassesRootValue(const CString& key, const CString& value) {
  return RegSetValueA(HKEY_CLASSES_ROOT, key, REG_SZ, value, static_cast<DWORD>(value.GetLength())) ==
         ERROR_SUCCESS;
}

CString AfxGetClassesRootValue(const CString& key) {
  char value[1024];
  LONG size = sizeof value;
  if (RegQueryValueA(HKEY_CLASSES_ROOT, key, value, &size) != ERROR_SUCCESS) return CString();
  value[sizeof value - 1] = '\0';
  return CString(value);
}

CString AfxGetProgramCommand() {
  char path[MAX_PATH] = "";
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  // A result as large as the buffer means the path was cut off.
  if (n == 0 || n >= sizeof path) return CString();
  CString program(path);
  if (program.Find(' ') >= 0) program = "\"" + program + "\"";
  return program;
}
