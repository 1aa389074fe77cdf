#include "DrafterCommandLine.h"

BOOL takeSplashSwitch(CString& commandLine) {
  if (commandLine.GetLength() < 2 || commandLine[0] != '-' || commandLine[1] != 's') return TRUE;
  commandLine = commandLine.GetLength() > 3 ? commandLine.Mid(3) : CString();
  return FALSE;
}
