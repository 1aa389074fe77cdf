#include "xebase/foundation/KvLocations.h"

#include <cstring>

#include "kernel/winbase.h"
#include "xeglobal/KvRegData.h"

CString kvSettingText(const char* key) {
  CString text;
  KvRegData settings;
  if (!settings.existRegItem(key)) return text;
  try {
    settings.getRegItem(key, text);
  } catch (CException* e) {
    e->Delete();  // a key without a value
    text.Empty();
  }
  return text;
}

CString kvJoinPath(const CString& directory, const char* name) {
  CString path = directory;
  if (path.IsEmpty() || path[path.GetLength() - 1] != '\\') path += "\\";
  path += name;
  return path;
}

BOOL kvFileExists(const char* path) {
  // The exact name: a directory search would take "*" and "?" as patterns
  // and answer for any file that matches.
  if (!path || std::strpbrk(path, "*?")) return FALSE;
  return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}
