/*
 * Peels the command line in order: the switch comes off first, because the path step treats all
 * that remains as one name.
 */
#include "DrafterCommandLine.h"

BOOL takeSplashSwitch(CString& commandLine) {
  if (commandLine.GetLength() < 2 || commandLine[0] != '-' || commandLine[1] != 's') return TRUE;
  commandLine = commandLine.GetLength() > 3 ? commandLine.Mid(3) : CString();
  return FALSE;
}

CString commandLinePath(const CString& rest) {
  int length = rest.GetLength();
  if (length >= 2 && rest[0] == '"' && rest[length - 1] == '"') return rest.Mid(1, length - 2);
  return rest;
}
