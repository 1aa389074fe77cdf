/*
 * Tests whether a file may be read or written, and cuts the name off a path.
 */
#include "xebase/attachments/KvFileAccess.h"

#include <unistd.h>

#include <string>

#include "kernel/desktop.h"
#include "kernel/winbase.h"

namespace {

BOOL permitted(const char* path, int mode) {
  if (!path || !*path || GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) return FALSE;
  // access() works on the host's file system, so the path is translated first; an empty
  // translation counts as no permission.
  std::string host = vlm::hostPath(path);
  return !host.empty() && ::access(host.c_str(), mode) == 0;
}

}  // namespace

BOOL kvMayRead(const char* path) { return permitted(path, R_OK); }

BOOL kvMayWrite(const char* path) {
  DWORD attributes = path ? GetFileAttributesA(path) : INVALID_FILE_ATTRIBUTES;
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_READONLY) &&
         permitted(path, W_OK);
}

CString kvFileNameOf(const char* path) {
  CString text = path ? path : "";
  // Starting at -1 returns a path without separators whole; "C:a.txt" has its last separator at 1
  // and gives "a.txt".
  int sep = -1;
  for (int i = 0; i < text.GetLength(); ++i)
    if (text[i] == '\\' || text[i] == '/' || text[i] == ':') sep = i;
  return text.Mid(sep + 1);
}
